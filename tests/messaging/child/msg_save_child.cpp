// Keeps the history of sent messages as the sending screen does, until killed.
//   msg_save_child <program folder> <seed>
// Prints "ready" once connected, then "begin save - -" before every save and
// "done save KEY -" once it committed.
#include "ChildConnect.h"

#include "data/DM1.h"
#include "data/Keys.h"
#include "messaging/SendMsgStore.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

// Saves messages of random size in a loop meant to be ended from outside; a last line of "begin"
// without its "done" means the kill came before that save was reported. Exit codes mark the other
// endings: 2 for missing arguments, 1 when the folder could not be opened, 3 when two minutes
// passed without a kill.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: msg_save_child <program folder> <seed>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    TfrmDM1::setForceEmbedded(true);
    TfrmDM1 dm;
    if (!openFolderWhenFree(dm, folder))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    // The same seed repeats the sequence of dates and recipient counts.
    QRandomGenerator rnd(static_cast<quint32>(atoi(argv[2])));
    QElapsedTimer alive;
    alive.start();
    while (alive.elapsed() < 120000) {
        MsgSend send;
        send.key = Keys::timeKey();
        send.user = QStringLiteral("admin");
        // bounded(3) gives 0 to 2, so the dates run from 2024-04-01 to 2024-04-03.
        send.date = QStringLiteral("2024-04-0%1").arg(1 + rnd.bounded(3));
        send.time = QStringLiteral("10:00:00");
        send.kind = QStringLiteral("SMS");
        send.message = QStringLiteral("안내 문자");
        send.sender = QStringLiteral("0212345678");
        const int n = 1 + rnd.bounded(40);
        for (int i = 1; i <= n; ++i)
            send.accepted.push_back(MsgRecipient{i, QStringLiteral("가나상사"), QStringLiteral("수신자 %1").arg(i),
                                                 QStringLiteral("010-1234-%1").arg(i, 4, 10, QLatin1Char('0'))});
        std::printf("begin save - -\n");
        // Piped output is buffered, and a killed process loses what it has not flushed.
        std::fflush(stdout);
        SendMsgStore::save(dm.main(), send);
        std::printf("done save %s -\n", qPrintable(send.key));
        std::fflush(stdout);
    }
    return 3;
}
