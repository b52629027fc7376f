/*
 * Drives the sign-in window and the server lookup it opens. A sign-in goes through the fixture's
 * signIn, and its outcome is read from the main window's fields, the collected messages, the
 * failure count and the server file. The lookup is a modal window, so its steps run inside a
 * handler that is set before sbInfoClick, while the fake service answers with prepared replies.
 * Messages pile up during a test, so the checks look at the last one or at the count.
 */
#include "ShellFixture.h"

#include "data/DM1.h"
#include "setup/ProgramSetup.h"
#include "data/ServerFile.h"
#include "service/ServiceSimulation.h"
#include "platform/AnsiFile.h"
#include "shell/FindServer.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Reads without text translation, so the \r\n line ends are compared as they are stored. A file
// that can't be opened gives an empty array, which then fails the comparison with the expected
// bytes.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
}

TEST_F(ShellTest, UserAccountSignsInAndServerFileIsRewritten)
{
    // A number other than the 1234-5678-9012 seen in the tests below, so finding it in the server
    // file shows that this sign-in wrote it.
    frmLogIn->edSN->setText("1111-2222-3333");
    signIn("client1", templateInitialPassword());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
    EXPECT_FALSE(frmLogIn);
    EXPECT_EQ(mainWindow->edUserID->text(), QString("client1"));
    EXPECT_FALSE(mainWindow->edUserPK->text().isEmpty());
    EXPECT_EQ(mainWindow->edLogOn->text(), QString("ON"));
    EXPECT_EQ(sessionSetups, 1);
    // Three lines, each closed by \r\n: server, folder in the local 8-bit encoding, product
    // number.
    const QByteArray expected = "localhost\r\n" + folder().toLocal8Bit() + "\r\n1111-2222-3333\r\n";
    EXPECT_EQ(bytesOf(ServerFile::path()), expected);
    EXPECT_EQ(mainWindow->edSN->text(), QString("1111-2222-3333"));
}

// A folder an earlier version prepared holds its databases and SvrDat.fdb but was
// never registered with the service: the first sign-in on the main PC registers it.
TEST_F(ShellTest, AFolderOfAnEarlierVersionIsRegisteredAtSignIn)
{
    // Without this check, a state file already present would make the check after the sign-in
    // prove nothing.
    ASSERT_FALSE(QFileInfo::exists(ServiceSimulation::statePath()));
    signIn("client1", templateInitialPassword());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
    EXPECT_FALSE(frmLogIn);
    EXPECT_TRUE(QFileInfo::exists(ServiceSimulation::statePath()));
    EXPECT_EQ(ServiceSimulation().installationNumber(), QString("1234-5678-9012"));
}

TEST_F(ShellTest, FolderWithoutFinalSeparatorConnectsButIsStoredAsTyped)
{
    QString typed = folder();
    // Cuts every slash at the end, not just one; a folder without any stays as it is. The
    // separator is then supplied for the database path alone, while the server file and the main
    // window keep the typed text.
    while (typed.endsWith('/'))
        typed.chop(1);
    frmLogIn->edSPath->setText(typed);
    signIn("client1", templateInitialPassword());
    EXPECT_FALSE(frmLogIn);
    EXPECT_EQ(frmDM1->main().databaseName(), folder() + "/Data/QVLData.fdb");
    EXPECT_EQ(ServerFile::read().value(1), typed);
    EXPECT_EQ(mainWindow->edSPath->text(), typed);
}

// A schema step that cannot be applied stops the sign-in and names the step; the
// program's own schema then signs in (the test databases are at its last step).
TEST_F(ShellTest, FailingSchemaStepStopsTheSignIn)
{
    // A fatal failure inside a helper leaves only the helper; the macro makes it end this test
    // too.
    ASSERT_NO_FATAL_FAILURE(installBrokenSchema());

    signIn("client1", templateInitialPassword());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.last().startsWith("데이터베이스를 새 버전으로 바꾸지 못했습니다.\r단계: 9999\r\r"))
        << messages.last().toStdString();
    // The engine's words go to the log; the user reads a reason in Korean.
    EXPECT_FALSE(messages.last().contains("NOSUCHTABLE", Qt::CaseInsensitive)) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("데이터베이스 엔진이 작업을 거절했습니다.\r")) << messages.last().toStdString();
    // The way out: the data are as before the step.
    EXPECT_TRUE(messages.last().contains("데이터는 이 단계 전의 상태 그대로입니다.")) << messages.last().toStdString();
    EXPECT_TRUE(frmLogIn);
    EXPECT_NE(mainWindow->edLogOn->text(), QString("ON"));
    EXPECT_EQ(sessionSetups, 0);

    // The second attempt uses the same sign-in window, which the failed step left open. The
    // message count staying at 1 shows that this attempt raised no message.
    ProgramSetup::setInstalledSchemaDir(schemaFolder());
    signIn("client1", templateInitialPassword());
    ProgramSetup::setInstalledSchemaDir(QString());
    EXPECT_EQ(messages.texts.size(), 1) << messages.last().toStdString();
    EXPECT_FALSE(frmLogIn);
    EXPECT_EQ(mainWindow->edLogOn->text(), QString("ON"));
}

