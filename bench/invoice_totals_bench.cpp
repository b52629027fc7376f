#include "BenchDb.h"
// The VAT totals (세금계산서 합계표) of a first half-year of sales and purchase
// invoices: the sums the screen loads for "1기 (예정+확정)" and "1기 확정",
// beside the floor, the term's invoices read plainly by a forward cursor (the
// columns the count needs, as stored, every value read); beside one plain
// GROUP BY per section and customer number (with, for sales, the doubtful
// invoices read), and the earlier way of reading every invoice in order and
// adding them up here; with the process's peak memory above what it held before. Medians of 3, the program's own database settings.
// With a folder, the filled database is kept there and used again by the next
// run of the same size.
//   invoice_totals_bench [invoices a side [folder]]     (150,000 by default)
#include "data/DM1.h"
#include "reports/InvoiceTotals.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace InvoiceTotals;

// The peak above the resident size before `f`, in MB.
double peakAbove(const std::function<void()>& f)
{
    BenchDb::resetPeak();
    const double before = BenchDb::residentMb();
    f();
    return BenchDb::peakMb() - before;
}

// Half a year of invoices a side over 5,000 customers (every 20th a resident):
// sales mostly transmitted and confirmed before the cut-off, some late, some
// paper, some sent without a confirmation; purchases mostly with an approval number.
bool fill(const QSqlDatabase& db, int invoices)
{
    const QString date = QStringLiteral("cast(dateadd(mod(:i, 181) day to date '2024-01-01') as varchar(10))");
    const QString common = QStringLiteral(
        "'1' || lpad(:i, 16, '0'), %1, 'C' || lpad(mod(:i, 5000), 5, '0'), '거래처 ' || mod(:i, 5000),"
        " '123-45-' || lpad(mod(:i, 5000), 5, '0'), iif(mod(:i, 20) = 0, 'P', 'C'), mod(:i, 997) * 1000, mod(:i, 997) * 100,"
        " mod(:i, 997) * 1100").arg(date);
    Transaction tx(db);
    const bool ok =
        BenchDb::exec(db, BenchDb::serverLoop(invoices,
                          "insert into taxSale1 (ts_pk, ts_date, cust_pk, cust_name, cust_ein, cust_cat1, ts_supply, ts_tax,"
                          " ts_total, ts_issueId, ts_result, ts_sendDate) values (" + common + ","
                          " iif(mod(:i, 50) = 0, null, '20240101' || lpad(:i, 16, '0')),"
                          " iif(mod(:i, 70) = 0, null, 'SUC001'),"
                          " iif(mod(:i, 30) = 0, '2024-07-20', " + date + "));"))
        && BenchDb::exec(db, BenchDb::serverLoop(invoices,
                          "insert into taxPurc1 (ts_pk, ts_date, cust_pk, cust_name, cust_ein, cust_cat1, ts_supply, ts_tax,"
                          " ts_total, ts_issueId) values (" + common + ","
                          " iif(mod(:i, 5) = 0, null, '20240101' || lpad(:i, 16, '0')));"));
    if (!ok)
        return false;
    tx.commit();
    return true;
}

// The process's processor time (the engine runs in it), in ms: steadier than
// the wall clock on a shared machine.
double cpuMillis()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Figure {
    double wall = 0, cpu = 0;
};

Figure median3(const std::function<void()>& f)
{
    std::vector<double> cpu;
    const double wall = medianMillis(3, [&] {
        const double before = cpuMillis();
        f();
        cpu.push_back(cpuMillis() - before);
    });
    return {wall, median(cpu)};
}

