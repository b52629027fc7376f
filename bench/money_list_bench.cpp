/*
 * Fills a temporary book once, then times each listing twice in a round: first the list's
 * statement through a bare query, then the screen from the click on its date button. Both sides
 * read the same rows in the same process, so the ratio of their medians is what the screen itself
 * adds. The balances come last, because they add money-book rows that the list's figures must not
 * include. A failed statement in the fill or in the plain inserts ends the process, since a time
 * over a half-built book would mean nothing.
 */
#include "BenchDb.h"
// The collection list over a money book of 1,000,000 rows (every kind, five
// years, 5,000 customers): the first rows of one month, and of one year, on
// the screen, next to the list's own statement read whole in plain SQL; then
// 10,000 initial balances saved by the screen's store next to the same rows
// inserted by one plain prepared statement.
//   money_list_bench [rows]     (1,000,000 by default)
#include "data/DM1.h"
#include "data/Query.h"
#include "money/Collect.h"
#include "money/InitialBalances.h"
#include "money/MoneyList.h"
#include "ui/MaskEdit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

const int kRuns = 3;
// Also the number of customers that fill() stores, so each balance line names a customer that
// exists.
const int kBalances = 10000;

void run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// The loop runs inside the server, without a round trip per row. Row 7, for example: mod 5 is 2,
// so its origin is 'CBC' and cb_io '2', the date is 2020-01-08, the customer C00008, cb_total and
// cb_cash are 700 and ts_total stays null. The 1,827 days run from 2020-01-01 to 2024-12-31, and
// one row in five is a 'CBC' row.
void fill(const QSqlDatabase& db, int rows)
{
    Transaction tx(db);
    run(db, QStringLiteral(
                "execute block as declare i integer = 0; declare o varchar(3); begin"
                " while (i < %1) do begin"
                "  o = decode(mod(:i, 5), 0, 'TRS', 1, 'TRS', 2, 'CBC', 3, 'TRP', 'CBP');"
                "  insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_total, cb_total,"
                "                           cb_cash, cb_card, cb_draft, cb_discount, cb_memo, emo_name, emp_name)"
                "  values ('1' || lpad(:i, 16, '0'),"
                "          cast(dateadd(mod(:i, 1827) day to date '2020-01-01') as varchar(10)),"
                "          iif(:o in ('TRP', 'CBP'), '1', '2'), :o, 'C' || lpad(mod(:i, 5000) + 1, 5, '0'), '거래처',"
                "          iif(:o in ('TRS', 'TRP'), mod(:i, 997) * 100, null),"
                "          iif(:o in ('CBC', 'CBP'), mod(:i, 991) * 100, null),"
                "          iif(:o in ('CBC', 'CBP'), mod(:i, 991) * 100, null), 0, 0, 0, '메모', '영업부', '김일');"
                "  i = i + 1;"
                " end end")
                .arg(rows));
    // Customers C00001 to C10000. The money-book rows above use the first 5,000 of them, the
    // initial balances use them all.
    run(db, QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin"
                           " insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_enable)"
                           " values ('C' || lpad(:i, 5, '0'), 'C', '1', '거래처 ' || :i, 'T'); i = i + 1; end end")
                .arg(kBalances));
    tx.commit();
}

qint64 plainQuery(const QSqlDatabase& db, const QString& from, const QString& to, int* rows)
{
    // Only lends its SQL text. It is built before the clock starts, so the floor holds the
    // preparing, the running and the reading of the statement.
    Query built(db);
    MoneyList::byPeriod(built, MoneyStore::Kind::Collection, from, to);
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    // Has to be set before the statement runs; the rows then need not be kept for scrolling back,
    // which keeps the floor low.
    q.setForwardOnly(true);
    q.prepare(built.sql());
    // The values are bound by hand, so these names must stay those used in the text byPeriod
    // builds. The fill writes no 'CBI' row, so during the list's rounds the matches can only be
    // 'CBC' rows.
    q.bindValue(QStringLiteral(":cb_origin1"), QStringLiteral("CBC"));
    q.bindValue(QStringLiteral(":cb_origin2"), QStringLiteral("CBI"));
    q.bindValue(QStringLiteral(":cb_date1"), from);
    q.bindValue(QStringLiteral(":cb_date2"), to);
    if (!q.exec())
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    *rows = BenchDb::readAll(q);
    return t.elapsed();
}

// Milliseconds from the same click: `all` includes `first`, so the two must not be added up.
struct Timing {
    qint64 first = 0, all = 0;
    int rows = 0;
};
// Both dates are set before the clock starts, so only the search is timed. The caller keeps one
// window for all rounds, which leaves the cost of opening it out of the figures.
Timing listed(TfrmCollect* l, const QString& from, const QString& to)
{
    l->dpDate1->setMaskedText(from);
    l->dpDate2->setMaskedText(to);
    Timing r;
    QElapsedTimer t;
    t.start();
    l->sbDate->click();
    // Lets the pending paint events run, so that `first` ends with rows drawn and not just
    // fetched.
    QApplication::processEvents();
    r.first = t.elapsed();
    // The row count below is the whole result only after this; before it the model may hold just
    // the first part.
    readToEnd(l, TfrmCollect::PageDate);
    r.all = t.elapsed();
    r.rows = l->model(TfrmCollect::PageDate)->rowCount();
    return r;
}

