#include "BenchDb.h"
// The stock screens and the sales profit at 1,000,000 sale rows and 1,200,000
// stock rows in all (20,000 products, 5,000 customers, 3 warehouses, two
// years: 1,000,000 "TRS" rows of 200,000 sales statements, 180,000 "TRP" rows
// of 36,000 purchase statements, 20,000 "SAI" rows). Each figure stands next to
// its floor, the plainest statement that reads the same rows, measured in the
// same run; the engine's plan is printed where it decides the figure.
//   stock_report_bench [sale rows]     (1,000,000 by default)
#include "books/StockBook.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "reports/StockReports.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

bool fill(const QSqlDatabase& db, int sales)
{
    const int purchases = sales * 18 / 100;
    Transaction tx(db);
    const QString date = QStringLiteral("cast(dateadd(mod(:i / 5, 731) day to date '2023-01-01') as varchar(10))");
    const QString row = QStringLiteral(
        "insert into StockBook (sb_pk, sb_date, sb_shipdate, sb_io, sb_memo, pd_pk, pdo_org_pk, pd_code, pd_name, pd_size,"
        " pd_qty, pd_unit, pd_price, sb_origin, hq2_pk, hq2_name, mg_amt, mg_rate) values (%1);");
    const bool ok =
        BenchDb::exec(db, "delete from hq2")
        && BenchDb::exec(db, BenchDb::serverLoop(3, "insert into hq2 (hq2_pk, hq2_name, hq2_ord) values ('W' || :i, '창고 ' || :i, lpad(:i, 2, '0'));"))
        && BenchDb::exec(db, BenchDb::serverLoop(5000, "insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_enable)"
                                      " values ('C' || lpad(:i, 5, '0'), 'C', '3', '거래처 ' || :i, 'T');"))
        && BenchDb::exec(db, BenchDb::serverLoop(20000, "insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out, pd_prc_in, pd_stock)"
                                       " values ('P' || lpad(:i, 6, '0'), 'A-' || lpad(:i, 6, '0'), '상품 ' || :i, '1,000', '500', 10);"))
        && BenchDb::exec(db, BenchDb::serverLoop(sales / 5, "insert into TransSale1 (ts_pk, ts_date, cust_pk, cust_name) values"
                                           " ('2' || lpad(:i, 16, '0'), cast(dateadd(mod(:i, 731) day to date '2023-01-01') as varchar(10)),"
                                           " 'C' || lpad(mod(:i, 5000), 5, '0'), '거래처');"))
        && BenchDb::exec(db, BenchDb::serverLoop(purchases / 5, "insert into TransPurc1 (ts_pk, ts_date, cust_pk, cust_name) values"
                                               " ('1' || lpad(:i, 16, '0'), cast(dateadd(mod(:i, 731) day to date '2023-01-01') as varchar(10)),"
                                               " 'C' || lpad(mod(:i * 3, 5000), 5, '0'), '거래처');"))
        && BenchDb::exec(db, BenchDb::serverLoop(sales, row.arg(
                       "'2' || lpad(:i / 5, 16, '0'), " + date + ", '    -  -  ', '2', '', 'P' || lpad(mod(:i * 7, 20000), 6, '0'),"
                       " '', 'A-1', '상품', '', mod(:i, 9) + 1, '개', 1000, 'TRS', 'W' || mod(:i / 5, 3), '창고',"
                       " (mod(:i, 9) + 1) * 100, 10")))
        && BenchDb::exec(db, BenchDb::serverLoop(purchases, row.arg(
                       "'1' || lpad(:i / 5, 16, '0'), " + date + ", '    -  -  ', '1', '', 'P' || lpad(mod(:i * 11, 20000), 6, '0'),"
                       " '', 'A-1', '상품', '', mod(:i, 9) + 5, '개', 500, 'TRP', 'W' || mod(:i / 5, 3), '창고', null, null")))
        && BenchDb::exec(db, BenchDb::serverLoop(20000, row.arg(
                       "'20221231000000000', '2022-12-31', '', '1', '상품재고 초기이월', 'P' || lpad(:i, 6, '0'), '', 'A-1',"
                       " '상품', '', 100, '개', 1000, 'SAI', 'W' || mod(:i, 3), '창고', null, null")));
    if (!ok)
        return false;
    tx.commit();
    // The totals as the folds leave them after a day's work.
    Transaction totals(db);
    StockBook::rebuildTotals(totals);
    totals.commit();
    return BenchDb::exec(db, "set statistics index ix_stockbook_wh_date")
        && BenchDb::exec(db, "set statistics index ix_stockbook_prod") && BenchDb::exec(db, "set statistics index ix_stockbook_pk");
}

