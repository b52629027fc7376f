/*
 * Checks the program from its start to its exit: the engine check, the save folder, the sign-in,
 * error texts, reconnecting, closing and the user log. Tests on ShellTest begin with the main
 * window up and the sign-in open, while those on ProgramFolderTest build the window themselves
 * because they change what the start meets. Messages are collected in a list instead of waiting
 * for a user, so many tests clear it before the action they judge. Hooks are static and outlive a
 * test, so those set here are emptied again before the locals they capture go.
 */
#include "ShellFixture.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "data/ServerFile.h"
#include "platform/EngineCheck.h"
#include "shell/ExceptionText.h"
#include "shell/LogIn.h"
#include "shell/ProgramStart.h"
#include "shell/ShellHooks.h"
#include "shell/QVMain.h"
#include "shell/SessionState.h"
#include "shell/UserLog.h"
#include "data/Query.h"
#include "ui/ProgramIcon.h"
#include "ui/ShortDate.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

TEST(ExceptionTexts, NameTheErrorAfterTheFirstSentence)
{
    struct Case { int code; long status; const char* message; const char* expected; };
    const Case cases[] = {
        {-204, 0, "Table unknown. NOSUCH. At line 1", "Table unknown.\r: 정의되지 않은 테이블"},
        {-206, 0, "Column unknown. X", "Column unknown.\r: 정의되지 않은 필드"},
        {-303, 0, "arithmetic exception, numeric overflow, or string truncation", "\r: 입력 길이 초과"},
        {-802, FirebirdStatus::StringTruncation, "string right truncation. expected length 4",
         "string right truncation.\r: 입력 길이 초과"},
        // A figure past what the engine holds is said in Korean alone, with or without a code.
        {-802, FirebirdStatus::NumericOutOfRange, "numeric value is out of range.", ExceptionText::kAmountRange},
        {0, FirebirdStatus::IntegerOverflow, "Could not fetch next item Integer overflow.", ExceptionText::kAmountRange},
        {-802, FirebirdStatus::IntegerDivideByZero, "Integer divide by zero.", ""},
        {-104, 0, "Token unknown. line 1", ""},
        // Another PC holds the same rows: said in Korean alone, no English beside it.
        {-913, 0, "deadlock. update conflicts with concurrent update",
         "같은 자료를 다른 곳에서 동시에 수정하고 있어 처리하지 않았습니다.\r\r자료를 다시 불러온 후 다시 시도해 주십시오."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExceptionText::forDbError(c.code, c.status, QString::fromUtf8(c.message)), QString::fromUtf8(c.expected))
            << c.code << " " << c.status;
}

// Firebird reports all three under -802: only the over-long text is called so.
TEST_F(ShellTest, OnlyStringTruncationOfMinus802ReadsAsOverlongInput)
{
    // The fixture's data module is not connected; signing in is what opens the database these
    // statements run on.
    signIn("client1", templateInitialPassword());
    ASSERT_TRUE(frmDM1->mainConnected());
    // A null says leaves two checks: the over-long case is judged by its ending, the others by
    // equality with the database's own message.
    struct Case { const char* sql; long status; bool overlong; const char* says; };
    // Each statement provokes one status: a text too long for its column, 100000 cast to a
    // smallint that ends at 32767, and a division by zero. The selects read rdb$database because
    // it holds exactly one row, so the expression is evaluated once.
    const Case cases[] = {
        {"insert into hq2 (hq2_pk, hq2_ord) values ('x', '123')", FirebirdStatus::StringTruncation, true, nullptr},
        {"select cast(100000 as smallint) as n from rdb$database", FirebirdStatus::NumericOutOfRange, false,
         ExceptionText::kAmountRange},
        {"select 1/0 as n from rdb$database", FirebirdStatus::IntegerDivideByZero, false, nullptr},
    };
    for (const Case& c : cases) {
        messages.clear();
        try {
            Query q(frmDM1->main(), QString::fromUtf8(c.sql));
            if (QByteArray(c.sql).startsWith("select"))
                q.open();
            else
                q.exec();
            // Reached when nothing was thrown. ADD_FAILURE records that without leaving the test,
            // so the remaining statements still run.
            ADD_FAILURE() << "no error: " << c.sql;
            continue;
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), -802) << c.sql;
            EXPECT_EQ(e.status(), c.status) << c.sql;
            // Called inside the catch block, where current_exception still refers to the error
            // just caught.
            mainWindow->ControlException(std::current_exception());
            ASSERT_EQ(messages.texts.size(), 1) << c.sql;
            EXPECT_EQ(messages.last().endsWith(": 입력 길이 초과"), c.overlong) << c.sql;
            if (c.says)
                EXPECT_EQ(messages.last(), QString::fromUtf8(c.says)) << c.sql;
            else if (!c.overlong) {
                EXPECT_EQ(messages.last(), e.message()) << c.sql;   // the database's own message
            }
        }
    }
}