TEST_F(ShellTest, RequiredFieldsInOrder)
{
    // Each row leaves one field empty and fills the other three, so the message can come from that
    // field alone.
    struct Case { const char* sip; const char* path; const char* id; const char* pw; const char* message; };
    const Case cases[] = {
        {"", "x", "a", "b", "서버 IP가 입력되지 않았습니다."},
        {"h", "", "a", "b", "서버 폴더가 입력되지 않았습니다."},
        {"h", "x", "", "b", "사용자ID를 입력해 주십시오."},
        {"h", "x", "a", "", "비밀번호를 입력해 주십시오."},
    };
    for (const Case& c : cases) {
        frmLogIn->edSip->setText(c.sip);
        frmLogIn->edSPath->setText(c.path);
        frmLogIn->edUserID->setText(c.id);
        frmLogIn->edUserPW->setText(c.pw);
        frmLogIn->sbOkClick();
        EXPECT_EQ(messages.last(), QString(c.message));
    }
    // A missing entry is refused before it counts as a failed sign-in, so it brings the program no
    // nearer to its end after five.
    EXPECT_EQ(frmLogIn->failures(), 0);
}

TEST_F(ShellTest, WrongDatabaseFolderNamesTheFolder)
{
    frmLogIn->edSPath->setText("/nonexistent/qvl");
    signIn("client1", templateInitialPassword());
    // The message shows the folder with a final separator although it was typed without one. A
    // database that can't be reached is not counted as a failure either.
    EXPECT_TRUE(messages.last().startsWith("저장된 정보로 QVLData DB에 접속할 수 없습니다.\r서버 IP: localhost\r서버 폴더: /nonexistent/qvl/\r\r"));
    EXPECT_TRUE(frmLogIn);
    EXPECT_EQ(frmLogIn->failures(), 0);
}

TEST_F(ShellTest, FifthFailureEndsTheProgram)
{
    // A QPointer turns null when its object is destroyed, so the end of the main window can be
    // tested without touching freed memory.
    QPointer<TfrmQVMain> guard(mainWindow);
    // The administrator account exists with the right password but may not sign in here.
    signIn("admin", templateInitialPassword());
    // The refused administrator was failure 1 and this loop adds 2 to 4, which makes four
    // messages; the next attempt is the fifth.
    for (int i = 2; i <= 4; ++i)
        signIn("client1", "wrong");
    EXPECT_EQ(messages.texts.size(), 4);
    EXPECT_TRUE(messages.texts[0].startsWith("로그인 실패 : 1회 / 5회\r\r"));
    EXPECT_TRUE(messages.texts[3].startsWith("로그인 실패 : 4회 / 5회\r\r- 프로그램 로그인정보가 올바르지 않은 경우"));
    EXPECT_TRUE(frmLogIn->edUserPW->text().isEmpty());
    EXPECT_TRUE(guard);

    signIn("client1", "wrong again");
    EXPECT_EQ(messages.last(), QString("로그인 5회 실패하여\r프로그램을 종료합니다."));
    // The main window is deleted later, through a posted event; it is delivered here by hand
    // because no event loop is running in the test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
    EXPECT_TRUE(mainWindow == nullptr || !frmQVMain);
    // The pointer would still hold the address of the deleted window, so it is emptied before
    // anything after the test can use it.
    mainWindow = nullptr;
}

TEST_F(ShellTest, FailureCountRestartsWhenTheWindowIsShownAgain)
{
    signIn("client1", "wrong");
    EXPECT_EQ(frmLogIn->failures(), 1);
    frmLogIn->hide();
    frmLogIn->show();
    // The count belongs to one showing of the window: hiding and showing takes it from 1 back to
    // 0.
    EXPECT_EQ(frmLogIn->failures(), 0);
}

TEST_F(ShellTest, RememberedIdFileHoldsTheIdWhenTicked)
{
    frmLogIn->edUserID->setText("client1");
    QTest::mouseClick(frmLogIn->chUser, Qt::LeftButton);
    // The ID is saved at the moment of ticking, so this later change doesn't reach id.dat;
    // unticking then removes the file.
    frmLogIn->edUserID->setText("changed");
    EXPECT_EQ(bytesOf(file("id.dat")), QByteArray("client1\r\n"));
    QTest::mouseClick(frmLogIn->chUser, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(file("id.dat")));
}

