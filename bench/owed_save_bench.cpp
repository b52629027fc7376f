#include "BenchDb.h"
// What a save's room check costs while the kept sums owe a comparison, with
// nothing running beside it: a 20-line sales statement saved on start_bench's
// book with nothing owed, then with one kind owed at a time (its room check
// adds up the rows of the keys the save wrote), then with every kind owed,
// as at the comparison's first second. Medians of alternating rounds, each
// save on keys of its own.
//   owed_save_bench FOLDER [SAVES]   (FOLDER: a copy of a book start_bench filled)
#include "PlainSale.h"
#include "books/KeptTotals.h"
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "data/EngineCache.h"
#include "data/Query.h"
#include "documents/SaleStatementStore.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace {

double timedSave(const QSqlDatabase& db, const SaleStatement& base, int n)
{
    return PlainSale::storeSaveMillis(db, PlainSale::spread(base, n));
}

// Only `kind` owed (every kind when null), as the database tells every PC.
void owe(const QSqlDatabase& db, const KeptTotals::Kind* kind)
{
    TotalsFolder::waitForFolds();
    Transaction tx(db);
    for (const KeptTotals::Kind* k : KeptTotals::kinds())
        KeptTotals::passed(tx, *k);
    if (kind) {
        Query q(db, QStringLiteral("insert into KeptSumsOwed (kso_kind) values (:k)"));
        q.param(QStringLiteral("k"), kind->name);
        q.exec();
    }
    tx.commit();
}

}

int main(int argc, char** argv)
{
    BenchDb::preferOffscreen();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "owed_save_bench FOLDER [SAVES]\n");
        return 2;
    }
    EngineCache::setPages(BenchDb::cacheSizes().front());
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int saves = argc > 2 ? std::max(1, atoi(argv[2])) : 6;
    TfrmDM1 dm;
    if (!BenchDb::connect(dm, folder, true))
        return 1;
    const QSqlDatabase db = dm.main();
    const SaleStatement base = PlainSale::statement(6);
    int n = 1000 + static_cast<int>(QDateTime::currentSecsSinceEpoch() % 5000) * 7;
    owe(db, nullptr);
    timedSave(db, base, n++);   // the first save of a run reads its statements in

    // Rounds of each case in turn, so that a machine busier at one moment
    // than another weighs on every case alike.
    std::vector<const KeptTotals::Kind*> cases{nullptr};
    for (const KeptTotals::Kind* k : KeptTotals::kinds())
        cases.push_back(k);
    cases.push_back(nullptr);   // every kind owed
    std::vector<std::vector<double>> ms(cases.size());
    for (int round = 0; round < saves; ++round)
        for (size_t c = 0; c < cases.size(); ++c) {
            if (c + 1 == cases.size()) {
                Transaction tx(db);
                KeptTotals::oweAll(tx);
                tx.commit();
            } else {
                owe(db, cases[c]);
            }
            ms[c].push_back(timedSave(db, base, n++));
        }
    owe(db, nullptr);
    std::printf("a 20-line sales statement, median of %d saves (%s)\n", saves, qPrintable(BenchDb::load()));
    const double normal = median(ms.front());
    std::printf("  %-40s %8.1f ms\n", "nothing owed", normal);
    for (size_t c = 1; c + 1 < cases.size(); ++c)
        std::printf("  %-40s %8.1f ms  %.2fx\n", qPrintable(QStringLiteral("owed: ") + cases[c]->name),
                    median(ms[c]), median(ms[c]) / normal);
    std::printf("  %-40s %8.1f ms  %.2fx\n", "every kind owed", median(ms.back()), median(ms.back()) / normal);
    TotalsFolder::waitForFolds();
    dm.disconnectAll();
    return 0;
}
