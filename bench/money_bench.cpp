/*
 * Fills a temporary Firebird database and times two of the program's lookups at growing table
 * sizes, each against plain SQL. Each fill is a single server-side block in its own transaction,
 * made under the fill settings, and the program's settings are put back before anything is timed.
 * The measured customer's rows go in first and stay the same while the book grows around them, so
 * a change in time comes from the book's size. The timing helpers fill a Figures, which is then
 * printed as one row. The database module is destroyed before isql opens the same file for the
 * plans.
 */
#include "BenchDb.h"
// One customer's previous balance with 10,000 and 1,000,000 rows in the money
// book, and the last price of a product with 1,000,000 rows in the price log,
// each next to the same answer asked in plain SQL, and the plans Firebird picks.
//   money_bench [calls per figure]
#include "data/DM1.h"
#include "data/Query.h"
#include "books/CollectBook.h"
#include "documents/PriceProposal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The customer measured: the same 300 rows at every book size.
const char* const kCustomer = "C00000";
// Dates are stored as year-month-day text, so comparing them as strings follows the calendar. The
// customer's rows fall every 6 days: i = 273 gives 2024-06-26, the last one inside this date, and
// i = 274 to 299 lie after it.
const char* const kDate = "2024-06-30";
// Seventeen characters, like the generated keys, so text comparison lines up digit by digit. The
// customer's keys begin 2000 and the general ones begin with 1, so both sort below this one.
const char* const kKey = "20240630120000000";
const char* const kProduct = "P0042";

// Ends the whole process on an SQL error, so no figure is taken from a table that was only partly
// filled.
void run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// Appends rows [from, to) of the generated book in one server-side loop: 5,000
// customers over five years, every kind of row.
void fillBook(const QSqlDatabase& db, int from, int to)
{
    Transaction tx(db);
    // Row i = 7 shows the pattern: 7 mod 5 = 2 gives CBC, so cb_io is '2', the customer is C00008,
    // the date 2020-01-08, cb_total 700 and ts_total null. The + 1 makes customers run from C00001
    // to C05000, which keeps C00000 out of these rows. The key is built from i, so successive
    // calls must use ranges that don't overlap.
    run(db, QStringLiteral(
                "execute block as declare i integer = %1; declare o varchar(3); begin"
                " while (i < %2) do begin"
                "  o = decode(mod(:i, 5), 0, 'TRS', 1, 'TRS', 2, 'CBC', 3, 'TRP', 'CBP');"
                "  insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_total, cb_total)"
                "  values ('1' || lpad(:i, 16, '0'),"
                "          cast(dateadd(mod(:i, 1827) day to date '2020-01-01') as varchar(10)),"
                "          iif(:o in ('TRP', 'CBP'), '1', '2'), :o, 'C' || lpad(mod(:i, 5000) + 1, 5, '0'), '거래처',"
                "          iif(:o in ('TRS', 'TRP'), mod(:i, 997) * 100, null),"
                "          iif(:o in ('CBC', 'CBP'), mod(:i, 991) * 100, null));"
                "  i = i + 1;"
                " end end")
                .arg(from)
                .arg(to));
    tx.commit();
}

// The measured customer's own rows: statements and collections over the years.
void fillCustomer(const QSqlDatabase& db)
{
    Transaction tx(db);
    // The leading '2' keeps these keys apart from the general rows, which start with '1'. Every
    // third row is a collection of 5000 and the others are statements of 11000. Up to kDate that
    // makes 92 collections and 182 statements, or 460,000 and 2,002,000.
    run(db, QStringLiteral(
                "execute block as declare i integer = 0; begin"
                " while (i < 300) do begin"
                "  insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_total, cb_total)"
                "  values ('2' || lpad(:i, 16, '0'),"
                "          cast(dateadd(:i * 6 day to date '2020-01-01') as varchar(10)), '2',"
                "          iif(mod(:i, 3) = 0, 'CBC', 'TRS'), '%1', '거래처',"
                "          iif(mod(:i, 3) = 0, null, 11000), iif(mod(:i, 3) = 0, 5000, null));"
                "  i = i + 1;"
                " end end")
                .arg(QLatin1String(kCustomer)));
    tx.commit();
}

