#include "KilledRound.h"
#include "ShellFixture.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "data/RunMarker.h"
#include "setup/CleanEnd.h"
#include "shell/LogIn.h"

#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QRandomGenerator>

// The program killed in the middle of a save on the main PC: the next sign-in
// finds the note it left, checks the database, says what it checked and
// repaired and writes it into the user log; a clean end takes the note away.
TEST_F(ShellTest, ASignInAfterAKillMidSaveChecksTheDatabaseAndSaysSo)
{
    const QString note = RunMarker::notePath(file("Data/QVLData.fdb"));
    QRandomGenerator rnd(20241214);
    const Round r = killedRound(QStringLiteral(UNCLEAN_CHILD), 7, folder(), rnd);
    ASSERT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
    ASSERT_GT(r.begun, 0);
    ASSERT_TRUE(QFileInfo::exists(note));

    signIn("client1", templateInitialPassword());
    EXPECT_FALSE(frmLogIn);
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_TRUE(messages.texts.first().startsWith(
        QStringLiteral("프로그램이 지난번에 정상적으로 종료되지 않아 데이터베이스를 점검했습니다.")))
        << messages.texts.join(" | ").toStdString();
    EXPECT_TRUE(messages.texts.join(' ').contains(QStringLiteral("집계를 저장된 자료로부터 다시 계산했습니다.")))
        << messages.texts.join(" | ").toStdString();
    Query q(frmDM1->main(), QStringLiteral("select count(*) as n from UserLog where log_form = 'DbCheck'"
                                           " and log_event = '비정상 종료 후 점검' and user_id = 'client1'"));
    q.open();
    EXPECT_EQ(q.value("n").toInt(), 1);

    // This run's note, gone at its clean end.
    EXPECT_TRUE(QFileInfo::exists(note));
    CleanEnd::atProgramEnd();
    EXPECT_FALSE(QFileInfo::exists(note));
}

// A note held by a program that still runs is that program's: another start
// on this PC checks nothing; once that program is gone, the note says so.
TEST_F(ShellTest, ANoteOfAProgramStillRunningIsLeftToIt)
{
    const QString dbFile = file("Data/QVLData.fdb");
    QProcess child;
    child.start(QStringLiteral(UNCLEAN_CHILD), {folder(), QStringLiteral("3")});
    ASSERT_TRUE(child.waitForStarted(30000));
    QByteArray out;
    while (!out.contains("ready") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("ready")) << child.readAllStandardError().toStdString();

    RunMarker marker;
    EXPECT_EQ(marker.begin(dbFile), RunMarker::LastRun::StillRunning);
    EXPECT_FALSE(marker.noting());
    child.kill();
    child.waitForFinished(30000);
    EXPECT_EQ(marker.begin(dbFile), RunMarker::LastRun::Unclean);
    marker.end();
    EXPECT_FALSE(QFileInfo::exists(RunMarker::notePath(dbFile)));
    EXPECT_EQ(marker.begin(dbFile), RunMarker::LastRun::Clean);
    marker.end();
}

// A run killed on this PC lets its note go at once, even when its process id
// has gone to another live program of the same name (as the system may give it
// out again): the next start checks the database.
TEST_F(ShellTest, ANoteOfAKilledRunIsUncleanWhateverHasItsProcessIdNow)
{
    const QString dbFile = file("Data/QVLData.fdb");
    const auto started = [this](QProcess& child, const char* kind) {
        child.start(QStringLiteral(STEP_CHILD), {folder(), QString::fromLatin1(kind)});
        QByteArray out;
        while (child.waitForStarted(30000) && !out.contains("begin\n") && child.state() == QProcess::Running
               && child.waitForReadyRead(60000))
            out += child.readAllStandardOutput();
        return out.contains("begin\n");
    };
    QProcess run, sameName;
    ASSERT_TRUE(started(run, "run")) << run.readAllStandardError().toStdString();
    ASSERT_TRUE(started(sameName, "idle"));
    run.kill();
    ASSERT_TRUE(run.waitForFinished(30000));
    // What a note written as a process id said after the kill, once the id went
    // to a live program of the killed one's name.
    {
        QFile note(RunMarker::notePath(dbFile));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly | QIODevice::Truncate));
        note.write(QByteArray::number(sameName.processId()) + "\n" + QFileInfo(QStringLiteral(STEP_CHILD)).fileName().toUtf8()
                   + "\n" + QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() + "\n"
                   + QSysInfo::bootUniqueId() + "\n");
    }
    RunMarker marker;
    EXPECT_EQ(marker.begin(dbFile), RunMarker::LastRun::Unclean);
    marker.end();
    EXPECT_FALSE(QFileInfo::exists(RunMarker::notePath(dbFile)));
    sameName.kill();
    sameName.waitForFinished(30000);
}