void readPlain(const QSqlDatabase& db, const QString& sql, const Period& p, bool cutoff)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":a"), p.date1);
    q.bindValue(QStringLiteral(":b"), p.date2);
    if (cutoff)
        q.bindValue(QStringLiteral(":cutoff"), p.cutoff);
    if (!q.exec())
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    BenchDb::readAll(q);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int invoices = argc > 1 ? std::max(1000, atoi(argv[1])) : 150000;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    const QString marker = folder + QStringLiteral("/filled-%1").arg(invoices);
    TfrmDM1 dm;
    if (QFile::exists(marker)) {
        if (!BenchDb::open(dm, folder))
            return 1;
    } else {
        if (!BenchDb::openForFilling(dm, folder))
            return 1;
        QElapsedTimer t;
        t.start();
        if (!fill(dm.main(), invoices))
            return 1;
        std::printf("%d sales and %d purchase invoices stored in %lld ms\n", invoices, invoices, t.elapsed());
        if (argc > 2)
            QFile(marker).open(QIODevice::WriteOnly);
    }
    if (!BenchDb::useProgramSettings(dm, folder))
        return 1;
    const QSqlDatabase db = dm.main();
    std::printf("%s; %s\n\n", qPrintable(BenchDb::engineSettings(db)), qPrintable(BenchDb::load()));

    // The classification is the same work on both sides; the floor leaves out
    // the exact money, the names and the latest invoice of each number.
    const QString saleSection = QStringLiteral(
        "case when coalesce(upper(trim(cust_cat1)), '') not in ('C', 'P') then 0"
        " when trim(coalesce(ts_issueId, '')) = '' then 2"
        " when upper(trim(coalesce(ts_result, ''))) <> 'SUC001' or trim(coalesce(ts_sendDate, '')) = '' then 0"
        " when trim(ts_sendDate) <= :cutoff then 1 else 2 end");
    const QString purcSection = QStringLiteral(
        "case when coalesce(upper(trim(cust_cat1)), '') not in ('C', 'P') then 0"
        " when replace(replace(coalesce(ts_issueId, ''), '-', ''), ' ', '') similar to '[0-9]{24}' then 1 else 2 end");
    auto grouped = [](const QString& section, const QString& table) {
        return QStringLiteral("select s, cust_cat1, cust_ein, count(*), sum(ts_supply), sum(ts_tax) from (select %1 as s,"
                              " cust_cat1, cust_ein, ts_supply, ts_tax from %2 where ts_date >= :a and ts_date <= :b)"
                              " where s > 0 group by 1, 2, 3").arg(section, table);
    };
    auto columns = [](const QString& table) {
        return QStringLiteral("select ts_pk, ts_date, cust_pk, cust_ein, cust_name, cust_cat1, ts_issueId, ts_result,"
                              " ts_sendDate, ts_supply, ts_tax from %1 where ts_date >= :a and ts_date <= :b").arg(table);
    };
    const QString doubtful = QStringLiteral(
        "select * from taxSale1 where ts_date >= :a and ts_date <= :b and (trim(coalesce(ts_issueId, '')) = ''"
        " or upper(trim(coalesce(ts_result, ''))) <> 'SUC001' or trim(coalesce(ts_sendDate, '')) = '')");

    std::printf("%-34s %9s %9s %7s %9s %9s %9s %9s\n", "", "ours ms", "floor ms", "ratio", "GROUP BY", "earlier", "ours MB",
                "earlier MB");
    for (const QString& term : {QStringLiteral("1기 (예정+확정)"), QStringLiteral("1기 확정")}) {
        const Period p = *MakeTerm(QStringLiteral("2024"), term);
        for (const Side side : {Side::Sale, Side::Purchase}) {
            const bool sale = side == Side::Sale;
            Totals ours;
            const double oursMb = peakAbove([&] { ours = load(db, Kind::Taxed, side, p); });
            const Figure ms = median3([&] { load(db, Kind::Taxed, side, p); });
            const QString table = sale ? QStringLiteral("taxSale1") : QStringLiteral("taxPurc1");
            const Figure floor = median3([&] { readPlain(db, columns(table), p, false); });
            const Figure groupBy = median3([&] {
                readPlain(db, grouped(sale ? saleSection : purcSection, sale ? QStringLiteral("taxSale1") : QStringLiteral("taxPurc1")),
                          p, sale);
                if (sale)
                    readPlain(db, doubtful, p, false);
            });
            Totals earlier;
            const double earlierMb = peakAbove([&] { earlier = summarize(readInvoices(db, Kind::Taxed, side, p), side, p.cutoff); });
            const Figure earlierMs = median3([&] { summarize(readInvoices(db, Kind::Taxed, side, p), side, p.cutoff); });
            const QString what = (sale ? QStringLiteral("매출 ") : QStringLiteral("매입 ")) + term;
            std::printf("%-34s %9.1f %9.1f %6.2fx %9.1f %9.1f %9.1f %9.1f%s\n", qPrintable(what), ms.wall, floor.wall,
                        ms.wall / floor.wall, groupBy.wall, earlierMs.wall, oursMb, earlierMb,
                        ours.all == earlier.all ? "" : "  TOTALS DIFFER");
            std::printf("%-34s %9.1f %9.1f %6.2fx %9.1f %9.1f   (processor time)\n", "", ms.cpu, floor.cpu, ms.cpu / floor.cpu,
                        groupBy.cpu, earlierMs.cpu);
            std::fflush(stdout);
        }
    }
    std::printf("\n%s\n", qPrintable(BenchDb::load()));
    return 0;
}
