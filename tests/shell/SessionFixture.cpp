/*
 * Builds a complete running program for a test: database files in a temporary program folder, a
 * simulated service, and a main window whose sign-in window is driven by real clicks. Outside
 * effects such as the clock, the printer list and browser launches go through hooks that read or
 * write the fixture's own members, so a test can change those members after set-up. The base
 * set-up has to come first because it supplies the folder, and the hooks must be in place before
 * the main window is created. Tear-down removes the hooks that capture the fixture before it is
 * destroyed.
 */
#include "SessionFixture.h"
#include "ShellFixture.h"

#include "data/DM1.h"
#include "data/Keys.h"
#include "data/PasswordHash.h"
#include "data/ServerFile.h"
#include "platform/AnsiFile.h"
#include "platform/EngineCheck.h"
#include "platform/Printers.h"
#include "platform/Shell.h"
#include "service/ServiceSimulation.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionPc.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

TestScreen::TestScreen(const QString& name)
{
    setObjectName(name);
    setWindowTitle(name);
    auto* l = new QVBoxLayout(this);
    dpDate1 = new QLineEdit(QStringLiteral("2000-01-01"), this);
    dpDate1->setObjectName(QStringLiteral("dpDate1"));
    dpDate2 = new QLineEdit(QStringLiteral("2000-01-31"), this);
    dpDate2->setObjectName(QStringLiteral("dpDate2"));
    l->addWidget(dpDate1);
    l->addWidget(dpDate2);
}

void SessionTest::SetUp()
{
    ProgramFolderTest::SetUp();
    installDatabasesInto(folder());
    sim = &ServiceSimulation::install();
    sim->registerMember("1234567890", "HB01");
    sim->registerAccount("hanbit", "pw_1!", "1234567890");
    sim->setSenderNumber("hanbit", "1234567890", "0212345678");
    sim->setServiceDate("20240315");
    sim->setNewestVersion("2021.11.1.3", "2021-11-01");
    EngineCheck::setOverride([](const QString&, const QString&) { return EngineCheck::StateRunning; });
    // The hook reads the member at the time of each call, so a test may assign `printers` later
    // and see the new list. It captures `this` and therefore must not outlive the fixture.
    Printers::setSource([this] { return printers; });
    Shell::setHook([this](const Shell::Launch& l) {
        opened << l.target;
        return true;
    });
    Session::localToday = [this] { return today; };
    TfrmQVMain::SessionSetup = {};
    TfrmQVMain::ShowCompanyWindow = [this] { ++companyWindows; };
    // This key comes back in the newest-version request, which the tests expect as
    // "60_1234-5678-9012".
    ServerFile::write(QStringLiteral("localhost"), folder(), QStringLiteral("1234-5678-9012"));
    dm = std::make_unique<TfrmDM1>();
    mainWindow = new TfrmQVMain;
    mainWindow->show();
    QApplication::processEvents();
    // Calls made while the window was starting are dropped, so the call lists in the tests begin
    // with the sign-in.
    sim->clearCalls();
}

void SessionTest::TearDown()
{
    // The registry holds addresses of entries in `screens`, so the names are withdrawn while that
    // map still exists.
    unregisterScreens();
    closeMainWindow(dm);
    Printers::setSource({});
    Shell::setHook({});
    Session::localToday = {};
    TfrmQVMain::ShowCompanyWindow = {};
    ProgramFolderTest::TearDown();
}

namespace {
// Returns void because ASSERT_TRUE can be used only in a function without a result. An open
// connection is left as it is.
void ensureConnected(TfrmDM1& dm, const QString& folder)
{
    if (!dm.mainConnected()) {
        dm.configure(DbTarget{QStringLiteral("localhost"), folder});
        ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
    }
}
}

void SessionTest::exec(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params)
{
    ensureConnected(*dm, folder());
    Query q(dm->main(), sql);
    for (const auto& p : params)
        q.param(p.first, p.second);
    Transaction tx(dm->main());
    q.exec();
    tx.commit();
}

