#include "ShellFixture.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "data/RunMarker.h"
#include "setup/CleanEnd.h"
#include "setup/Maintenance.h"
#include "setup/PageConversion.h"
#include "shell/ForwardProgress.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUuid>

namespace {

// The note a killed run leaves beside the database: a process of this PC that is gone.
void leaveUncleanNote(const QString& dbFile)
{
    QFile note(RunMarker::notePath(dbFile));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly | QIODevice::Truncate));
    note.write("4194000\nqvl\n" + QHostInfo::localHostName().toUtf8() + "\n");
}

// The main database remade at 8 KB pages, as an earlier version made it.
void remakeAt8Kb(const QString& file)
{
    const QString name = QStringLiteral("remake-") + QUuid::createUuid().toString(QUuid::Id128);
    QString error, made;
    {
        const QSqlDatabase like = addDatabaseFile(name, file);
        made = PageConversion::copyAtPageSize(like, file, &error, 8192);
    }
    QSqlDatabase::removeDatabase(name);
    ASSERT_FALSE(made.isEmpty()) << error.toStdString();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(made, file));
}

TfrmForwardProgress* progressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TfrmForwardProgress*>(w))
            return p;
    return nullptr;
}

}

// A sign-in after an unclean end on a database of an earlier page size: the
// check and the conversion run while the event loop goes on, the progress
// window names each step, the messages are shown on the window's thread, a
// click on the sign-in meanwhile starts nothing, and the main window follows.
TEST_F(ShellTest, TheStepsBeforeTheMainWindowShowProgressWhileTheWindowsKeepAnswering)
{
    const QString dbFile = file("Data/QVLData.fdb");
    remakeAt8Kb(dbFile);
    leaveUncleanNote(dbFile);
    ForwardProgress::setShowAfter(0);

    struct Told {
        QString text;
        bool onGuiThread;
        QString windowStep;   // what the progress window showed meanwhile
    };
    std::vector<Told> told;
    Msg::setHandler([&told](const Msg::Request& r) {
        const TfrmForwardProgress* w = progressWindow();
        told.push_back({r.text, QThread::currentThread() == qApp->thread(),
                        w && w->isVisible() ? w->stepText() : QString()});
        return Msg::ResultOk;
    });

    // Ticks of this thread's loop while the work runs, and what the window showed.
    int ticksWhileShown = 0;
    QStringList shown;
    bool clicked = false;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const TfrmForwardProgress* w = progressWindow();
        if (!w || !w->isVisible())
            return;
        ++ticksWhileShown;
        if (shown.isEmpty() || shown.last() != w->stepText())
            shown << w->stepText();
        if (!clicked && frmLogIn) {
            // A user who thinks it hung presses the button again.
            clicked = true;
            QTest::mouseClick(frmLogIn->sbOk, Qt::LeftButton);
        }
    });
    tick.start();
    signIn("client1", templateInitialPassword());
    tick.stop();
    Msg::setHandler({});

    EXPECT_TRUE(clicked);
    EXPECT_GT(ticksWhileShown, 10);
    // The whole file's check walks the pages; finding nothing, the unclean
    // end's own step only reads which indexes are off and may pass unseen.
    EXPECT_TRUE(shown.contains(Maintenance::wholeCheckStep())) << shown.join(" | ").toStdString();
    for (const auto step : {PageConversion::Step::Backup, PageConversion::Step::Copy, PageConversion::Step::Check})
        EXPECT_TRUE(shown.contains(QStringLiteral("저장 형식 변환: ") + PageConversion::stepName(step)))
            << shown.join(" | ").toStdString();
    EXPECT_FALSE(progressWindow() && progressWindow()->isVisible());

    // Told once each (the click did not start a second run), on the window's
    // thread, with the window standing at the step that told it.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[0].text.startsWith(QStringLiteral("프로그램이 지난번에 정상적으로 종료되지 않아 데이터베이스를 점검했습니다.")))
        << told[0].text.toStdString();
    EXPECT_TRUE(told[1].text.startsWith(QStringLiteral("데이터베이스를 새 저장 형식(4KB 페이지)으로 바꾸었습니다.")))
        << told[1].text.toStdString();
    for (const Told& t : told) {
        EXPECT_TRUE(t.onGuiThread);
        EXPECT_FALSE(t.windowStep.isEmpty());
    }
    EXPECT_EQ(QDir(file("Data")).entryList({"QVLData_8KB_*"}).size(), 1);

    EXPECT_FALSE(frmLogIn);
    EXPECT_EQ(mainWindow->edLogOn->text(), QString("ON"));
    ASSERT_TRUE(frmDM1->mainConnected());
    Query q(frmDM1->main(), "select mon$page_size as n from mon$database");
    q.open();
    EXPECT_EQ(q.text("n"), "4096");
    CleanEnd::atProgramEnd();
}

// A message already waiting when the window's moment to show comes: shown then,
// the modal window would sit over the message and take the input it needs.
TEST(ForwardProgressWindow, WaitsWhileAMessageIsAnsweredAndShowsAfter)
{
    TfrmForwardProgress w;
    w.showStep(QStringLiteral("점검"), -1);
    bool shownDuring = true;
    w.answer([&] {
        w.reveal();
        shownDuring = w.isVisible();
    });
    EXPECT_FALSE(shownDuring);
    EXPECT_TRUE(w.isVisible());
    w.hide();
}