// 2,000 customers × 500 products, five years of prices.
void fillPriceLog(const QSqlDatabase& db, int rows)
{
    Transaction tx(db);
    // With 1,000,000 rows each pair of customer and product occurs exactly once, since the product
    // moves on after every 2,000 customers. C00042 with P0042 is row 42 + 42 * 2000 = 84042, whose
    // price is 84042 mod 89 + 10 = 36, stored as the text 36,000.
    run(db, QStringLiteral(
                "execute block as declare i integer = 0; begin"
                " while (i < %1) do begin"
                "  insert into CPO_Log (ts_pk, cp_date, cust_pk, pd_pk, pd_code, cp_price, pd_vat)"
                "  values ('3' || lpad(:i, 16, '0'),"
                "          cast(dateadd(mod(:i * 7, 1827) day to date '2020-01-01') as varchar(10)),"
                "          'C' || lpad(mod(:i, 2000), 5, '0'), 'P' || lpad(mod(:i / 2000, 500), 4, '0'), 'A',"
                "          (mod(:i, 89) + 10) || ',000', '');"
                "  i = i + 1;"
                " end end")
                .arg(rows));
    tx.commit();
}

// Times are medians in microseconds per call; answer keeps the text from the last timed call, so
// the printed row also shows what was found.
struct Figures {
    double unit = 0, floor = 0, preparedOnce = 0;
    QString answer;
};

// The floor: a plain statement with two bound values, prepared for every call as
// the program's queries are, and prepared once.
void floors(const QSqlDatabase& db, int calls, const QString& sql, const QString& a, const QString& b, Figures& f)
{
    // The query object is created inside the timed call, so preparing and releasing the statement
    // count towards this figure.
    f.floor = medianMicros(calls, [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        q.addBindValue(a);
        q.addBindValue(b);
        q.exec();
        q.next();
    });
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.addBindValue(a);
    q.addBindValue(b);
    f.preparedOnce = medianMicros(calls, [&] {
        q.exec();
        q.next();
        // Closes the cursor but keeps the statement prepared and its values bound, so the next
        // call only has to execute and fetch.
        q.finish();
    });
}

Figures previousBalance(const QSqlDatabase& db, int calls)
{
    Figures f;
    // Converting the result to text is part of the timed call.
    f.unit = medianMicros(calls, [&] {
        f.answer = CollectBook::previousBalance(db, CollectBook::Balance::Receivable, QLatin1String(kCustomer),
                                                QLatin1String(kDate), QLatin1String(kKey))
                       .toString();
    });
    // The customer's sums up to the date, without the kind and key tests.
    floors(db, calls, QStringLiteral("select sum(ts_total), sum(cb_total) from CollectBook where cust_pk = ? and cb_date <= ?"),
           QLatin1String(kCustomer), QLatin1String(kDate), f);
    return f;
}

Figures lastPrice(const QSqlDatabase& db, int calls)
{
    Figures f;
    f.unit = medianMicros(calls, [&] {
        f.answer = PriceProposal::ShowLastPrice(db, QStringLiteral("C00042"), QLatin1String(kProduct));
    });
    // Both leading sort columns are fixed by the where clause, so the newest date decides the row
    // and ts_pk breaks a tie.
    floors(db, calls,
           QStringLiteral("select first 1 cp_price from CPO_Log where cust_pk = ? and pd_pk = ?"
                          " order by cust_pk desc, pd_pk desc, cp_date desc, ts_pk desc"),
           QStringLiteral("C00042"), QLatin1String(kProduct), f);
    return f;
}

void print(const char* label, const Figures& f)
{
    std::printf("  %-40s %8.0f %8.0f %8.0f  %6.2fx  %s\n", label, f.unit, f.floor, f.preparedOnce,
                f.floor > 0 ? f.unit / f.floor : 0.0, qPrintable(f.answer));
}

