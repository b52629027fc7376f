// Another PC saving new documents of every kind through the Firebird server on
// this PC and folding its sums after each save, while the main PC compares the
// kept sums with the rows:
//   sums_writer_child <program folder> <rounds> <start file>
// Prints "ready", waits for the start file, then "new KIND MARK" for each
// document stored and "error KIND TEXT" for anything that escaped a store.
#include "ChildConnect.h"
#include "DocumentKinds.h"

#include "books/TotalsFolder.h"
#include "data/DM1.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

namespace {
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: sums_writer_child <program folder> <rounds> <start file>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int rounds = atoi(argv[2]);
    TfrmDM1 dm;
    if (!connectThroughServer(dm, folder))
        return 1;
    const QSqlDatabase db = dm.main();
    say(QStringLiteral("ready"));
    const QString start = QString::fromLocal8Bit(argv[3]);
    while (!QFileInfo::exists(start))
        QThread::usleep(200);

    const std::vector<DocumentKinds::Kind> kinds = DocumentKinds::all();
    for (int n = 0; n < rounds; ++n)
        for (int k = 0; k < int(kinds.size()); ++k) {
            const QString mark = QStringLiteral("w%1-%2").arg(k).arg(n);
            try {
                kinds[size_t(k)].create(db, mark);
                say(QStringLiteral("new %1 %2").arg(k).arg(mark));
                // Folded at once, on this connection: the fold meets the main PC's remake.
                TotalsFolder::foldNoted();
            } catch (const std::exception& e) {
                say(QStringLiteral("error %1 %2").arg(k).arg(QString::fromUtf8(e.what()).simplified()));
            }
        }
    return 0;
}
