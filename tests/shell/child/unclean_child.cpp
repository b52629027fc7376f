// The program on the main PC as far as the kill test needs it: opens the
// database, notes that it works on it as the sign-in does, and saves stock
// adjustment batches until it is killed.
//   unclean_child <program folder> <seed>
// Prints "ready" once connected, "begin adjust - -" before every save and
// "done adjust KEY -" once it committed.
#include "ChildConnect.h"

#include "books/StockBook.h"
#include "data/DM1.h"
#include "data/Keys.h"
#include "data/Query.h"
#include "platform/AppPaths.h"
#include "shell/Backup.h"
#include "setup/CleanEnd.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    TfrmDM1::setForceEmbedded(true);
    TfrmDM1 dm;
    if (!openFolderWhenFree(dm, folder))
        return 1;
    const UserLogContext who{QString(), QStringLiteral("client1"), true, {}, {}};
    SilentReport report;
    BookGate::Findings findings;
    if (CleanEnd::beforeWrites(dm.main(), Backup::databaseFile(), who, report, findings) != CleanEnd::Go::On)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    QRandomGenerator rnd(static_cast<quint32>(atoi(argv[2])));
    for (int n = 0;; ++n) {
        std::vector<StockRow> rows;
        for (int i = 0, count = 1 + rnd.bounded(20); i < count; ++i) {
            StockRow row;
            row.date = QStringLiteral("2024-03-%1").arg(1 + rnd.bounded(28), 2, 10, QLatin1Char('0'));
            row.pdPk = QStringLiteral("P%1").arg(rnd.bounded(30));
            row.name = QStringLiteral("상품 ") + row.pdPk;
            row.memo = QStringLiteral("조정 %1").arg(n);
            row.qty = Money::fromWon(1 + rnd.bounded(20));
            rows.push_back(row);
        }
        std::printf("begin adjust - -\n");
        std::fflush(stdout);
        Transaction tx(dm.main());
        const QString key = StockBook::newBatch(tx, Keys::timeKey());
        for (StockRow& row : rows)
            row.key = key;
        StockBook::insertRows(tx, StockKind::Adjustment, rows);
        tx.commit();
        std::printf("done adjust %s -\n", qPrintable(key));
        std::fflush(stdout);
    }
}