// The same rows as the store writes, by one prepared insert in one transaction.
qint64 plainInserts(const QSqlDatabase& db, const QList<InitialBalances::Line>& lines)
{
    // The clock covers the delete, the inserts and the commit, so the cost of replacing the rows
    // of an earlier round counts as well.
    QElapsedTimer t;
    t.start();
    Transaction tx(db);
    // The keys below are the same in each round, so the 'CBI' rows left by the round before have
    // to go first.
    run(db, QStringLiteral("delete from CollectBook where cb_origin = 'CBI'"));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into CollectBook (cb_pk, cb_date, cb_io, cb_memo, cust_pk, cust_name, cb_total,"
                             " cb_origin) values (:k, '2024-01-01', '2', '초기이월', :c, :n, :t, 'CBI')"));
    for (int i = 0; i < lines.size(); ++i) {
        // A fixed front of ten digits and the line's number in seven: the first line gets
        // 20240101000000001. Seven digits are enough for 9,999,999 lines before the key would grow
        // longer.
        q.bindValue(QStringLiteral(":k"), QStringLiteral("2024010100%1").arg(i + 1, 7, 10, QLatin1Char('0')));
        q.bindValue(QStringLiteral(":c"), lines[i].custPk);
        q.bindValue(QStringLiteral(":n"), lines[i].custName);
        q.bindValue(QStringLiteral(":t"), lines[i].amount);
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
    }
    tx.commit();
    return t.elapsed();
}

}

int main(int argc, char** argv)
{
    // Comes before QApplication, which chooses its platform plugin while it is constructed.
    BenchDb::preferOffscreen();
    QApplication app(argc, argv);
    // A count below 1, or text that is no number, gives one row.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 1000000;

    // Declared before the data module, so it is destroyed after it and the folder outlives the
    // object that uses the database in it.
    QTemporaryDir dir;
    TfrmDM1 dm;
    if (!BenchDb::openForFilling(dm, dir.path()))
        return 1;
    QElapsedTimer t;
    t.start();
    fill(dm.main(), rows);
    std::printf("%d money-book rows stored in %lld ms\n", rows, t.elapsed());
    // Measured with the program's own settings; the fill alone runs tuned.
    if (!BenchDb::useProgramSettings(dm, dir.path()))
        return 1;
    std::printf("%s; %s\n\n", qPrintable(BenchDb::engineSettings(dm.main())), qPrintable(BenchDb::load()));

    auto* list = new TfrmCollect;
    list->resize(1060, 640);
    list->show();
    QApplication::processEvents();
    std::vector<qint64> monthFirst, monthAll, monthFloor, yearFirst, yearAll, yearFloor;
    Timing month, year;
    int monthRows = 0, yearRows = 0;
    for (int r = 0; r < kRuns; ++r) {
        // The plain read goes first in each round, so the screen then reads rows the floor has
        // just read. Month and year alternate, which spreads a busy moment of the machine over
        // both.
        monthFloor.push_back(plainQuery(dm.main(), "2022-03-01", "2022-03-31", &monthRows));
        month = listed(list, "2022-03-01", "2022-03-31");
        monthFirst.push_back(month.first);
        monthAll.push_back(month.all);
        yearFloor.push_back(plainQuery(dm.main(), "2022-01-01", "2022-12-31", &yearRows));
        year = listed(list, "2022-01-01", "2022-12-31");
        yearFirst.push_back(year.first);
        yearAll.push_back(year.all);
    }
    delete list;
    // A floor below one millisecond is stored as 0; the ratio is then shown as 0.00 in place of a
    // division by zero.
    const auto ratio = [](qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; };
    std::printf("median of %d runs, ms              first rows   all rows   plain SQL (floor, all rows)   all ÷ floor   (%s)\n",
                kRuns, qPrintable(BenchDb::load()));
    // Prints the row counts of both sides, the screen's first and the plain query's last. The
    // ratio compares like with like only when they agree.
    std::printf("one month (%6d rows)            %10lld %10lld   %10lld   %.2fx   (%d rows)\n", month.rows, median(monthFirst),
                median(monthAll), median(monthFloor), ratio(median(monthAll), median(monthFloor)), monthRows);
    std::printf("one year  (%6d rows)            %10lld %10lld   %10lld   %.2fx   (%d rows)\n\n", year.rows, median(yearFirst),
                median(yearAll), median(yearFloor), ratio(median(yearAll), median(yearFloor)), yearRows);

    // 10,000 initial balances: the store's batch against plain inserts.
    QList<InitialBalances::Line> lines;
    for (int i = 1; i <= kBalances; ++i)
        lines.push_back({QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("거래처 %1").arg(i), {},
                         {}, QStringLiteral("-%1").arg(i * 100)});
    std::vector<qint64> saved, plain;
    // The plain inserts go first, so each timed save meets a book that already holds the 10,000
    // 'CBI' rows they committed.
    for (int r = 0; r < kRuns; ++r) {
        plain.push_back(plainInserts(dm.main(), lines));
        QElapsedTimer s;
        s.start();
        InitialBalances::save(dm.main(), "2024-01-01", lines, "20240101120000");
        saved.push_back(s.elapsed());
    }
    std::printf("10,000 initial balances saved       %10lld ms   plain inserts %lld ms   (%.2fx)\n", median(saved),
                median(plain), double(median(saved)) / std::max<qint64>(1, median(plain)));
    return 0;
}
