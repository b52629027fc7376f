#pragma once
// The kill tests' child: a program that works on the statements of a program
// folder and reports every write ("begin OP KEY VERSION", "done OP KEY
// VERSION"), started and killed (SIGKILL) a random time into one of its first
// writes, with what it reported read back.
#include <QByteArray>
#include <QList>
#include "KillChild.h"
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QThread>

// What one killed child reported.
struct Round {
    QList<QList<QByteArray>> done;   // "done OP KEY VERSION", in order
    QByteArray inFlightOp, inFlightKey;   // the write the kill landed in, if any
    int begun = 0;
    QString failure;                 // the child stopped by itself
};

inline Round killedRound(const QString& program, quint32 seed, const QString& folder, QRandomGenerator& rnd)
{
    Round r;
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(program, {folder, QString::number(seed)});
    if (!child.waitForStarted(30000)) {
        r.failure = QStringLiteral("not started: ") + child.errorString();
        return r;
    }
    // Killed a random time after the start of its k-th write: timed by the
    // child's progress, so a loaded machine still kills inside writes.
    const int k = 1 + rnd.bounded(3);
    const int delayMs = rnd.bounded(25);
    QList<QByteArray> lines;
    QByteArray buffer;
    const auto take = [&] {
        buffer += child.readAllStandardOutput();
        for (int nl; (nl = buffer.indexOf('\n')) >= 0; buffer.remove(0, nl + 1)) {
            lines << buffer.left(nl);
            if (lines.last().startsWith("begin "))
                ++r.begun;
        }
    };
    while (r.begun < k && child.state() == QProcess::Running) {
        child.waitForReadyRead(30000);
        take();
    }
    if (child.state() == QProcess::Running) {
        QThread::msleep(static_cast<unsigned long>(delayMs));
        KillChild::outsideEngineLocks(child);
    }
    child.waitForFinished(10000);
    take();
    if (child.exitStatus() == QProcess::NormalExit || lines.value(0) != "ready")
        r.failure = child.errorString() + QLatin1Char(' ') + QString::fromLocal8Bit(child.readAllStandardError());
    r.begun = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 4 && f[0] == "begin") {
            ++r.begun;
            r.inFlightOp = f[1];
            r.inFlightKey = f[2];
        } else if (f.size() == 4 && f[0] == "done") {
            r.done << f;
            r.inFlightOp.clear();
            r.inFlightKey.clear();
        }
    }
    return r;
}
