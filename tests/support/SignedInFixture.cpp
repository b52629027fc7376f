/*
 * Puts a test into the signed-in state without running a sign-in. The base fixture supplies fresh
 * databases, then the company is saved, the session filled and the main window shown, and teardown
 * undoes this in reverse. The SQL helpers share the fixture's main connection, so they work only
 * between setup and teardown.
 */
#include "SignedInFixture.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "shell/QVMain.h"
#include "shell/SessionState.h"
#include "shell/ShellHooks.h"

#include <QApplication>

Company testCompany()
{
    Company c;
    c.pk = QStringLiteral("20240101000000000");
    c.cname = QStringLiteral("(주)한빛상사");
    c.ein = QStringLiteral("123-45-67890");
    c.ein2 = QStringLiteral("0001");
    c.ceo = QStringLiteral("이한빛");
    c.addr = QStringLiteral("서울특별시 중구 세종대로 110");
    c.biz = QStringLiteral("도소매");
    c.bcat = QStringLiteral("사무용품");
    c.pn = QStringLiteral("02-123-4567");
    c.fax = QStringLiteral("02-123-4568");
    c.rate = QStringLiteral("10");
    c.cpOrg = QStringLiteral("회계팀");
    c.cpName = QStringLiteral("김민수");
    c.cpPn = QStringLiteral("010-1111-2222");
    c.cpMail = QStringLiteral("kim@hanbit.kr");
    return c;
}

void SignedInTest::SetUp()
{
    DatabaseTest::SetUp();
    company = testCompany();
    CompanyStore::save(dm->main(), company, {});

    SessionState s;
    s.userId = QStringLiteral("admin");
    s.userPk = scalar("select ud_pk as n from UserData where ud_id = 'admin'");
    s.mainPc = true;
    Session::setState(s);
    Session::setCompany(company);

    registerShellScreens();
    mainWindow = new TfrmQVMain;
    mainWindow->showSignedIn();
    QApplication::processEvents();
}

void SignedInTest::TearDown()
{
    // Pending deletions run while the window still exists; the second flush clears those its
    // destruction queued, before the base class drops the database connections.
    flushDeletes();
    delete mainWindow;
    flushDeletes();
    Session::setState({});
    DatabaseTest::TearDown();
}

void SignedInTest::exec(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params)
{
    Transaction tx(dm->main());
    Query q(dm->main(), sql);
    for (const auto& p : params)
        q.param(p.first, p.second);
    q.exec();
    tx.commit();
}

// The statement must name its result n, as in "select ud_pk as n". No row gives an empty string,
// which a caller can't tell from an empty value.
QString SignedInTest::scalar(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params)
{
    Query q(dm->main(), sql);
    for (const auto& p : params)
        q.param(p.first, p.second);
    q.open();
    return q.isEmpty() ? QString() : q.text("n");
}