// The plans of the unit's statements, from isql in plan-only mode.
QString plans(const QString& dbFile)
{
    // With planonly on, isql prepares each statement and prints its plan without running it. The
    // first two differ only in the plan clause, which sets the optimizer's own choice beside the
    // named index.
    const QString script = QStringLiteral(
        "set planonly on;\n"
        "select sum(ts_total), sum(cb_total) from CollectBook where cust_pk = 'C00000'"
        " and cb_date <= '2024-06-30' and (cb_date < '2024-06-30' or cb_pk < '1') and cb_pk <> '1'"
        " and (cb_origin = 'TRS' or cb_origin = 'CBC' or cb_origin = 'CBI');\n"
        "select sum(ts_total), sum(cb_total) from CollectBook where cust_pk = 'C00000'"
        " and cb_date <= '2024-06-30' and (cb_date < '2024-06-30' or cb_pk < '1') and cb_pk <> '1'"
        " and (cb_origin = 'TRS' or cb_origin = 'CBC' or cb_origin = 'CBI')"
        " plan (CollectBook index (ix_collectbook_cust_date));\n"
        "select first 1 cp_price, pd_vat from CPO_Log where cust_pk = 'C00042' and pd_pk = 'P0042'"
        " order by cust_pk desc, pd_pk desc, cp_date desc, ts_pk desc;\n");
    QProcess p;
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-q"), dbFile});
    if (!p.waitForStarted())
        return QStringLiteral("  (isql-fb not found)\n");
    p.write(script.toUtf8());
    // End of input is what lets isql finish; without it the wait below would run to its full
    // minute.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that isn't a number, zero or a negative count becomes 1, so there is a call to take a
    // median of.
    const int calls = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    QTemporaryDir dir;
    auto dm = std::make_unique<TfrmDM1>();
    if (!BenchDb::openForFilling(*dm, dir.path()))
        return 1;
    {
    // This handle lives in an inner block so that it is gone before the module is destroyed below.
    const QSqlDatabase db = dm->main();

    std::printf("money_bench: median of %d calls, microseconds per call\n", calls);
    std::printf("  %-40s %8s %8s %8s  %7s  %s\n", "", "unit", "plain", "plain,", "unit ÷", "answer");
    std::printf("  %-40s %8s %8s %8s  %7s\n", "", "", "SQL", "prepared", "plain");
    std::printf("  %-40s %8s %8s %8s\n", "", "", "", "once");

    fillCustomer(db);
    // 9,700 general rows plus the customer's 300 make the 10,000 of the label.
    fillBook(db, 0, 10000 - 300);
    // Measured with the program's own settings; the fills alone run tuned.
    if (!BenchDb::useProgramSettings(*dm, dir.path()))
        return 1;
    std::printf("  %s; %s\n", qPrintable(BenchDb::engineSettings(db)), qPrintable(BenchDb::load()));
    const Figures small = previousBalance(db, calls);
    print("previous balance, 10,000 book rows", small);

    QElapsedTimer fill;
    fill.start();
    if (!BenchDb::useFillSettings(*dm, dir.path()))
        return 1;
    // Carries on at the index where the first fill stopped, so no key repeats; it adds 990,000
    // rows and brings the book to 1,000,000.
    fillBook(db, 10000 - 300, 1000000 - 300);
    const double fillSeconds = fill.elapsed() / 1000.0;
    if (!BenchDb::useProgramSettings(*dm, dir.path()))
        return 1;
    const Figures big = previousBalance(db, calls);
    print("previous balance, 1,000,000 book rows", big);
    // A ratio near 1 means the time follows the customer's own rows, while a large one means it
    // grows with the book.
    std::printf("  %-40s %7.2fx %7.2fx %7.2fx\n", "  1,000,000 against 10,000", big.unit / small.unit,
                big.floor / small.floor, big.preparedOnce / small.preparedOnce);

    if (!BenchDb::useFillSettings(*dm, dir.path()))
        return 1;
    fillPriceLog(db, 1000000);
    if (!BenchDb::useProgramSettings(*dm, dir.path()))
        return 1;
    std::printf("  %s; %s\n", qPrintable(BenchDb::engineSettings(db)), qPrintable(BenchDb::load()));
    print("last price, 1,000,000 price-log rows", lastPrice(db, calls));
    std::printf("  (990,000 book rows appended in %.1f s)\n", fillSeconds);
    }

    dm.reset();
    std::printf("plans: previous balance left to the optimizer, as the money book asks it, last price\n%s",
                qPrintable(plans(BenchDb::mainFile(dir.path()))));
    return 0;
}
