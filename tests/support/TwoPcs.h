#pragma once
// Two PCs at once: two child processes started together and let go at one
// moment, when the start file appears, so that their saves meet.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

// Starts both children (args(i) for PC i), waits until each says "ready", then
// makes the start file they wait for. A child that fails is a fatal failure:
// call through ASSERT_NO_FATAL_FAILURE.
inline void startTwoPcs(QProcess (&pcs)[2], const QString& program, const std::function<QStringList(int)>& args,
                        const QString& start)
{
    for (int i = 0; i < 2; ++i) {
        pcs[i].setProcessChannelMode(QProcess::SeparateChannels);
        pcs[i].start(program, args(i));
        ASSERT_TRUE(pcs[i].waitForStarted(10000));
    }
    for (QProcess& pc : pcs) {
        while (!pc.canReadLine() && pc.state() == QProcess::Running)
            pc.waitForReadyRead(10000);
        ASSERT_EQ(pc.readLine().trimmed(), "ready") << pc.readAllStandardError().toStdString();
    }
    QFile go(start);
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
}
