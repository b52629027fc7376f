#include "BenchDb.h"
// The sales status reports and the price history at 1,000,000 statement lines
// (20,000 products in 120 groups, 5,000 customers, 50 departments, 200
// employees, two years) and 1,000,000 price-log rows. For every report's
// statement, a month and a year: the time to its first 500 rows and to its last
// row, next to the plain statement that returns the same rows unordered (the
// floor), measured in the same run; the price history
// of one product; and "전체" of the period report on its screen: the first rows,
// the totals line and the memory the rows take.
//   status_report_bench [lines]     (1,000,000 by default)
#include "data/DM1.h"
#include "data/Query.h"
#include "reports/ReportSaleDate.h"
#include "reports/StatusBook.h"
#include "ui/MaskEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using By = StatusBook::By;

bool run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

bool fill(const QSqlDatabase& db, int lines)
{
    Transaction tx(db);
    const QString loop = QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin %2"
                                        " i = i + 1; end end");
    const QString date = QStringLiteral("cast(dateadd(mod(:i / 5, 731) day to date '2023-01-01') as varchar(10))");
    const bool ok =
        run(db, loop.arg(120).arg("insert into prod_org (pdo_org_pk, pdo_level, pdo_cat1_id, pdo_cat1_name)"
                                  " values ('G' || lpad(:i, 4, '0'), '1', 'G' || lpad(:i, 4, '0'), '그룹 ' || :i);"))
        && run(db, loop.arg(50).arg("insert into emp_org (emo_pk, emo_level, emo_cat1_id, emo_cat1_name)"
                                    " values ('D' || lpad(:i, 4, '0'), '1', 'D' || lpad(:i, 4, '0'), '부서 ' || :i);"))
        && run(db, loop.arg(200).arg("insert into emp (emp_pk, emp_name) values ('E' || lpad(:i, 4, '0'), '사원 ' || :i);"))
        && run(db, loop.arg(5000).arg("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_enable)"
                                      " values ('C' || lpad(:i, 5, '0'), 'C', '3', '거래처 ' || :i, 'T');"))
        && run(db, loop.arg(20000).arg("insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out, pd_prc_in, pdo_org_pk)"
                                       " values ('P' || lpad(:i, 6, '0'), 'A-' || :i, '상품 ' || :i, '1000', '500',"
                                       " 'G' || lpad(mod(:i, 120), 4, '0'));"))
        && run(db, loop.arg(lines).arg(
                       "insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_qty,"
                       " pd_price, pd_supply, pd_tax, pdo_org_pk, cust_pk, cust_name, emo_pk, emp_pk, emp_name)"
                       " values ('2' || lpad(:i / 5, 16, '0'), lpad(mod(:i, 5), 3, '0'), " + date + ","
                       " 'P' || lpad(mod(:i * 7, 20000), 6, '0'), 'A-' || mod(:i * 7, 20000), '상품 ' || mod(:i * 7, 20000),"
                       " '규격', '개', mod(:i, 9) + 1, '1000', (mod(:i, 9) + 1) * 1000, (mod(:i, 9) + 1) * 100,"
                       " 'G' || lpad(mod(mod(:i * 7, 20000), 120), 4, '0'), 'C' || lpad(mod(:i / 5, 5000), 5, '0'),"
                       " '거래처', 'D' || lpad(mod(:i / 5, 50), 4, '0'), 'E' || lpad(mod(:i / 5, 200), 4, '0'), '사원');"))
        && run(db, loop.arg(lines).arg(
                       "insert into CPO_Log (ts_pk, cp_date, cust_pk, pd_pk, pd_code, cp_price, pd_vat)"
                       " values ('2' || lpad(:i / 5, 16, '0'), " + date + ", 'C' || lpad(mod(:i / 5, 5000), 5, '0'),"
                       " 'P' || lpad(mod(:i * 7, 20000), 6, '0'), 'A-1', '1000', 'F');"));
    if (!ok)
        return false;
    tx.commit();
    return true;
}

struct Timing {
    double first = 0, all = 0;
    int rows = 0;
};

// Opens the built statement as the list base does (a forward cursor) and reads
// the first 500 rows, then the rest.
Timing timed(const QSqlDatabase& db, const std::function<void(Query&)>& build)
{
    Timing best{1e18, 1e18, 0};
    for (int runNo = 0; runNo < 2; ++runNo) {
        Query built(db);
        build(built);
        QElapsedTimer t;
        t.start();
        QSqlQuery q(db);
        built.openCursor(q);
        int n = 0;
        const int columns = q.record().count();
        double first = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                q.value(c);
            if (++n == 500)
                first = t.nsecsElapsed() / 1e6;
        }
        if (n < 500)
            first = t.nsecsElapsed() / 1e6;
        best.first = std::min(best.first, first);
        best.all = std::min(best.all, t.nsecsElapsed() / 1e6);
        best.rows = n;
    }
    return best;
}