QString SessionTest::scalar(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params)
{
    ensureConnected(*dm, folder());
    Query q(dm->main(), sql);
    for (const auto& p : params)
        q.param(p.first, p.second);
    q.open();
    // No row gives an empty string, and the statement has to name its result column "n".
    return q.isEmpty() ? QString() : q.text("n");
}

void SessionTest::insertCompany(const CompanyRow& c)
{
    exec("insert into hq1 (hq_pk, hq_cname, hq_ein, hq_ein2, hq_pn, hq_fax, hq_rate, hq_cp_org, hq_cp_name,"
         " hq_cp_pn, hq_cp_mail, hq_sms) values (:pk, :cname, :ein, :ein2, :pn, :fax, :rate, :org, :name, :cppn,"
         " :mail, :sms)",
         {{"pk", c.pk}, {"cname", c.cname}, {"ein", c.ein}, {"ein2", c.ein2}, {"pn", c.pn}, {"fax", c.fax},
          {"rate", c.rate}, {"org", c.cpOrg}, {"name", c.cpName}, {"cppn", c.cpPn}, {"mail", c.cpMail},
          {"sms", c.sms}});
}

void SessionTest::setServiceAccount(const QString& id, const QString& password)
{
    // Deleting without a condition leaves exactly one account row after the insert, however often
    // a test calls this.
    exec("delete from uo_site");
    exec("insert into uo_site (uo_id, uo_pw) values (:id, :pw)", {{"id", id}, {"pw", password}});
}

QString SessionTest::addUser(const QString& id, const QString& password, const QStringList& rights)
{
    ensureConnected(*dm, folder());
    // Ids are unique without regard to case: "ADMIN" takes the place of "admin".
    exec("delete from UserData where upper(ud_id) = upper(:id)", {{"id", id}});
    const QString pk = Keys::freeTimeKey(dm->main(), "UserData", "ud_pk");
    exec("insert into UserData (ud_pk, ud_id, ud_pw, ud_class) values (:pk, :id, :pw, '0')",
         {{"pk", pk}, {"id", id}, {"pw", PasswordHash::make(password)}});
    for (const QString& r : rights)
        exec("insert into UserMenu (ud_pk, ud_id, ml_name) values (:pk, :id, :r)", {{"pk", pk}, {"id", id}, {"r", r}});
    return pk;
}

QString SessionTest::userKey(const QString& id)
{
    ensureConnected(*dm, folder());
    Query q(dm->main(), "select ud_pk from UserData where ud_id = :id");
    q.param("id", id);
    q.open();
    return q.text("ud_pk");
}

void SessionTest::signIn(const QString& id, const QString& password)
{
    ASSERT_TRUE(frmLogIn);
    frmLogIn->edUserID->setText(id);
    frmLogIn->edUserPW->clear();
    // The box is cleared first because key clicks add to its text. An empty password argument
    // stands for the template's initial password.
    QTest::keyClicks(frmLogIn->edUserPW, password.isEmpty() ? templateInitialPassword() : password);
    QTest::mouseClick(frmLogIn->sbOk, Qt::LeftButton);
    // Carries out pending deletes, so a sign-in window that closed is really gone when a test next
    // checks `frmLogIn`.
    flushDeletes();
}

void SessionTest::writeAnsi(const QString& name, const QStringList& lines)
{
    ASSERT_TRUE(AnsiFile::writeLines(file(name), lines));
}

void SessionTest::registerScreens(const QStringList& names)
{
    for (const QString& n : names) {
        // References to std::map elements stay valid when more names are added, so the registry
        // can keep this address.
        QPointer<TestScreen>& var = screens[n];
        ScreenRegistry::registerScreen(n, [n] { return new TestScreen(n); }, &var);
    }
}

QWidget* SessionTest::screen(const QString& name)
{
    return ScreenRegistry::window(name);
}

void SessionTest::unregisterScreens()
{
    for (const auto& s : screens)
        ScreenRegistry::unregisterScreen(s.first);
}