TEST_F(ShellTest, EnterMovesToPasswordAndSignsIn)
{
    // No ID is typed here: the sign-in relies on the one the field already holds.
    frmLogIn->edUserID->setFocus();
    QTest::keyClick(frmLogIn->edUserID, Qt::Key_Return);
    QTest::keyClicks(frmLogIn->edUserPW, templateInitialPassword());
    QTest::keyClick(frmLogIn->edUserPW, Qt::Key_Return);
    flushDeletes();
    EXPECT_EQ(mainWindow->edLogOn->text(), QString("ON"));
}

namespace {
// One reply of the fake service to request 54, and what the lookup must make of it: result and
// reply go in, the message and the two fields come out.
struct LookupCase {
    int result;
    const char* reply;
    const char* message;     // empty: no message
    const char* sip;
    const char* path;
};
}

TEST_F(ShellTest, ServerLookupReplies)
{
    const LookupCase cases[] = {
        {-1, "", "서버정보를 조회하는 과정에서 문제가 생겼습니다.\r\r잠시후 다시 실행해주십시오.", "", ""},
        {1, "0|", "조회할 서버정보가 없습니다.\r\r서버 사용자가 다시 프로그램을 실행하도록 요청하십시오.\r"
                  "서버 프로그램이 실행된 후 다시 [조회]를 클릭하면,\r서버정보를 조회할 수 있습니다.", "", ""},
        {1, "192.168.0.10|C:\\QVL\\|", "", "192.168.0.10", "C:\\QVL\\"},
        {1, "no separator", "", "", ""},
    };
    for (const LookupCase& c : cases) {
        fake->replies["54"] = {c.result, QString::fromUtf8(c.reply)};
        // Left in place, a message of the row before would be taken for this row's.
        messages.clear();
        fake->calls.clear();
        setModalHandler([&](QDialog* d) {
            auto* dlg = static_cast<TfrmFindServer*>(d);
            dlg->FormShow();
            dlg->edSN->setFocus();
            // Emptied first so that the twelve keys fill the mask from its start; 123456789012
            // then goes to the service as 1234-5678-9012.
            dlg->edSN->setMaskedText("");
            QTest::keyClicks(dlg->edSN, "123456789012");
            QTest::mouseClick(dlg->sbShowSrv, Qt::LeftButton);
            EXPECT_EQ(dlg->edSip->text(), QString(c.sip)) << c.reply;
            EXPECT_EQ(dlg->edSPath->text(), QString(c.path)) << c.reply;
            return 0;
        });
        frmLogIn->sbInfoClick();
        EXPECT_EQ(fake->calls, QStringList{"CustomF01 54|1234-5678-9012|"}) << c.reply;
        EXPECT_EQ(messages.last(), QString::fromUtf8(c.message)) << c.reply;
    }
}

TEST_F(ShellTest, ServerLookupConfirmWritesServerFile)
{
    fake->replies["54"] = {1, "10.0.0.7|D:\\QVL\\|"};
    setModalHandler([&](QDialog* d) {
        auto* dlg = static_cast<TfrmFindServer*>(d);
        // With no number the lookup is refused in the window itself, before any CustomF01 call is
        // made.
        dlg->edSN->setMaskedText("");
        QTest::mouseClick(dlg->sbShowSrv, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QString("제품번호가 올바르지 않습니다."));
        EXPECT_TRUE(fake->calls.filter("CustomF01").isEmpty());
        QTest::mouseClick(dlg->sbOK, Qt::LeftButton);   // nothing found yet
        EXPECT_TRUE(messages.last().startsWith("서버정보가 올바르지 않습니다."));
        QTest::keyClicks(dlg->edSN, "999988887777");
        QTest::mouseClick(dlg->sbShowSrv, Qt::LeftButton);
        QTest::mouseClick(dlg->sbOK, Qt::LeftButton);
        // The handler's return value is the answer of the modal window, so the result set by sbOK
        // has to be passed on for the caller to take over the server.
        return dlg->result();
    });
    frmLogIn->sbInfoClick();
    EXPECT_EQ(frmLogIn->edSip->text(), QString("10.0.0.7"));
    EXPECT_EQ(frmLogIn->edSPath->text(), QString("D:\\QVL\\"));
    EXPECT_EQ(frmLogIn->edSN->text(), QString("9999-8888-7777"));
    // Confirming the lookup writes the file at once; no sign-in has taken place yet.
    EXPECT_EQ(bytesOf(ServerFile::path()), QByteArray("10.0.0.7\r\nD:\\QVL\\\r\n9999-8888-7777\r\n"));
    EXPECT_EQ(mainWindow->edHost->text(), QString("10.0.0.7"));
    EXPECT_FALSE(frmFindServer);
}
