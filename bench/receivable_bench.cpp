/*
 * Builds a throwaway database, fills the money book once, folds its monthly sums and then times
 * three report reads through ReceivableBook. Next to each of them a plain SQL read of the same
 * table is timed as the floor to compare with. The order in main matters: fill, fold, switch to
 * the program's settings, and then measure, so the cost of building the data stays out of the
 * figures. The timed blocks share one connection and read to the last row, so fetching is part of
 * the time.
 */
#include "BenchDb.h"
// The receivable reports at 1,000,000 money-book rows: every customer's sums for
// a year as the period summary asks them (from the monthly sums), and one customer's ledger for a year,
// each next to the plain statement measured in the same run.
//   receivable_bench [runs per figure]
#include "books/CollectBook.h"
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "reports/ReceivableBook.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Both ends are inclusive. Dates are kept as yyyy-mm-dd text, which sorts in calendar order, so
// the plain statements can compare them as strings.
const QString kFrom = QStringLiteral("2023-01-01");
const QString kTo = QStringLiteral("2023-12-31");
// Has to match the key the fill builds, 'C' and five digits. With 5,000 customers in turn, a
// million rows give this one 200.
const QString kCustomer = QStringLiteral("C00042");

// A failed statement ends the process, so no time is printed for a book that was not filled.
void run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// 5,000 customers over five years, every kind of row, with departments and employees.
void fillBook(const QSqlDatabase& db, int rows)
{
    // One transaction holds the whole fill, and the loop runs inside the server, so a million rows
    // need one round trip instead of a million.
    Transaction tx(db);
    // The values derive from i, so repeated fills are identical. For i = 42, mod 5 is 2: a CBC row
    // with cb_io '2', customer C00042, date 2020-02-12, cb_total 4200 and null ts_ columns. The
    // 1827 days run from 2020-01-01 to 2024-12-31.
    run(db, QStringLiteral(
                "execute block as declare i integer = 0; declare o varchar(3); begin"
                " while (i < %1) do begin"
                "  o = decode(mod(:i, 5), 0, 'TRS', 1, 'TRS', 2, 'CBC', 3, 'TRP', 'CBP');"
                "  insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, emo_pk, emo_name,"
                "                           emp_pk, emp_name, ts_total, ts_supply, ts_tax, ts_discount,"
                "                           cb_total, cb_cash, cb_card, cb_draft, cb_discount)"
                "  values ('1' || lpad(:i, 16, '0'),"
                "          cast(dateadd(mod(:i, 1827) day to date '2020-01-01') as varchar(10)),"
                "          iif(:o in ('TRP', 'CBP'), '1', '2'), :o, 'C' || lpad(mod(:i, 5000), 5, '0'), '거래처',"
                "          'D' || mod(:i, 7), '부서', 'E' || mod(:i, 40), '사원',"
                "          iif(:o in ('TRS', 'TRP'), mod(:i, 997) * 110, null), iif(:o in ('TRS', 'TRP'), mod(:i, 997) * 100, null),"
                "          iif(:o in ('TRS', 'TRP'), mod(:i, 997) * 10, null), iif(:o in ('TRS', 'TRP'), 0, null),"
                "          iif(:o in ('CBC', 'CBP'), mod(:i, 991) * 100, null), iif(:o in ('CBC', 'CBP'), mod(:i, 991) * 100, null),"
                "          iif(:o in ('CBC', 'CBP'), 0, null), iif(:o in ('CBC', 'CBP'), 0, null), iif(:o in ('CBC', 'CBP'), 0, null));"
                "  i = i + 1;"
                " end end")
                .arg(rows));
    tx.commit();
}

