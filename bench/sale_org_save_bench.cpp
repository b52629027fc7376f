#include "BenchDb.h"
#include "PlainSale.h"
// What keeping the monthly sums per department and employee adds to a save: the
// 20-line sales statement saved through the statement store with the sums'
// trigger active and inactive, in alternating rounds of the same run, each
// beside the same rows written plainly (the floor, the same triggers).
//   sale_org_save_bench [saves per round] [rounds]
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementStock.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

void setTrigger(const QSqlDatabase& db, bool active)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("alter trigger transsale2_org_totals %1").arg(active ? "active" : "inactive"))) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int saves = argc > 1 ? std::max(5, atoi(argv[1])) : 40;
    const int rounds = argc > 2 ? std::max(2, atoi(argv[2])) : 6;

    QTemporaryDir dir;
    TfrmDM1 dm;
    // Nothing is filled: measured with the program's own settings from the start.
    if (!BenchDb::open(dm, dir.path()))
        return 1;
    const QSqlDatabase db = dm.main();
    std::printf("%s\n", qPrintable(BenchDb::engineSettings(db)));
    const SaleStatement base = PlainSale::statement(4);
    int plainKey = 0;
    std::vector<double> store[2], fold[2], plain[2];
    std::printf("sale_org_save_bench: 20-line statement, %d rounds of %d saves, trigger on and off in turn,"
                " medians in microseconds\n",
                rounds, saves);
    std::printf("  %-8s %-9s %8s %8s %8s   %s\n", "round", "trigger", "save", "fold", "floor", "machine");
    for (int r = 0; r < rounds; ++r) {
        const bool on = r % 2 == 0;
        setTrigger(db, on);
        const BenchDb::SaveFigures f = BenchDb::measureSaves(
            saves,
            [&] {
                SaleStatement s = base;
                if (SaleStatementStore::save(db, s, stockBookWriter()).outcome != SaleStatementStore::Outcome::Saved)
                    std::exit(1);
            },
            [&] { PlainSale::plainSave(db, base, QStringLiteral("9%1").arg(++plainKey, 16, 10, QLatin1Char('0'))); });
        store[on].push_back(f.store);
        fold[on].push_back(f.fold);
        plain[on].push_back(f.plain);
        std::printf("  %-8d %-9s %8.0f %8.0f %8.0f   %s\n", r + 1, on ? "on" : "off", f.store, f.fold, f.plain,
                    qPrintable(BenchDb::load()));
        std::fflush(stdout);
    }
    setTrigger(db, true);
    const double sOn = median(store[1]), sOff = median(store[0]);
    const double pOn = median(plain[1]), pOff = median(plain[0]);
    std::printf("  median of the rounds: save %.0f on / %.0f off (+%.0f us, %+.1f%%); floor %.0f on / %.0f off"
                " (+%.0f us, %+.1f%%); fold %.0f on / %.0f off; the save %.2fx its floor (on), %.2fx (off)\n",
                sOn, sOff, sOn - sOff, 100.0 * (sOn - sOff) / sOff, pOn, pOff, pOn - pOff, 100.0 * (pOn - pOff) / pOff,
                median(fold[1]), median(fold[0]), sOn / pOn, sOff / pOff);
    return 0;
}
