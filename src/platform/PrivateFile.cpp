/*
 * Keeps files and folders from other users in two ways: by setting permissions on given paths, and
 * by changing the process's umask for files that other code creates. The path functions report
 * failure as false. The umask part counts open MadePrivate scopes under a mutex, so that nested
 * and overlapping scopes restore the mask once, at the end of the last.
 */
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <mutex>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace PrivateFile {

namespace {
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
// A folder needs the execute bit as well, or its owner could not enter it.
constexpr QFile::Permissions kOwnerFolder = kOwnerFile | QFile::ExeOwner | QFile::ExeUser;
}

// Leaves the group reading and writing (0660 on Unix), unlike ownerOnly.
bool restrict(const QString& path)
{
    return QFile::exists(path)
        && QFile::setPermissions(path, kOwnerFile | QFile::ReadGroup | QFile::WriteGroup);
}

bool ownerOnly(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && QFile::setPermissions(path, info.isDir() ? kOwnerFolder : kOwnerFile);
}

bool makeFolder(const QString& folder)
{
    return (QFileInfo(folder).isDir() || QDir().mkpath(folder)) && ownerOnly(folder);
}

bool groupOnly(const QString& folder)
{
    return QFileInfo(folder).isDir()
        && QFile::setPermissions(folder, kOwnerFolder | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup);
}

bool makeGroupFolder(const QString& folder)
{
    return (QFileInfo(folder).isDir() || QDir().mkpath(folder)) && groupOnly(folder);
}

// Empties an existing file. Permissions are narrowed before the caller puts any content in.
bool prepare(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.setPermissions(kOwnerFile);
}

// Creates the file empty when missing and leaves existing content alone. The folder holding it is
// made the owner's alone too, which affects whatever else lies in it.
bool keep(const QString& path)
{
    if (!makeFolder(QFileInfo(path).absolutePath()))
        return false;
    if (!QFile::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
    }
    return ownerOnly(path);
}

bool write(const QString& path, const QByteArray& bytes)
{
    // The bytes go to a temporary file that replaces the target at commit, so a failed or short
    // write leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kOwnerFile))
        return false;
    return f.write(bytes) == bytes.size() && f.commit();
}


namespace {
// The mask is the process's: scopes on several threads share it, and the last
// to end puts the one before back.
std::mutex& maskMutex()
{
    static std::mutex m;
    return m;
}
// The count of live scopes; saved holds a meaningful mask only while it is above zero.
int scopes = 0;
#ifndef Q_OS_WIN
mode_t saved = 0;
#endif
}

void keepFromOthersFromNowOn()
{
    const std::lock_guard<std::mutex> guard(maskMutex());
#ifndef Q_OS_WIN
    // A scope that made files the owner's alone restores this at its end.
    if (scopes == 0)
        ::umask(007);
    else
        saved = 007;
#endif
}

// Only the first scope saves the mask; a second would save 077 and the old mask would be lost. If
// A and B overlap and A ends first, 077 stays until B ends. Meanwhile files made by other threads
// are the owner's alone too.
MadePrivate::MadePrivate()
{
    const std::lock_guard<std::mutex> guard(maskMutex());
#ifndef Q_OS_WIN
    if (scopes == 0)
        saved = ::umask(077);
#endif
    ++scopes;
}

MadePrivate::~MadePrivate()
{
    const std::lock_guard<std::mutex> guard(maskMutex());
#ifndef Q_OS_WIN
    if (--scopes == 0)
        ::umask(saved);
#else
    --scopes;
#endif
}

}
