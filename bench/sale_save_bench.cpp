/*
 * Times saving one sales statement against inserting its rows plainly, first in small books and
 * then in large ones, to show how the cost grows with the data. The first 10,000 rows are filled
 * and measured, then the rest is appended with the indexes off, and the large figure is taken
 * after they are rebuilt. When the folder holds the marker of an earlier complete fill, filling
 * and the small figure are skipped. A failed statement or save ends the process, so no figure is
 * built on it.
 */
#include "BenchDb.h"
#include "PlainSale.h"
// The save of a 20-line sales statement through the statement store next to the
// same rows inserted as plain SQL in one transaction, with 10,000 and with
// 1,000,000 rows already in the books.
//   sale_save_bench [saves per figure] [rows of the large book]     (30, 1,000,000)
// QVL_BENCH_DIR=folder keeps the filled database there; a later run measures the
// large book only.
#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementStock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

void run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// Rows [from, to) of every book, each in one server-side loop: money book, stock
// book, statement lines (20 to a header) and the price log, 5,000 customers and
// 2,000 products over five years.
void fillBooks(const QSqlDatabase& db, int from, int to)
{
    // The bounds are filled in here, before the pieces are joined. Below, arg binds to the middle
    // literal alone, so its own %1 and %2 cannot mix with these.
    const QString head = QStringLiteral("execute block as declare i integer = %1; begin while (i < %2) do begin ")
                             .arg(from)
                             .arg(to);
    const QString tail = QStringLiteral(" i = i + 1; end end");
    // Integer division by 20 gives the statement number, so 20 neighbouring rows share date, key
    // and customer. Row 10000 belongs to statement 500: date 2021-05-15, customer C00500, and a
    // key of '1' followed by 500 padded to 16 digits.
    const QString date = QStringLiteral("cast(dateadd(mod(:i / 20, 1827) day to date '2020-01-01') as varchar(10))");
    const QString key = QStringLiteral("'1' || lpad(:i / 20, 16, '0')");
    const QString cust = QStringLiteral("'C' || lpad(mod(:i / 20, 5000), 5, '0')");
    // 7 and 2000 have no common factor, so 2,000 rows in a row touch each product once, and the
    // lines of one statement have different products.
    const QString prod = QStringLiteral("'P' || lpad(mod(:i * 7, 2000), 4, '0')");
    BenchDb::fillWithoutDeltas(db, [&] {
        // Unlike the other books, the key here comes from i itself, so each money-book row has its
        // own.
        run(db, head
                    + QStringLiteral("insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_total)"
                                     " values ('1' || lpad(:i, 16, '0'), %1, '2', 'TRS', %2, '거래처', mod(:i, 997) * 100);")
                          .arg(date, cust)
                    + tail);
        // Both iif calls test the same condition and must stay in step: every third row is '1'
        // with TRP, the others '2' with TRS.
        run(db, head
                    + QStringLiteral("insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, pd_price, sb_origin)"
                                     " values (%1, %2, iif(mod(:i, 3) = 0, '1', '2'), %3, mod(:i, 9) + 1, 1000,"
                                     " iif(mod(:i, 3) = 0, 'TRP', 'TRS'));")
                          .arg(key, date, prod)
                    + tail);
        // The condition covers just the first insert, the header; the line and the price log row
        // are written for every i. So a range has to start at a multiple of 20, as 0 and 10000 do,
        // or its first lines would have no header.
        run(db, head
                    + QStringLiteral("if (mod(:i, 20) = 0) then insert into TransSale1 (ts_pk, ts_date, cust_pk, cust_name,"
                                     " ts_total, ts_line) values (%1, %2, %3, '거래처', 20000, 20);"
                                     " insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_qty, pd_price, pd_supply,"
                                     " pd_tax, pd_sum, cust_pk) values (%1, lpad(mod(:i, 20), 3, '0'), %2, %4, 1, '1,000',"
                                     " 1000, 100, 1100, %3);"
                                     " insert into CPO_Log (ts_pk, cp_date, cust_pk, pd_pk, pd_code, cp_price, pd_vat)"
                                     " values (%1, %2, %3, %4, 'A', '1,000', '');")
                          .arg(key, date, cust, prod)
                    + tail);
    });
}

// The books' own indexes off while the large fill runs, rebuilt in one sort each
// afterwards, which is quicker than keeping them up row by row.
void setIndexes(const QSqlDatabase& db, bool active)
{
    // The names are gathered first and the query is gone at the end of the inner block, so no
    // cursor is open on the system table while the indexes are altered.
    QStringList names;
    {
        QSqlQuery q(db);
        // Stored names are upper case and padded with blanks, hence the capitals and the trim.
        // Indexes without the IX_ prefix stay active during the fill.
        q.prepare(QStringLiteral("select trim(rdb$index_name) from rdb$indices where rdb$index_name starting with 'IX_'"
                                 " and trim(rdb$relation_name) in ('COLLECTBOOK', 'STOCKBOOK', 'TRANSSALE1', 'TRANSSALE2',"
                                 " 'CPO_LOG')"));
        q.exec();
        while (q.next())
            names << q.value(0).toString();
    }
    for (const QString& n : names)
        run(db, QStringLiteral("alter index %1 %2").arg(n, active ? QStringLiteral("active") : QStringLiteral("inactive")));
}