TEST_F(ShellTest, StartShowsSignInWindowAndCreatesSaveFolder)
{
    EXPECT_TRUE(frmLogIn);
    EXPECT_TRUE(QDir(file("Save")).exists());
    // Looks at the first two calls alone, in order, so later calls of the start do not matter. The
    // 1 is the live flag; the next test gets 0 by clearing chActive.
    EXPECT_EQ(fake->calls.mid(0, 2), (QStringList{"ConnOptionXml 1", "ConnOption 1"}));
    EXPECT_FALSE(mainWindow->muTest->isVisible());
    // Address, path and serial number come from the server file SetUp wrote before the window was
    // made.
    EXPECT_EQ(frmLogIn->edSip->text(), QString("localhost"));
    EXPECT_EQ(frmLogIn->edSPath->text(), folder());
    EXPECT_EQ(mainWindow->edSN->text(), QString("1234-5678-9012"));
}

TEST_F(ShellTest, TestServiceShowsItsMenuItem)
{
    // The start in SetUp has already recorded calls; without this the exact comparison below would
    // see them too.
    fake->calls.clear();
    mainWindow->chActive->setChecked(false);
    mainWindow->Run_Step1();
    EXPECT_EQ(fake->calls, (QStringList{"ConnOptionXml 0", "ConnOption 0"}));
    EXPECT_TRUE(mainWindow->muTest->isVisible());
}

TEST_F(ProgramFolderTest, EngineNotRunningEndsBeforeSignIn)
{
    QStringList asked;
    // The override captures a local list by reference, so it has to be taken out again before the
    // test returns.
    EngineCheck::setOverride([&](const QString&, const QString& name) {
        asked << name;
        return 1;   // stopped
    });
    auto* w = new TfrmQVMain;
    // The start may free the window while events are processed. The QPointer turns null then,
    // whereas w would dangle.
    QPointer<TfrmQVMain> guard(w);
    w->show();
    QApplication::processEvents();
    EngineCheck::setOverride({});
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.last().startsWith("PC에서 DB엔진이 실행되고 있지 않습니다."));
    EXPECT_EQ(asked, QStringList{"FirebirdGuardianDefaultInstance"});
    EXPECT_FALSE(frmLogIn);
    EXPECT_FALSE(guard);   // closed and freed
}

// The program's own start, as main() runs it: the engine message, then the
// message loop ends by itself instead of waiting with no window. The start has
// also put Qt's own texts into Korean and given the windows the program's icon.
TEST_F(ProgramFolderTest, ProgramStartEndsAfterTheEngineMessage)
{
    EngineCheck::setOverride([](const QString&, const QString&) { return 1; });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    bool timedOut = false;
    // If the message loop does not end within 10 seconds, this ends it with 99. A start that hangs
    // then fails on both timedOut and rc instead of blocking the whole run.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(99);
    });
    watchdog.start(10000);
    const int rc = RunProgram(registerShellScreens);
    watchdog.stop();
    EngineCheck::setOverride({});
    flushDeletes();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.last().startsWith("PC에서 DB엔진이 실행되고 있지 않습니다."));
    EXPECT_FALSE(frmQVMain);
    EXPECT_FALSE(frmLogIn);

    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("취소"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QString("열기(&O)"));
    // Copies of a QIcon share their cache key, so equal keys show it is the same icon without
    // comparing pixels.
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), ProgramIcon::icon().cacheKey());
}

TEST_F(ShellTest, DatesShowInTheProgramsShortFormat)
{
    EXPECT_EQ(ShortDate::format(), QString("yyyy-MM-dd"));
    EXPECT_EQ(ShortDate::text(QDate(2024, 3, 5)), QString("2024-03-05"));
    // No display format is set on this box, so its text shows what a plain date field gets from
    // the program's start.
    QDateEdit box(QDate(2024, 3, 5));
    box.show();
    EXPECT_EQ(box.text(), QString("2024-03-05"));
}

