#include "data/RunMarker.h"
#include "data/StepNote.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names in the folder whose mode was changed after they were made.
class ModeChanges {
public:
    explicit ModeChanges(const QString& folder)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_ATTRIB);
    }
    ~ModeChanges()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool watching() const { return m_fd >= 0; }
    QStringList names()
    {
        QStringList out;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return out;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0)
                    out << QString::fromLocal8Bit(e->name);
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }

private:
    int m_fd = -1;
};

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

}

// The notes beside the database name its steps and its files while a program
// works on it: the owner's from their first byte, under the umask most
// systems give (another account reads the file the moment it exists, however
// soon it is narrowed), and narrowed once held when an earlier version made
// one wider.
TEST(NoteModeTest, TheRunAndStepNotesAreTheOwnersFromTheirFirstByte)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("QVLData.fdb");
    const mode_t was = ::umask(022);
    struct Case {
        const char* name;
        QString file;
        std::function<void(const std::function<void()>&)> hold;   // holds the note while the check runs
    };
    const Case cases[] = {
        {"run", RunMarker::notePath(db),
         [&db](const std::function<void()>& check) {
             RunMarker marker;
             ASSERT_NE(marker.begin(db), RunMarker::LastRun::StillRunning);
             check();
             marker.end();
         }},
        {"step lock", StepNote::lockPath(db),
         [&db](const std::function<void()>& check) {
             StepNote note(db);
             ASSERT_TRUE(note.held());
             check();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QFileInfo(c.file).fileName();
        ModeChanges changes(dir.path());
        ASSERT_TRUE(changes.watching());
        c.hold([&] {
            EXPECT_EQ(modeOf(c.file), 0600);
            EXPECT_FALSE(changes.names().contains(name));
        });

        // Made readable by an earlier version: ours alone once held.
        QFile earlier(c.file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.close();
        ASSERT_EQ(::chmod(QFile::encodeName(c.file).constData(), 0644), 0);
        c.hold([&] { EXPECT_EQ(modeOf(c.file), 0600); });
        QFile::remove(c.file);
    }
    ::umask(was);
}

// A clean end that asked the next start for a check is not told as an unclean
// end; once read, the request is gone from the note, so that a run killed
// after it is told as one.
TEST(RunNoteTest, ACleanEndThatOwesACheckIsToldApartFromAKill)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString db = dir.filePath("QVLData.fdb");
    {
        RunMarker m;
        EXPECT_EQ(m.begin(db), RunMarker::LastRun::Clean);
        m.endWithCheckOwed();
    }
    RunMarker m;
    EXPECT_EQ(m.begin(db), RunMarker::LastRun::CheckOwed);
    EXPECT_EQ(QFileInfo(RunMarker::notePath(db)).size(), 0);
    m.end();
    EXPECT_EQ(m.begin(db), RunMarker::LastRun::Clean);
    m.end();
}