// Runs both ways of saving against the books as they stand. The rows argument is a label for the
// output and does not affect the number of rows.
BenchDb::SaveFigures measure(TfrmDM1& dm, const QString& folder, int saves, const char* rows)
{
    const SaleStatement base = PlainSale::statement(4);
    return BenchDb::measureSavesAsProgram(
        dm, folder, saves, 3, rows,
        [&](const QSqlDatabase& db) {
            // Every save works on a fresh copy, so whatever the store writes into the statement
            // cannot reach the next save.
            SaleStatement s = base;
            const auto r = SaleStatementStore::save(db, s, stockBookWriter());
            // A refused save would look like a quick one, so it stops the run with its messages
            // instead of being counted.
            if (r.outcome != SaleStatementStore::Outcome::Saved) {
                std::fprintf(stderr, "save: %d %s\n", int(r.outcome), qPrintable(r.messages.join(QLatin1Char(' '))));
                std::exit(1);
            }
        },
        [&](const QSqlDatabase& db) { PlainSale::plainSave(db, base, BenchDb::nextTimeKey()); });
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int saves = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    // At least 20,000, because the large fill starts at row 10,000 and needs something to append;
    // an argument of 5000 is raised to 20000.
    const int bigRows = argc > 2 ? std::max(20000, atoi(argv[2])) : 1000000;
    // Kept in a variable because measure and printf take its raw pointer, which has to outlive the
    // calls. The English locale gives 1,000,000 whatever the machine is set to.
    const QByteArray bigLabel = QLocale(QLocale::English).toString(bigRows).toLatin1();

    QTemporaryDir tmp;
    const QString kept = qEnvironmentVariable("QVL_BENCH_DIR");
    // An unset or empty variable falls back to the temporary folder, which has no marker and so
    // leads to a full fill.
    const QString folder = kept.isEmpty() ? tmp.path() : kept;
    QDir().mkpath(folder);
    // The row count is part of the name, so a folder filled for another size does not pass as
    // filled for this one.
    const QString marker = QDir(folder).filePath(QStringLiteral("filled-%1").arg(bigRows));
    auto dm = std::make_unique<TfrmDM1>();
    if (!BenchDb::openForFilling(*dm, folder))
        return 1;

    std::printf("sale_save_bench: 20-line statement, median of %d saves in each of 3 rounds, microseconds per save\n", saves);
    BenchDb::printSaveHeader();
    BenchDb::SaveFigures small;
    double fillSeconds = 0;
    if (!QFile::exists(marker)) {
        fillBooks(dm->main(), 0, 10000);
        small = measure(*dm, folder, saves, "10,000");
        // Covers switching the indexes off, the fill and the rebuild, but not the first 10,000
        // rows or the small measurement.
        QElapsedTimer fill;
        fill.start();
        setIndexes(dm->main(), false);
        fillBooks(dm->main(), 10000, bigRows);
        // Must come before the large measurement, which would otherwise time saves into books
        // without these indexes.
        setIndexes(dm->main(), true);
        fillSeconds = fill.elapsed() / 1000.0;
        // Written last, after fill and rebuild, so its existence means both were completed. The
        // file is empty; just its name counts.
        if (!kept.isEmpty())
            QFile(marker).open(QIODevice::WriteOnly);
    } else {
        std::printf("  the books of %s rows kept in %s\n", bigLabel.constData(), qPrintable(folder));
        const QStringList applied = BenchDb::bringForward(dm->main());
        if (!applied.isEmpty())
            std::printf("  steps %s\n", qPrintable(applied.join(QStringLiteral(", "))));
    }
    const BenchDb::SaveFigures big = measure(*dm, folder, saves, bigLabel.constData());
    // The folds' first statements, each answered by an index.
    for (const char* sql : {"select max(cbt_id) from CollectTotal", "select max(sbt_id) from StockTotal",
                            "select max(lmt_id) from LineMonthDelta"})
        std::printf("  plan of %-36s %s\n", sql, qPrintable(BenchDb::planOf(dm->main(), QLatin1String(sql))));
    // Stays 0 when the books were kept from before. There is no small figure to compare with then,
    // so the growth is left out.
    if (fillSeconds > 0) {
        BenchDb::printSaveGrowth(small, big);
        std::printf("  (%d rows appended to each book, indexes rebuilt, in %.1f s)\n", bigRows - 10000, fillSeconds);
    }
    return 0;
}
