#include "ShellFixture.h"

#include "data/DbSettings.h"
#include "data/EngineProbe.h"
#include "platform/AppPaths.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

// A program killed while it held one of the engine's shared locks leaves the
// mutex in that lock file held for good, and every attachment that needs it
// waits while some live process still maps the file. The start never waits
// without end: it tells the user in Korean what to do, and signs in once the
// live holder is gone.
namespace {

QString mainFileOf(const QString& folder)
{
    return QFileInfo(AppPaths::join(folder, QStringLiteral("Data\\QVLData.fdb"))).absoluteFilePath();
}

// Leaves the lock file's mutex held by a dead process.
bool leaveHeldByTheDead(const QString& lockFile)
{
    QProcess holder;
    holder.start(QStringLiteral(LOCK_HOLDER), {lockFile});
    if (!holder.waitForStarted(30000))
        return false;
    QByteArray out;
    while (!out.contains("held\n") && holder.state() == QProcess::Running && holder.waitForReadyRead(30000))
        out += holder.readAllStandardOutput();
    holder.kill();
    holder.waitForFinished(30000);
    return out.contains("held\n");
}

// What only the dead holder could do: lets the mutex go, so that this test's
// own attachments can close.
void releaseForTheDead(const QString& lockFile)
{
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    void* map = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(map, MAP_FAILED);
    pthread_mutex_unlock(reinterpret_cast<pthread_mutex_t*>(static_cast<char*>(map) + 16));
    ::munmap(map, 4096);
    ::close(fd);
}

// A sign-in that waits without end fails the test instead of holding it.
class Watchdog {
public:
    explicit Watchdog(int seconds)
        : m_thread([this, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_over; })) {
                  std::fprintf(stderr, "the sign-in waited more than %d s on the engine\n", seconds);
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_over = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_over = false;
    std::thread m_thread;
};

constexpr int kSignInBoundSeconds = 120;

}

class EngineLockTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        EngineProbe::setTimeoutForTests(3000);
    }
    void TearDown() override
    {
        EngineProbe::setTimeoutForTests(-1);
        ShellTest::TearDown();
    }
    // This process's engine up, as after an earlier sign-in of the same run.
    void startEngineHere()
    {
        const QString name = QStringLiteral("own-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase own = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
            own.setDatabaseName(mainFileOf(folder()));
            const DbSettings s = DbSettings::load();
            own.setUserName(s.user);
            own.setPassword(s.password);
            ASSERT_TRUE(own.open()) << own.lastError().text().toStdString();
            own.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    void boundedSignIn()
    {
        Watchdog watchdog(kSignInBoundSeconds);
        signIn("client1", templateInitialPassword());
    }
    void expectToldInKorean(const QString& what)
    {
        EXPECT_TRUE(frmLogIn);
        EXPECT_FALSE(frmDM1->mainConnected());
        ASSERT_FALSE(messages.texts.isEmpty());
        EXPECT_TRUE(messages.last().contains(what)) << messages.last().toStdString();
        EXPECT_FALSE(messages.last().contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")))) << messages.last().toStdString();
    }
};

// The engine's table of trace sessions: every process that starts the engine
// in the lock folder takes its mutex, and keeps the file for as long as it runs.
QString traceTable()
{
    return QDir(EngineProbe::lockFolder()).filePath(QStringLiteral("fb12_trace"));
}

// The program started afresh while another program of this PC (here, this
// test) keeps the table a killed one left held: it says so in Korean instead
// of waiting, and signs in once the table is sound again.
TEST_F(EngineLockTest, AFreshStartMeetingWhatAKilledProgramLeftIsToldInsteadOfWaiting)
{
    startEngineHere();
    ASSERT_TRUE(leaveHeldByTheDead(traceTable()));
    const auto start = [this] {
        QProcess child;
        child.start(QStringLiteral(START_CHILD),
                    {folder(), QStringLiteral("client1"), templateInitialPassword(), QStringLiteral(ATTACH_PROBE)});
        EXPECT_TRUE(child.waitForStarted(30000));
        if (!child.waitForFinished(kSignInBoundSeconds * 1000)) {
            ADD_FAILURE() << "the start waited more than " << kSignInBoundSeconds << " s on the engine";
            child.kill();
            child.waitForFinished(30000);
        }
        return QString::fromUtf8(child.readAllStandardOutput());
    };

    const QString told = start();
    EXPECT_TRUE(told.contains(QStringLiteral("not signed in"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("다른 프로그램이 엔진을 붙잡고"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("모두 닫은 뒤 다시 로그인"))) << told.toStdString();
    const QString message = told.section(QStringLiteral("message: "), 1).section(QLatin1Char('\n'), 0, 0);
    EXPECT_FALSE(message.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")))) << message.toStdString();

    releaseForTheDead(traceTable());
    const QString again = start();
    EXPECT_TRUE(again.split(QLatin1Char('\n')).contains(QStringLiteral("signed in"))) << again.toStdString();
}

// An engine that takes longer than the probe's limit to start (a busy PC, right
// after another program let go) while no lock a dead thread holds is kept: the
// start waits for it and signs in, blaming nobody.
TEST_F(EngineLockTest, AStartSlowerThanTheLimitWithNothingLeftHeldSignsIn)
{
    startEngineHere();
    const QString probe = file("slow-probe");
    {
        QFile f(probe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ncat > /dev/null\nsleep 2\nexit 0\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(f.permissions() | QFile::ExeOwner));
    }
    EngineProbe::setProgramForTests(probe);
    EngineProbe::setTimeoutForTests(300);
    boundedSignIn();
    EngineProbe::setProgramForTests(QStringLiteral(ATTACH_PROBE));
    EXPECT_EQ(mainWindow->edLogOn->text(), QString("ON")) << messages.texts.join(" | ").toStdString();
    EXPECT_FALSE(messages.texts.join(" | ").contains(QStringLiteral("응답하지 않아"))) << messages.texts.join(" | ").toStdString();
}

// No other program runs, but this one started the engine before the kill (a
// second sign-in of the same run): it keeps what the killed one left, and says
// it must be started again.
TEST_F(EngineLockTest, ThisProgramKeepingWhatAKilledOneLeftSaysToStartAgain)
{
    startEngineHere();
    ASSERT_TRUE(leaveHeldByTheDead(traceTable()));

    boundedSignIn();
    expectToldInKorean(QStringLiteral("이 프로그램을 닫고 다시 시작"));

    releaseForTheDead(traceTable());
}