double plainMillis(const QSqlDatabase& db, const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {})
{
    return bestMillis(2, [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const auto& p : params)
            q.bindValue(p.first, p.second);
        if (!q.exec())
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        BenchDb::readAll(q);
    });
}

int rowsOf(const std::function<void(Query&)>& build, const QSqlDatabase& db)
{
    Query q(db);
    build(q);
    q.open();
    return q.recordCount();
}

void line(const char* what, int rows, double ms, double floor, const char* floorWhat)
{
    std::printf("%-46s %8d rows %9.1f ms   floor %9.1f ms (%s)\n", what, rows, ms, floor, floorWhat);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int sales = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;
    QTemporaryDir dir;
    TfrmDM1 dm;
    if (!BenchDb::openForFilling(dm, dir.path()))
        return 1;
    QElapsedTimer t;
    t.start();
    if (!fill(dm.main(), sales))
        return 1;
    // Measured with the program's own settings; the fill alone runs tuned.
    if (!BenchDb::useProgramSettings(dm, dir.path()))
        return 1;
    const QSqlDatabase db = dm.main();
    std::printf("%s\n", qPrintable(BenchDb::engineSettings(db)));
    Query count(db, QStringLiteral("select count(*) as n from StockBook"));
    count.open();
    std::printf("%d sale rows, %s stock rows in all, stored in %lld ms; %s\n\n", sales, qPrintable(count.text("n")),
                t.elapsed(), qPrintable(BenchDb::load()));

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString blank = QStringLiteral("    -  -  ");
    const QString prodList = QStringLiteral("select pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_stock from Prod1");

    // Stock on hand today, every warehouse: the running totals.
    {
        int rows = 0;
        const double ms = bestMillis(3, [&] { rows = StockReports::stockList(db, {blank, today, std::nullopt, {}}).size(); });
        // The same work done plainly: the master in the list's order, the running
        // totals and the rows dated after today, each read by one statement.
        const double floor = bestMillis(2, [&] {
            for (const QString& sql : {prodList + QStringLiteral(" order by pd_code, pd_name"),
                                       QStringLiteral("select pd_pk, sbt_qty from StockTotal"),
                                       QStringLiteral("select pd_pk, sb_io, pd_qty from StockBook where sb_date > ?")}) {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                q.prepare(sql);
                if (sql.contains(QLatin1Char('?')))
                    q.addBindValue(today);
                if (!q.exec())
                    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                BenchDb::readAll(q);
            }
        });
        line("재고조회, today, every warehouse (< 500)", rows, ms, floor, "master, totals, later rows read");
        const double book = plainMillis(db, QStringLiteral("select pd_pk, sum(case sb_io when '1' then pd_qty when '2' then -pd_qty end)"
                                                           " from StockBook group by pd_pk"));
        std::printf("%-46s %28s   the book summed  %9.1f ms\n", "", "", book);
    }
    // One warehouse up to today, and one warehouse over a month.
    for (auto [what, from, to] : {std::tuple{"재고조회, today, one warehouse (< 1000)", blank, today},
                                  {"재고조회, a month, one warehouse", QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")}}) {
        int rows = 0;
        const double ms = bestMillis(3, [&] { rows = StockReports::stockList(db, {from, to, QStringLiteral("W1"), {}}).size(); });
        const QString sql = QStringLiteral("select pd_pk, sum(case sb_io when '1' then pd_qty when '2' then -pd_qty end)"
                                           " from StockBook where hq2_pk = :w and sb_date >= :a and sb_date <= :b group by pd_pk");
        const double floor = plainMillis(db, sql, {{":w", "W1"}, {":a", from}, {":b", to}});
        line(what, rows, ms, floor, "the warehouse's rows summed");
        // The list's own sum (grouped by pd_pk || '' so that the engine sorts the selected rows).
        const QString ours = QStringLiteral("select pd_pk, sum(qty) from (select pd_pk || '' as pd_pk, case sb_io when '1' then pd_qty"
                                            " when '2' then -pd_qty end as qty from StockBook where sb_date >= '%1' and sb_date <= '%2'"
                                            " and hq2_pk = 'W1') group by 1").arg(from, to);
        std::printf("  plan of the list's sum: %s\n", qPrintable(BenchDb::planOf(db, ours)));
    }

    // One product's ledger for a year, one customer's.
    {
        int rows = 0;
        const double ms = bestMillis(3, [&] { rows = StockReports::productLedger(db, "P000700", "2024-01-01", "2024-12-31").rows.size(); });
        const double floor = plainMillis(db, QStringLiteral("select * from StockBook where pd_pk = 'P000700' and sb_date >= '2024-01-01'"
                                                            " and sb_date <= '2024-12-31'"));
        line("재고수불장, one product, a year (< 200)", rows, ms, floor, "its rows read");
    }
    {
        int rows = 0;
        const double ms = bestMillis(3, [&] { rows = StockReports::customerLedger(db, "C00042", "2024-01-01", "2024-12-31").rows.size(); });
        const double floor = plainMillis(
            db, QStringLiteral("select a.* from TransSale1 t join StockBook a on a.sb_pk = t.ts_pk and a.sb_origin || '' = 'TRS'"
                               " where t.cust_pk = 'C00042' and a.sb_date || '' >= '2024-01-01' and a.sb_date || '' <= '2024-12-31'"));
        line("재고수불장, one customer, a year (< 500)", rows, ms, floor, "its sales' rows, one join");
        std::printf("  plan: %s\n", qPrintable(BenchDb::planOf(
            db, QStringLiteral("select a.sb_pk from TransSale1 t join StockBook a on a.sb_pk = t.ts_pk and a.sb_origin || '' = 'TRS'"
                               " where t.cust_pk = 'C00042' and a.sb_date || '' >= '2024-01-01' and a.sb_date || '' <= '2024-12-31'"))));
        if (argc > 2 || sales <= 200000) {
            // The OR over two outer joins it replaces scans the year (tens of seconds at full size).
            const double part = plainMillis(
                db, QStringLiteral("select a.*, t.cust_pk, p.cust_pk from (select * from StockBook where sb_date >= '2024-01-01'"
                                   " and sb_date <= '2024-12-31') a left join TransSale1 t on a.sb_pk = t.ts_pk"
                                   " left join TransPurc1 p on a.sb_pk = p.ts_pk where (t.cust_pk = 'C00042') or (p.cust_pk = 'C00042')"));
            std::printf("%-46s %28s   the OR statement %9.1f ms\n", "", "", part);
        }
    }

    // Initial stock of 10,000 products into one warehouse, replacing what it held.
    {
        QList<StockReports::InitialLine> lines;
        for (int i = 0; i < 10000; ++i)
            lines.push_back({QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')), "", "A-1", "상품", "", "개", "1,000", "", "",
                             QString::number(i % 50 + 1)});
        const StockReports::InitialChoice w2{StockReports::InitialChoice::One, QStringLiteral("W2"), QStringLiteral("창고 2")};
        const double ms = bestMillis(2, [&] { StockReports::saveInitial(db, w2, lines, today); });
        const double floor = bestMillis(2, [&] {
            Transaction tx(db);
            Query(db, QStringLiteral("delete from StockBook where sb_origin = 'SAI' and hq2_pk = 'W2'")).exec();
            BenchDb::PreparedInserts insert(db);
            for (int i = 0; i < 10000; ++i)
                insert("StockBook", {{"sb_pk", "20250101000000000"}, {"sb_date", today}, {"sb_io", "1"},
                                     {"pd_pk", lines[i].pdPk}, {"pd_qty", i % 50 + 1}, {"sb_origin", "SAI"}, {"hq2_pk", "W2"}});
            tx.commit();
        });
        line("상품재고 초기이월, 10,000 products saved (< 5000)", 10000, ms, floor, "the same inserts, prepared");
    }

    // The profit of a month and of a year.
    for (auto [what, from, to] : {std::tuple{"매출이익, a month", "2024-03-01", "2024-03-31"},
                                  {"매출이익, a year", "2024-01-01", "2024-12-31"}}) {
        int rows = 0;
        const double ms = bestMillis(2, [&] { rows = rowsOf([&](Query& q) { StockReports::profitList(q, from, to); }, db); });
        const double floor = plainMillis(db, QStringLiteral("select pd_pk, sum(pd_qty), sum(pd_price * pd_qty), sum(mg_amt) from StockBook"
                                                            " where sb_origin = 'TRS' and sb_date >= :a and sb_date <= :b group by pd_pk"),
                                         {{":a", from}, {":b", to}});
        line(what, rows, ms, floor, "the same sums, plain");
    }
    std::printf("\n%s\n", qPrintable(BenchDb::load()));
    return 0;
}
