#pragma once
#include <QList>
#include <QMap>
#include <QString>

// Whether the embedded engine on this PC answers an attachment at all, asked
// before the sign-in attaches on the PC that holds the database files.
//
// The engine keeps its shared locks in files in its lock folder (FIREBIRD_LOCK,
// else /tmp/firebird), each guarded by a process-shared mutex that the engine
// does not recover when its holder dies: a program killed while it held one
// leaves it held. A process that maps such a file while no other process uses
// it sets it up anew, so the next start is fine; while a live process still
// maps it (another program of this PC, or this one after an earlier attachment),
// every attachment that needs that mutex waits for good. Nothing may remove or
// reset files a live process maps, so the sign-in says which way out there is.
//
// On Windows the engine's shared locks are system objects the system releases
// with a dead process; the bound holds there too, but no holder is looked for.
namespace EngineProbe {

struct Holder {
    qint64 pid = 0;
    QString name;
};

struct Outcome {
    bool answered = true;        // the engine attached or refused within the limit
    QList<Holder> holders;       // other live processes using the lock folder (when not answered)
    bool thisProgramHolds = false;
    // For the user (Korean), when not answered.
    QString message() const;
};

// Tries an attachment to the file in a process of its own (qvl-attach-probe,
// beside the program), once more when no live process keeps the files (the
// engine sets them up anew then). A try still silent after the limit is given
// up only when a lock a dead thread holds is kept by a live process, or after a
// longer bound: a slow start is no stuck engine. A lock file whose mutex a dead
// thread holds while a live process keeps it is not answered either, without a
// try: it can stop attachments the probe's own does not need. Without the probe
// program the answer is "answered" and the sign-in attaches as before.
Outcome attach(const QString& databaseFile, const QString& user, const QString& password);

// The engine's lock folder for processes started from this one.
QString lockFolder();
// Live processes that hold one of the lock folder's files (the engine holds a
// lock on each file for as long as it maps it), or one of the files named in
// only; this process included.
QList<Holder> lockHolders(const QString& folder, const QStringList& only = {});

// Other live processes that hold the system's lock on a file (the engine
// locks every database file it has open), this process left out.
QList<Holder> fileHolders(const QString& file);
// Whether this system lets fileHolders see every process's locks: where it
// cannot, an empty answer says nothing of who has the file open.
bool fileHoldersKnown();

// The lock folder's files whose process-shared mutex is held, each with the
// holding thread's id (0 while a thread is between taking it and naming itself).
QMap<QString, qint32> heldMutexes(const QString& folder);

// Set when this program's engine may wait for good (a probe found it keeping
// what a killed program left, or a validation was cut off by its bound): the
// program's end then skips the engine's own end, which would wait too.
void setEngineStuck();
bool engineStuck();

// Tests: the probe program and the limit of one try (negative: the default).
void setProgramForTests(const QString& path);
void setTimeoutForTests(int ms);

}
