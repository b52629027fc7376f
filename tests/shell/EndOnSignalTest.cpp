/*
 * Runs a child program on the test's own folder, sends it a signal once it prints "ready", then
 * checks its exit, its backup archive and the stored company. The database is handed back and
 * forth: the test disconnects before each child starts and reconnects after it has ended.
 */
#include "SignedInFixture.h"
#include "TestEnv.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "shell/CompanyStore.h"

#include <QDir>
#include <QProcess>
#include <csignal>

// A desktop logout or a closed terminal (SIGTERM, SIGHUP) ends the program as a
// normal exit does: the loop returns, the exit backup is made, and typed input
// that was not saved is not written half.
class EndOnSignalTest : public DatabaseTest {};

TEST_F(EndOnSignalTest, TheProgramEndsAsOnANormalExit)
{
    const Company company = testCompany();
    CompanyStore::save(dm->main(), company, {});
    const struct {
        int signal;
        const char* mode;
    } cases[] = {{SIGTERM, "idle"}, {SIGHUP, "message"}, {SIGTERM, "message"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.signal));
        const QString backups = file("Backup");
        // Without this, the second round would also count the first round's archive and find 2
        // instead of 1.
        QDir(backups).removeRecursively();
        // Closes the connection that the previous round's check opened.
        dm->disconnectAll();

        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QStringLiteral(END_CHILD), {folder(), QLatin1String(c.mode)});
        ASSERT_TRUE(child.waitForStarted(30000));
        QByteArray out;
        // Ends on "ready", on the child's exit, or after 60 s without output; the assertion below
        // tells the first from the others.
        while (!out.contains("ready\n") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
            out += child.readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready\n")) << child.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(child.processId()), c.signal);
        ASSERT_TRUE(child.waitForFinished(60000));
        out += child.readAllStandardOutput();
        // A child killed by the signal's default action would give CrashExit here.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        EXPECT_TRUE(out.contains("ended\n"));

        const QStringList archives = QDir(backups).entryList({QStringLiteral("QVLData_*.zip")}, QDir::Files);
        EXPECT_EQ(archives.size(), 1);
        ASSERT_TRUE(dm->connectMain()) << dm->lastError().toStdString();
        const std::optional<Company> stored = CompanyStore::load(dm->main());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->ceo, company.ceo);   // typed, never saved
    }
}