TEST_F(ProgramFolderTest, SaveFolderThatCannotBeMadeIsNamedWithItsFolder)
{
    QFile blocker(file("Save"));   // a file where the folder should go
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // ShellTest would have started the window before the blocker existed, so its pieces are put
    // together here by hand, and closeMainWindow at the end does the fixture's cleaning up.
    std::unique_ptr<TfrmDM1> dm = std::make_unique<TfrmDM1>();
    EngineCheck::setOverride([](const QString&, const QString&) { return EngineCheck::StateRunning; });
    auto* w = new TfrmQVMain;
    w->show();
    QApplication::processEvents();
    ASSERT_FALSE(messages.texts.isEmpty());
    // The first message is compared, since the start continues and may say more.
    EXPECT_EQ(messages.texts.first(), QDir::toNativeSeparators(folder() + "/") + "Save 폴더를 생성할 수 없습니다.");
    EXPECT_TRUE(frmLogIn);   // the start goes on
    closeMainWindow(dm);
}

TEST_F(ShellTest, UnhandledErrorsShowTheirKoreanTexts)
{
    // make_exception_ptr hands over an error without throwing it. Three kinds are tried: a
    // database error, a conversion error with a fixed text, and another exception whose own text
    // is shown unchanged.
    mainWindow->ControlException(std::make_exception_ptr(DbError(-206, "Column unknown. X")));
    EXPECT_EQ(messages.last(), QString("Column unknown.\r: 정의되지 않은 필드"));
    mainWindow->ControlException(std::make_exception_ptr(ConvertError("'abc' is not a valid integer value")));
    EXPECT_EQ(messages.last(), QString("변환 오류 : 문자/숫자 입력 확인"));
    mainWindow->ControlException(std::make_exception_ptr(std::runtime_error("other")));
    EXPECT_EQ(messages.last(), QString("other"));
}

TEST_F(ShellTest, LostConnectionReconnectsAndAsksForSignIn)
{
    signIn("client1", templateInitialPassword());
    // The sign-in window has to be gone here, otherwise finding it open after the reconnect would
    // prove nothing.
    ASSERT_FALSE(frmLogIn);
    ASSERT_TRUE(frmDM1->mainConnected());
    messages.clear();

    // The connection is not really cut: the -902 error alone makes the handler reconnect. Both
    // databases end up open, yet the user has to sign in again.
    mainWindow->ControlException(std::make_exception_ptr(DbError(-902, "Error reading data from the connection. x")));
    EXPECT_EQ(messages.texts.value(0), QString("데이터베이스 서버와의 연결이 끊어졌습니다.\r: 데이터베이스 접속 중..."));
    EXPECT_TRUE(frmDM1->mainConnected());
    EXPECT_TRUE(frmDM1->refConnected());
    EXPECT_TRUE(frmLogIn);
    EXPECT_EQ(mainWindow->edUserID->text(), QString("client1"));   // kept until the next sign-in
}

TEST_F(ShellTest, ReconnectWithoutServerFileOpensNothing)
{
    // With no server file there is nothing to connect with, so ShowDB_Client gives the message and
    // calls the user option hook once.
    QFile::remove(ServerFile::path());
    int userOption = 0;
    TfrmQVMain::ShowUserOption = [&] { ++userOption; };
    mainWindow->ShowDB_Client();
    TfrmQVMain::ShowUserOption = {};
    EXPECT_EQ(messages.last(), QString("서버의 DB접속정보를 찾을 수 없습니다."));
    EXPECT_EQ(userOption, 1);
}

TEST_F(ShellTest, ReconnectToMissingReferenceDatabaseKeepsMainAndClearsServer)
{
    // Nothing is connected yet, so the file can go. The main database still opens, and the failure
    // comes at the second one: the message names it, the main connection stays and the server
    // boxes are emptied.
    QFile::remove(file("Data/QVLDataSub.fdb"));
    // Removes the window SetUp left open, so the last check can show that a failed reconnect opens
    // none.
    delete frmLogIn.data();
    messages.clear();
    mainWindow->ShowDB_Client();
    EXPECT_TRUE(messages.last().startsWith("저장된 정보로 QVDataSub DB에 접속할 수 없습니다.\r서버 IP: localhost"));
    EXPECT_TRUE(frmDM1->mainConnected());
    EXPECT_TRUE(mainWindow->edHost->text().isEmpty());
    EXPECT_TRUE(mainWindow->edSPath->text().isEmpty());
    EXPECT_FALSE(frmLogIn);
}

