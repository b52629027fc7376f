#pragma once
// A child program killed (SIGKILL) the way a user's program dies, for tests
// that go on in this process with the same engine lock folder. A program killed
// while one of its threads holds one of the engine's process-shared mutexes
// leaves it held; this test process maps the same lock files, so every later
// attachment here would wait for good (data/EngineProbe.h), where an office's
// next start is a new process that sets them up anew. So the child is stopped
// first and killed only at a moment none of its threads holds one; what the
// kill cuts in the database's work stays as random as before. Tests of a kill
// inside the engine's locks kill directly.
#include "data/EngineProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>

#ifdef Q_OS_LINUX
#include <signal.h>
#endif

namespace KillChild {

#ifdef Q_OS_LINUX
inline QSet<qint32> threadsOf(qint64 pid)
{
    QSet<qint32> out;
    for (const QString& t : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        out.insert(t.toInt());
    return out;
}

// Every thread of pid stopped (or gone): what it holds no longer changes.
inline bool allStopped(qint64 pid)
{
    for (const qint32 t : threadsOf(pid)) {
        QFile f(QStringLiteral("/proc/%1/task/%2/stat").arg(pid).arg(t));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = f.readAll();
        const int close = s.lastIndexOf(')');
        const char state = close >= 0 && close + 2 < s.size() ? s.at(close + 2) : '?';
        if (state != 'T' && state != 't' && state != 'Z' && state != 'X')
            return false;
    }
    return true;
}
#endif

// Kills child outside the engine's shared mutexes; false when it had to kill
// it inside one after many tries (the test then says so).
inline bool outsideEngineLocks(QProcess& child)
{
#ifdef Q_OS_LINUX
    const qint64 pid = child.processId();
    if (pid <= 0 || child.state() != QProcess::Running)
        return true;
    const QString folder = EngineProbe::lockFolder();
    bool outside = false;
    for (int tries = 0; tries < 2000 && !outside; ++tries) {
        if (::kill(pid_t(pid), SIGSTOP) != 0)
            return true;
        QElapsedTimer waited;
        waited.start();
        while (!allStopped(pid) && waited.elapsed() < 5000)
            QThread::usleep(50);
        const QSet<qint32> threads = threadsOf(pid);
        outside = true;
        const QMap<QString, qint32> held = EngineProbe::heldMutexes(folder);
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            // A holder not yet named may be one of the child's threads.
            if (it.value() == 0 || threads.contains(it.value()))
                outside = false;
        if (!outside) {
            ::kill(pid_t(pid), SIGCONT);
            QThread::usleep(200);
        }
    }
    ::kill(pid_t(pid), SIGKILL);
    return outside;
#else
    child.kill();
    return true;
#endif
}

#ifdef Q_OS_LINUX
// Whether every thread of pid sleeps (none runs or waits to run), and the
// processor time they have used.
inline bool asleep(qint64 pid, qint64* ticks)
{
    bool sleeping = true;
    qint64 used = 0;
    for (const qint32 t : threadsOf(pid)) {
        QFile f(QStringLiteral("/proc/%1/task/%2/stat").arg(pid).arg(t));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        sleeping = sleeping && fields.at(0) == "S";
        used += fields.at(11).toLongLong() + fields.at(12).toLongLong();
    }
    *ticks = used;
    return sleeping;
}

// Kills child once it has slept with its processor time still for half a
// second: inside a wait that never ends (a commit waiting for a row another
// transaction holds). False when it had ended before.
inline bool killOnceAsleep(QProcess& child)
{
    qint64 before = -1;
    for (int quiet = 0; quiet < 5 && child.state() == QProcess::Running;) {
        QThread::msleep(100);
        qint64 ticks = 0;
        quiet = asleep(child.processId(), &ticks) && ticks == before ? quiet + 1 : 0;
        before = ticks;
    }
    if (child.state() != QProcess::Running)
        return false;
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(30000);
    return true;
}
#endif

}
