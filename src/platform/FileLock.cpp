#include "platform/FileLock.h"

#include <QFile>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

FileLock::FileLock(QString path) : m_path(std::move(path)) {}

FileLock::~FileLock()
{
    release();
}

#ifdef Q_OS_WIN

FileLock::Got FileLock::lock()
{
    if (locked())
        return Got::Locked;
    for (int tries = 0; tries < 50; ++tries) {
        HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(m_path.utf16()), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            // A file its holder removed a moment ago refuses opens until its last handle goes.
            if (GetLastError() == ERROR_ACCESS_DENIED && tries < 49) {
                QThread::msleep(10);
                continue;
            }
            return Got::CannotLock;
        }
        OVERLAPPED at{};
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            m_handle = h;
            return Got::Locked;
        }
        const DWORD e = GetLastError();
        CloseHandle(h);
        return e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING ? Got::HeldElsewhere : Got::CannotLock;
    }
    return Got::CannotLock;
}

bool FileLock::locked() const
{
    return m_handle != nullptr;
}

void FileLock::release()
{
    if (!m_handle)
        return;
    CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
}

void FileLock::releaseAndRemove()
{
    if (m_handle)
        DeleteFileW(reinterpret_cast<const wchar_t*>(m_path.utf16()));
    release();
}

#else

FileLock::Got FileLock::lock()
{
    if (locked())
        return Got::Locked;
    const QByteArray path = QFile::encodeName(m_path);
    for (int tries = 0; tries < 100; ++tries) {
        // The owner's alone from its first byte; one an earlier version made
        // wider is narrowed once it is ours.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return Got::CannotLock;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            return e == EWOULDBLOCK ? Got::HeldElsewhere : Got::CannotLock;
        }
        // The holder before removed the file between our open and our lock: the
        // lock is on a file no one else will find. Again, on the one there now.
        struct stat mine {}, there {};
        if (::fstat(fd, &mine) == 0 && ::stat(path.constData(), &there) == 0 && mine.st_ino == there.st_ino
            && mine.st_dev == there.st_dev) {
            if ((mine.st_mode & 077) != 0)
                ::fchmod(fd, 0600);
            m_fd = fd;
            return Got::Locked;
        }
        ::close(fd);
    }
    return Got::CannotLock;
}

bool FileLock::locked() const
{
    return m_fd >= 0;
}

void FileLock::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}

void FileLock::releaseAndRemove()
{
    if (m_fd >= 0)
        ::unlink(QFile::encodeName(m_path).constData());
    release();
}

#endif
