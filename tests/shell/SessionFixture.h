#pragma once
#include "TestEnv.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

class ServiceSimulation;
class TfrmDM1;
class TfrmQVMain;

// A screen standing in for the list screens of later units: it has the period boxes
// that some menu items set.
class TestScreen : public QWidget {
    Q_OBJECT
public:
    explicit TestScreen(const QString& name);
    class QLineEdit *dpDate1, *dpDate2;
};

// The company row the set-up loads; every column can be changed before insertCompany.
struct CompanyRow {
    QString pk = "20240101000000000", cname = "(주)한빛상사", ein = "123-45-67890", ein2 = "0001",
            rate = "10", pn = "02-123-4567", fax = "02-123-4568", cpOrg = "회계팀", cpName = "김민수",
            cpPn = "010-1111-2222", cpMail = "kim@hanbit.kr", sms = "T";
};

// A program folder with a database pair, the local service simulation prepared for the
// company's business number, and the main window shown offscreen with the sign-in
// window open. The session set-up runs for real.
class SessionTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the main database (the fixture's own connection is opened when needed).
    void exec(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {});
    // The column "n" of the first row.
    QString scalar(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {});
    void insertCompany(const CompanyRow& row = CompanyRow());
    void setServiceAccount(const QString& id, const QString& password);
    // A user account of class "0" with the given rights; returns its key.
    QString addUser(const QString& id, const QString& password, const QStringList& rights);
    QString userKey(const QString& id);
    // Types into the sign-in window and presses its OK button.
    void signIn(const QString& id = "client1", const QString& password = QString());
    void writeAnsi(const QString& name, const QStringList& lines);

    // Registers a test screen for each right name (kept in `screens`).
    void registerScreens(const QStringList& names);
    QWidget* screen(const QString& name);
    void unregisterScreens();

    ServiceSimulation* sim = nullptr;
    std::unique_ptr<TfrmDM1> dm;
    TfrmQVMain* mainWindow = nullptr;
    int companyWindows = 0;
    QStringList opened;                 // addresses given to the browser
    QStringList printers{"사무실 프린터", "PDF"};
    QDate today{2024, 3, 15};
    std::map<QString, QPointer<TestScreen>> screens;
};
