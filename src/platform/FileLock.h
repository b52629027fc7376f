#pragma once
#include <QString>

// A lock the system keeps on an open file: held while this process keeps the
// file open, let go by the system when the process ends however it ends
// (killed, crashed). Unlike a process id written into a file, it cannot be
// mistaken for the lock of a later process that happens to get the same id.
class FileLock {
public:
    enum class Got { Locked, HeldElsewhere, CannotLock };

    explicit FileLock(QString path);
    ~FileLock();   // lets go, leaving the file
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the file when missing, the owner's alone (0600) from its first
    // byte, whatever the umask. HeldElsewhere: another open of it (another
    // live process, or another lock of this one) holds it. CannotLock: the file
    // cannot be made or opened (a read-only folder).
    Got lock();
    bool locked() const;
    // Lets go and removes the file (removed while still held, so that no one
    // locks a file about to go).
    void releaseAndRemove();

private:
    void release();
    QString m_path;
#ifdef Q_OS_WIN
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};
