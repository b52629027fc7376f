#include "data/StepNote.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <map>
#include <memory>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The note's holder is told by a lock the system keeps on an open file, not by
// a process id written down: the system lets it go when the holder ends however
// it ends, and a later process that happens to get the same id holds nothing.
class OsLock {
public:
    enum class Got { Locked, HeldElsewhere, CannotLock };

    explicit OsLock(QString path) : m_path(std::move(path)) {}
    ~OsLock() { unlock(); }
    OsLock(const OsLock&) = delete;
    OsLock& operator=(const OsLock&) = delete;

#ifdef Q_OS_WIN
    Got lock()
    {
        // Shared with no one and gone with its last handle: a second opener is
        // refused while the holder lives, and the file goes when it ends.
        m_handle = CreateFileW(reinterpret_cast<const wchar_t*>(m_path.utf16()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (m_handle != INVALID_HANDLE_VALUE)
            return Got::Locked;
        const DWORD e = GetLastError();
        return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION ? Got::HeldElsewhere : Got::CannotLock;
    }
    void unlock()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    Got lock()
    {
        const QByteArray path = QFile::encodeName(m_path);
        for (int tries = 0; tries < 100; ++tries) {
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
            if (fd < 0)
                return Got::CannotLock;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int e = errno;
                ::close(fd);
                return e == EWOULDBLOCK ? Got::HeldElsewhere : Got::CannotLock;
            }
            // The holder before removed the file between our open and our lock:
            // the lock is on a file no one else will find. Again, on the one there.
            struct stat mine {}, there {};
            if (::fstat(fd, &mine) == 0 && ::stat(path.constData(), &there) == 0 && mine.st_ino == there.st_ino
                && mine.st_dev == there.st_dev) {
                m_fd = fd;
                return Got::Locked;
            }
            ::close(fd);
        }
        return Got::CannotLock;
    }
    void unlock()
    {
        if (m_fd < 0)
            return;
        // Removed while still held, so that no one locks a file about to go.
        ::unlink(QFile::encodeName(m_path).constData());
        ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
#endif
    QString m_path;
};

struct Held {
    std::unique_ptr<OsLock> lock;
    QMap<QString, QString> lines;
    int users = 0;
};

// Steps run on the sign-in's work thread as well as on the main thread.
std::recursive_mutex& heldMutex()
{
    static std::recursive_mutex m;
    return m;
}

std::map<QString, Held>& heldNotes()
{
    static std::map<QString, Held> h;
    return h;
}

QMap<QString, QString> readNote(const QString& note)
{
    QMap<QString, QString> out;
    QFile f(note);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            out.insert(line.left(eq), line.mid(eq + 1));
    }
    return out;
}

void writeNote(const QString& note, const QMap<QString, QString>& lines)
{
    if (lines.isEmpty()) {
        QFile::remove(note);
        return;
    }
    QSaveFile f(note);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        f.write((it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n')).toUtf8());
    f.commit();
}

}

QString StepNote::notePath(const QString& databaseFile)
{
    return QFileInfo(databaseFile).absoluteFilePath() + QStringLiteral(".step");
}

QString StepNote::lockPath(const QString& databaseFile)
{
    return notePath(databaseFile) + QStringLiteral(".lock");
}

QMap<QString, QString> StepNote::read(const QString& databaseFile)
{
    return readNote(notePath(databaseFile));
}

StepNote::StepNote(const QString& databaseFile) : m_note(notePath(databaseFile))
{
    const std::lock_guard<std::recursive_mutex> guard(heldMutex());
    auto& notes = heldNotes();
    auto it = notes.find(m_note);
    if (it == notes.end()) {
        auto lock = std::make_unique<OsLock>(lockPath(databaseFile));
        const OsLock::Got got = lock->lock();
        if (got == OsLock::Got::HeldElsewhere)
            return;
        // No lock can be made where the database is (a read-only folder): no
        // step there can write its files either; the step finds that out.
        Held h;
        if (got == OsLock::Got::Locked)
            h.lock = std::move(lock);
        // Lines a stopped step left stay until someone undoes them.
        h.lines = readNote(m_note);
        it = notes.emplace(m_note, std::move(h)).first;
    }
    ++it->second.users;
    m_held = true;
}

StepNote::~StepNote()
{
    if (!m_held)
        return;
    const std::lock_guard<std::recursive_mutex> guard(heldMutex());
    auto& notes = heldNotes();
    auto it = notes.find(m_note);
    if (it == notes.end() || --it->second.users > 0)
        return;
    if (it->second.lines.isEmpty())
        QFile::remove(m_note);
    notes.erase(it);
}

void StepNote::set(const QString& key, const QString& value)
{
    if (!m_held)
        return;
    const std::lock_guard<std::recursive_mutex> guard(heldMutex());
    Held& h = heldNotes()[m_note];
    h.lines.insert(key, value);
    writeNote(m_note, h.lines);
}

void StepNote::clear(const QString& key)
{
    if (!m_held)
        return;
    const std::lock_guard<std::recursive_mutex> guard(heldMutex());
    Held& h = heldNotes()[m_note];
    if (h.lines.remove(key))
        writeNote(m_note, h.lines);
}

QString StepNote::value(const QString& key) const
{
    return lines().value(key);
}

QMap<QString, QString> StepNote::lines() const
{
    const std::lock_guard<std::recursive_mutex> guard(heldMutex());
    const auto it = heldNotes().find(m_note);
    return m_held && it != heldNotes().end() ? it->second.lines : QMap<QString, QString>();
}
