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

// Waits for both children to end well; how many of them began their output
// with `word` (a save that stored, say).
inline int finishedSaying(QProcess (&pcs)[2], const char* word)
{
    int said = 0;
    for (QProcess& pc : pcs) {
        EXPECT_TRUE(pc.waitForFinished(120000));
        EXPECT_EQ(pc.exitCode(), 0) << pc.readAllStandardError().toStdString();
        if (QString::fromUtf8(pc.readAllStandardOutput()).trimmed().startsWith(QLatin1String(word)))
            ++said;
    }
    return said;
}