// The floor: the same rows by the simplest statement, unordered, read whole.
double floorOf(const QSqlDatabase& db, const QString& where, const QString& d1, const QString& d2)
{
    return bestMillis(2, [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select * from TransSale2 where ") + where + QStringLiteral(" and ts_date >= :a and ts_date <= :b"));
        q.bindValue(QStringLiteral(":a"), d1);
        q.bindValue(QStringLiteral(":b"), d2);
        q.exec();
        BenchDb::readAll(q);
    });
}

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

}

int main(int argc, char** argv)
{
    BenchDb::preferOffscreen();
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;

    QTemporaryDir dir;
    TfrmDM1 dm;
    if (!BenchDb::openForFilling(dm, dir.path()))
        return 1;
    QElapsedTimer t;
    t.start();
    if (!fill(dm.main(), lines))
        return 1;
    std::printf("%d statement lines and price-log rows stored in %lld ms\n\n", lines, t.elapsed());
    const QSqlDatabase db = dm.main();

    struct Case {
        const char* name;
        By by;
        QString key;
        QString floorWhere;
    };
    const Case cases[] = {
        {"기간별", By::All, {}, "ts_date is not null"},
        {"거래처별", By::Customer, "C00042", "cust_pk = 'C00042'"},
        {"상품별: 상품", By::Product, "P000700", "pd_pk = 'P000700'"},
        {"상품별: 그룹", By::Group, "G0007", "pdo_org_pk = 'G0007'"},
        {"영업주체별: 부서", By::Department, "D0007", "emo_pk = 'D0007'"},
        {"영업주체별: 담당자", By::Employee, "E0007", "emp_pk = 'E0007'"},
    };
    const std::pair<const char*, std::pair<QString, QString>> periods[] = {
        {"month", {"2024-03-01", "2024-03-31"}}, {"year", {"2024-01-01", "2024-12-31"}}};
    std::printf("%-28s %-6s %9s %12s %12s %12s\n", "statement", "period", "rows", "first 500 ms", "all ms", "floor ms");
    for (const Case& c : cases)
        for (const auto& [pname, p] : periods) {
            const Timing r = timed(db, [&](Query& q) { StatusBook::lines(q, ReportSide::Sale, c.by, c.key, p.first, p.second); });
            const double fl = floorOf(db, c.floorWhere, p.first, p.second);
            std::printf("%-28s %-6s %9d %12.0f %12.0f %12.0f\n", c.name, pname, r.rows, r.first, r.all, fl);
        }
    const auto sums = [&](const char* name, const std::function<void(Query&)>& build) {
        const Timing r = timed(db, build);
        const double fl = floorOf(db, "ts_date is not null", "2024-01-01", "2024-12-31");
        std::printf("%-28s %-6s %9d %12.0f %12.0f %12.0f\n", name, "year", r.rows, r.first, r.all, fl);
    };
    sums("상품별 합계", [](Query& q) { StatusBook::productSums(q, ReportSide::Sale, By::All, {}, "2024-01-01", "2024-12-31"); });
    sums("부서별 합계", [](Query& q) { StatusBook::ownerSums(q, StatusBook::Owner::Department, "2024-01-01", "2024-12-31"); });
    sums("담당자별 합계", [](Query& q) { StatusBook::ownerSums(q, StatusBook::Owner::Employee, "2024-01-01", "2024-12-31"); });

    // One product's prices over the two years: a click in the price history.
    const Timing price = timed(db, [](Query& q) { StatusBook::priceHistory(q, ReportSide::Sale, "P000700", "2023-01-01", "2024-12-31"); });
    const double priceFloor = bestMillis(2, [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from CPO_Log where pd_pk = 'P000700'"));
        BenchDb::readAll(q);
    });
    std::printf("\n단가 변동이력, one product, 2 years: %d rows in %.1f ms (floor %.1f ms)\n", price.rows, price.all,
                priceFloor);

    // "전체" on the screen: the first rows and the totals line at once, then every row.
    auto* f = new TfrmReportSaleDate;
    f->resize(1200, 700);
    f->show();
    QApplication::processEvents();
    const long before = rssKb();
    f->dpDate1->setMaskedText(QString());
    f->dpDate2->setMaskedText(QStringLiteral("2024-12-31"));
    t.restart();
    f->sbDate->click();
    QApplication::processEvents();
    const qint64 firstRows = t.elapsed();
    const QString totals = f->totalsLabel(0)->text();
    readToEnd(f, 0);
    QApplication::processEvents();
    const qint64 allRows = t.elapsed();
    const long after = rssKb();
    const double floorAll = bestMillis(1, [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from TransSale2"));
        BenchDb::readAll(q);
    });
    std::printf("\"전체\" on the screen: first rows and totals in %lld ms, all %d rows in %lld ms (floor: every line read %.0f ms)\n",
                firstRows, f->model(0)->rowCount(), allRows, floorAll);
    std::printf("  totals at the first rows: %s\n", qPrintable(totals));
    std::printf("  memory of the rows: %ld MB (%.0f bytes a row)\n", (after - before) / 1024,
                f->model(0)->rowCount() ? (after - before) * 1024.0 / f->model(0)->rowCount() : 0.0);
    delete f;
    return 0;
}
