#pragma once
#include "TestEnv.h"

#include "data/DM1.h"
#include "service/ServiceLibrary.h"

#include <QStringList>
#include <functional>
#include <map>

class TfrmQVMain;

// A service library whose answers the test sets; it records every call.
class FakeService : public ServiceLibrary {
public:
    QStringList calls;
    std::map<QString, std::pair<int, QString>> replies;   // request code -> result, reply
protected:
    qint16 connOptionImpl(int live) override { calls << QStringLiteral("ConnOption %1").arg(live); return 1; }
    qint16 connOptionXmlImpl(int live) override { calls << QStringLiteral("ConnOptionXml %1").arg(live); return 1; }
    qint16 qvStateImpl() override { return 0; }
    qint16 qvCloseImpl() override { return 1; }
    qint16 showMyCodeImpl(const QString&, QString&) override { return -1; }
    qint16 qvStart2Impl(const QString&, const QString&) override { return -1; }
    qint16 verifyIdEinImpl(const QString&, const QString&, QString&) override { return -1; }
    qint16 customF01Impl(const QString& request, QString& raw, int) override;
};

// Remakes a database file with other pages, as an earlier version made it.
void remakeWithPages(const QString& file, int pageSize);

// Frees the main window and the data module and puts the service library and the
// engine check back as the program has them.
void closeMainWindow(std::unique_ptr<TfrmDM1>& dm);

// A program folder with a database pair, the data module (not connected) and the
// main window, shown offscreen, with the sign-in window open.
class ShellTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Types into the sign-in window and presses its OK button.
    void signIn(const QString& id, const QString& password);
    // Signs client1 in on a database the program finds damaged: expects the
    // program back at the sign-in, connected to nothing, the user told to
    // restore a backup; returns all that was said.
    QString signInMeetingDamage();
    // The program's schema, with a last step "9999_broken" the engine refuses,
    // installed as the program's own.
    void installBrokenSchema();
    FakeService* fake = nullptr;
    std::unique_ptr<TfrmDM1> dm;
    TfrmQVMain* mainWindow = nullptr;
    int sessionSetups = 0;
};