// Opens the query and walks it to the end, because a time taken after open alone could leave out
// the fetching. Returns the row count, 0 for an empty result.
int readQuery(Query& q)
{
    q.open();
    int n = 0;
    for (; !q.eof(); q.next())
        ++n;
    return n;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number becomes 0 through atoi and is raised to 1, so there is at least
    // one run to take the best of.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first and the database object is gone before the
    // folder is removed.
    auto dm = std::make_unique<TfrmDM1>();
    if (!BenchDb::openForFilling(*dm, dir.path()))
        return 1;
    const QSqlDatabase db = dm->main();
    fillBook(db, 1000000);
    TotalsFolder::fold(db, CollectBook::keptSums());
    // Measured with the program's own settings; the fill alone runs tuned.
    if (!BenchDb::useProgramSettings(*dm, dir.path()))
        return 1;
    std::printf("%s; %s\n", qPrintable(BenchDb::engineSettings(db)), qPrintable(BenchDb::load()));

    std::printf("receivable_bench: 1,000,000 money-book rows, best of %d runs, milliseconds\n", runs);
    int rows = 0;
    const double summary = bestMillis(runs, [&] {
        // The query is built inside the timed block, so each run also pays for composing and
        // opening it.
        Query q(db);
        ReceivableBook::perCustomer(q, ReceivableBook::Side::Receivable, kFrom, kTo);
        rows = readQuery(q);
    });
    // The floor: the same sums straight from the period's rows.
    const auto plainSums = [&](const QString& from, const QString& to) {
        QSqlQuery q(db);
        // Set before prepare, since it has no effect on a query already run. The rows are read
        // once in order, so Qt need not keep them for going back.
        q.setForwardOnly(true);
        // Of these three origins the fill writes TRS and CBC. The sums skip nulls, so the ts_
        // columns come from the TRS rows and the cb_ columns from the CBC rows.
        q.prepare(QStringLiteral("select cust_pk, cust_name, sum(ts_total), sum(ts_supply), sum(ts_tax), sum(ts_discount),"
                                 " sum(cb_total), sum(cb_cash), sum(cb_card), sum(cb_draft), sum(cb_discount) from CollectBook"
                                 " where cb_origin in ('TRS', 'CBC', 'CBI') and cb_date >= ? and cb_date <= ?"
                                 " group by cust_pk, cust_name"));
        q.addBindValue(from);
        q.addBindValue(to);
        q.exec();
        BenchDb::readAll(q);
    };
    const double plain = bestMillis(runs, [&] { plainSums(kFrom, kTo); });
    BenchDb::printBeside(QStringLiteral("receivables of every customer for a year"), summary, plain,
                         QStringLiteral("plain aggregate of the period's rows; %1 customers").arg(rows));
    // A period of broken months reads its first and last days from the rows.
    const double broken = bestMillis(runs, [&] {
        Query q(db);
        ReceivableBook::perCustomer(q, ReceivableBook::Side::Receivable, QStringLiteral("2023-01-15"),
                                    QStringLiteral("2023-12-14"));
        readQuery(q);
    });
    const double brokenPlain = bestMillis(runs, [&] { plainSums(QStringLiteral("2023-01-15"), QStringLiteral("2023-12-14")); });
    BenchDb::printBeside(QStringLiteral("the same from the 15th to the 14th"), broken, brokenPlain,
                         QStringLiteral("plain aggregate of the period's rows"));

    const double ledger = bestMillis(runs, [&] {
        // The four calls together make up one ledger: the carried-in sum, the book sums, the lines
        // and the collections. The sums are thrown away, as just the time is wanted.
        ReceivableBook::LedgerSums s;
        s.carried = ReceivableBook::carriedIn(db, kCustomer, kFrom, kTo);
        ReceivableBook::ledgerBookSums(db, kCustomer, kFrom, kTo, s);
        Query lines(db);
        ReceivableBook::ledgerLines(lines, kCustomer, kFrom, kTo);
        readQuery(lines);
        Query money(db);
        ReceivableBook::ledgerCollections(money, kCustomer, kFrom, kTo);
        readQuery(money);
    });
    // The floor: the carried-in sum and the year's money-book rows of the customer read plainly.
    const double ledgerPlain = bestMillis(runs, [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Strictly before kFrom, while the next statement starts at kFrom itself, so a row dated
        // 2023-01-01 is read once and not in both.
        q.prepare(QStringLiteral("select sum(ts_total), sum(cb_total) from CollectBook where cust_pk = ? and cb_date < ?"));
        q.addBindValue(kCustomer);
        q.addBindValue(kFrom);
        q.exec();
        BenchDb::readAll(q);
        QSqlQuery rows(db);
        rows.setForwardOnly(true);
        rows.prepare(QStringLiteral("select * from CollectBook where cust_pk = ? and cb_date >= ? and cb_date <= ? order by cb_date"));
        rows.addBindValue(kCustomer);
        rows.addBindValue(kFrom);
        rows.addBindValue(kTo);
        rows.exec();
        BenchDb::readAll(rows);
    });
    BenchDb::printBeside(QStringLiteral("one customer's ledger for a year"), ledger, ledgerPlain,
                         QStringLiteral("plain carried-in sum + the year's rows read"));
    return 0;
}