TEST_F(ShellTest, CtrlWheelIsSwallowedCtrlShiftWheelIsNot)
{
    // The probe is no child of the main window, so a wheel event kept from it must have been
    // stopped for the whole application. One notch of 120 is sent three times: Ctrl alone leaves
    // the count at 0, then Ctrl+Shift and no modifier bring it to 2.
    struct Probe : QWidget {
        int wheels = 0;
        void wheelEvent(QWheelEvent* e) override { ++wheels; e->accept(); }
    } probe;
    probe.show();
    auto send = [&](Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&probe, &e);
    };
    send(Qt::ControlModifier);
    EXPECT_EQ(probe.wheels, 0);
    send(Qt::ControlModifier | Qt::ShiftModifier);
    send(Qt::NoModifier);
    EXPECT_EQ(probe.wheels, 2);
}

TEST_F(ShellTest, CloseClosesChildrenLastToFirst)
{
    delete frmLogIn.data();
    QStringList closed;
    for (int i = 1; i <= 4; ++i) {
        auto* w = new QWidget;
        w->setObjectName(QString::number(i));
        // The destroyed signal records the real order of destruction; i is captured by value
        // because the loop variable is gone by then.
        QObject::connect(w, &QObject::destroyed, [&closed, i] { closed << QString::number(i); });
        WindowRegistry::addChild(w);
    }
    mainWindow->close();
    QApplication::processEvents();
    // processEvents does not deliver deferred deletes here, so they are sent explicitly before the
    // order is read.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, (QStringList{"4", "3", "2", "1"}));
    EXPECT_FALSE(frmQVMain);
}

TEST_F(ShellTest, ExitOnMainPcWithTooLittleSpaceMakesNoBackup)
{
    int backups = 0;
    TfrmQVMain::BackupAuto = [&] { ++backups; return true; };
    // 499.9 MB is 524183142 bytes once the fraction is cut, just under the 524288000 of 500 MB,
    // and still prints as 499.9.
    TfrmQVMain::FreeDiskBytes = [] { return qint64(499.9 * 1048576.0); };
    mainWindow->chServer->setChecked(true);
    mainWindow->close();   // nobody signed in: no backup
    EXPECT_EQ(backups, 0);
    EXPECT_TRUE(messages.texts.isEmpty());

    // A closed main window is not used again, so each case makes its own. Setting edLogOn to ON
    // stands for a sign-in without going through one.
    auto* second = new TfrmQVMain;
    second->edLogOn->setText("ON");
    second->chServer->setChecked(true);
    second->close();
    EXPECT_EQ(backups, 0);
    EXPECT_EQ(messages.last(), QString("디스크의 남은 저장공간은 499.9MB 입니다.\r\r디스크 저장공간이 충분하지 않습니다.\r"
                                       "500MB 이상의 저장공간을 만들어야 데이터를 백업할 수 있습니다."));
    TfrmQVMain::FreeDiskBytes = [] { return qint64(600) * 1048576; };
    auto* third = new TfrmQVMain;
    third->edLogOn->setText("ON");
    third->chServer->setChecked(true);
    third->close();
    // The counter runs over all three windows, so 1 means that the last close alone made a backup.
    EXPECT_EQ(backups, 1);
    TfrmQVMain::BackupAuto = {};
    TfrmQVMain::FreeDiskBytes = {};
}

TEST_F(ShellTest, UserLogRowCarriesTheSession)
{
    signIn("client1", templateInitialPassword());
    // The blanks around the id are there on purpose: the row must hold "home1", trimmed.
    Session::edit().siteId = "  home1 ";
    WriteUserLog("TransSale", "인쇄", "20240101120000000");
    Query q(frmDM1->main(), "select * from UserLog");
    q.open();
    // Exactly one row also shows that the sign-in wrote none itself. It is an ASSERT because the
    // field checks below need that row.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.text("home_id"), QString("home1"));
    EXPECT_EQ(q.text("user_id"), QString("client1"));
    EXPECT_EQ(q.text("user_type"), QString("S"));   // the database files are on this PC
    EXPECT_EQ(q.text("log_event"), QString("인쇄"));
}
