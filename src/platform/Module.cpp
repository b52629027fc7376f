/*
 * Finds a module's function table in the entries linked into the process, then among tables loaded
 * before, then on disk. The state is shared by the whole process and guarded by one mutex. table
 * adds the reporting: a caller with an error string gets the message, and for others it goes to
 * the notice.
 */
#include "platform/Module.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QSet>

namespace Module {
namespace {

// The mutex guards the other fields. It is not recursive, so code run while it is held, such as a
// module's entry called from find, must not call back into table, link or setNotice.
struct Kept {
    QMutex mutex;
    QHash<QByteArray, Entry> linked;
    QHash<QByteArray, const void*> loaded;
    QSet<QByteArray> noticed;
    std::function<void(const QString&)> notice;
};

Kept& kept()
{
    static Kept k;
    return k;
}

// Logs the technical reason but hands the caller the general message. Returns null so that a
// failing step can return it directly.
const void* refuse(const char* name, const QString& why, QString* error)
{
    qWarning("module %s: %s", name, qUtf8Printable(why));
    if (error)
        *error = missingMessage(name);
    return nullptr;
}

}

QString missingMessage(const char* name)
{
    return QStringLiteral("이 기능에 필요한 파일(%1)을 읽을 수 없습니다.\r프로그램을 다시 설치하십시오.")
        .arg(QString::fromLatin1(name));
}

void setNotice(std::function<void(const QString&)> notice)
{
    QMutexLocker lock(&kept().mutex);
    kept().notice = std::move(notice);
}

void link(const char* name, Entry entry)
{
    QMutexLocker lock(&kept().mutex);
    kept().linked.insert(QByteArray(name), entry);
}

const void* loadFrom(const QString& folder, const char* name, int version, QString* error)
{
    // Kept loaded for the rest of the run: tables point into it.
    QLibrary library(QDir(folder).filePath(QString::fromLatin1(name)));
    if (!library.load())
        return refuse(name, library.errorString(), error);
    // "qvl_files" is looked up as "qvl_files_entry", so a module must export it under that plain
    // name, with C linkage and the signature of Entry.
    const QByteArray symbol = QByteArray(name) + "_entry";
    const auto entry = reinterpret_cast<Entry>(library.resolve(symbol.constData()));
    if (!entry)
        return refuse(name, library.errorString(), error);
    const void* table = entry(version);
    if (!table)
        return refuse(name, QStringLiteral("%1 does not offer interface version %2").arg(library.fileName()).arg(version),
                      error);
    return table;
}

namespace {

// Holds the lock through the load, so two threads cannot load the same module at once. Failures
// are not kept, and the next call tries again.
const void* find(const char* name, int version, QString* error)
{
    Kept& k = kept();
    QMutexLocker lock(&k.mutex);
    const QByteArray key(name);
    // A linked entry decides alone: if it refuses the version, the program's folder is not tried.
    if (const Entry entry = k.linked.value(key)) {
        if (const void* t = entry(version))
            return t;
        return refuse(name, QStringLiteral("the linked module does not offer version %1").arg(version), error);
    }
    // Kept by name without the version, so a module has to be asked for with the same version
    // throughout a run.
    if (const void* t = k.loaded.value(key))
        return t;
    if (!QCoreApplication::instance())
        return refuse(name, QStringLiteral("no application object to find the program's folder"), error);
    const void* t = loadFrom(QCoreApplication::applicationDirPath(), name, version, error);
    if (t)
        k.loaded.insert(key, t);
    return t;
}

}

const void* table(const char* name, int version, QString* error)
{
    if (error)
        return find(name, version, error);
    QString message;
    if (const void* t = find(name, version, &message))
        return t;
    std::function<void(const QString&)> notice;
    {
        Kept& k = kept();
        QMutexLocker lock(&k.mutex);
        // The name is marked even while no notice is set, so a notice set later is not told of
        // this module.
        if (!k.noticed.contains(QByteArray(name))) {
            k.noticed.insert(QByteArray(name));
            notice = k.notice;
        }
    }
    // Shown with the lock let go: a message box runs its own event loop.
    if (notice)
        notice(message);
    return nullptr;
}

}
