#include "BenchDb.h"
#include "ScreenTiming.h"
// The sales and purchase status reports and the price history at 1,000,000
// statement lines a side (20,000 products in 120 groups, 5,000 customers, 50
// departments, 200 employees, two years) and 1,000,000 price-log rows. For every
// report's statement and period (a month, a year, 01-15 ~ 12-20, an empty
// start): its first 500 rows, its last row and its totals statement, beside the
// floor: a plain select of the screen's columns in the screen's order and the
// plain count and sums the screen also runs. For every status screen: the time
// from the search to its first rows painted with the totals line, beside a
// plain model of the same first rows painted after the same plain totals. The
// sums per department and employee from the monthly sums beside the lines and a
// plain GROUP BY, with an empty start too; 상품별 합계 beside the plain GROUP BY
// over its lines and beside the same kept monthly sums read plainly, its count
// and totals in place beside both read to their end; the price
// history of one product; "전체" of the period report and a year of 상품별 with nothing chosen, in a
// process of its own, with its memory. Medians of 3; the program's own
// database settings (the fill alone tuned), in the same run; with
// QVL_BENCH_CACHE_PAGES="2048,512" once for each page cache size.
//   status_report_bench [lines]     (1,000,000 by default)
// QVL_BENCH_DIR=folder keeps the filled database there and reuses it.
//   status_report_bench lines --sums      only the sums per department and employee
#include "books/KeptTotals.h"
#include "books/SaleOrgTotals.h"
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "data/EngineCache.h"
#include "data/Query.h"
#include "reports/ReportPurcDate.h"
#include "reports/ReportPurcProd.h"
#include "reports/ReportSaleCust.h"
#include "reports/ReportSaleDate.h"
#include "reports/ReportSaleOrg.h"
#include "reports/ReportSaleProd.h"
#include "ui/OrgNodes.h"
#include "ui/TreeComboBox.h"
#include "reports/StatusBook.h"
#include "setup/ProgramSetup.h"
#include "shell/UserAuth.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using By = StatusBook::By;
using Side = ReportSide;
using ScreenTiming::plainOpen;
using ScreenTiming::plainScreenMillis;
using ScreenTiming::screenMillis;

bool fill(const QSqlDatabase& db, int lines)
{
    Transaction tx(db);
    const QString date = QStringLiteral("cast(dateadd(mod(:i / 5, 731) day to date '2023-01-01') as varchar(10))");
    const bool ok =
        BenchDb::fillPeople(db)
        && BenchDb::exec(db, BenchDb::serverLoop(20000, "insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out, pd_prc_in, pdo_org_pk)"
                                       " values ('P' || lpad(:i, 6, '0'), 'A-' || :i, '상품 ' || :i, '1000', '500',"
                                       " 'G' || lpad(mod(:i, 120), 4, '0'));"))
        && BenchDb::exec(db, BenchDb::serverLoop(lines,
                       "insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_qty,"
                       " pd_price, pd_supply, pd_tax, pdo_org_pk, cust_pk, cust_name, emo_pk, emp_pk, emp_name)"
                       " values ('2' || lpad(:i / 5, 16, '0'), lpad(mod(:i, 5), 3, '0'), " + date + ","
                       " 'P' || lpad(mod(:i * 7, 20000), 6, '0'), 'A-' || mod(:i * 7, 20000), '상품 ' || mod(:i * 7, 20000),"
                       " '규격', '개', mod(:i, 9) + 1, '1000', (mod(:i, 9) + 1) * 1000, (mod(:i, 9) + 1) * 100,"
                       " 'G' || lpad(mod(mod(:i * 7, 20000), 120), 4, '0'), 'C' || lpad(mod(:i / 5, 5000), 5, '0'),"
                       " '거래처', 'D' || lpad(mod(:i / 5, 50), 4, '0'), 'E' || lpad(mod(:i / 5, 200), 4, '0'), '사원');"))
        && BenchDb::exec(db, BenchDb::serverLoop(lines,
                       "insert into TransPurc2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_qty,"
                       " pd_price, pd_supply, pd_tax, pdo_org_pk, cust_pk, cust_name, emo_pk, emp_pk, emp_name)"
                       " values ('2' || lpad(:i / 5, 16, '0'), lpad(mod(:i, 5), 3, '0'), " + date + ","
                       " 'P' || lpad(mod(:i * 11, 20000), 6, '0'), 'A-' || mod(:i * 11, 20000), '상품 ' || mod(:i * 11, 20000),"
                       " '규격', '개', mod(:i, 9) + 1, '500', (mod(:i, 9) + 1) * 500, (mod(:i, 9) + 1) * 50,"
                       " 'G' || lpad(mod(mod(:i * 11, 20000), 120), 4, '0'), 'C' || lpad(mod(:i / 5, 5000), 5, '0'),"
                       " '거래처', 'D' || lpad(mod(:i / 5, 50), 4, '0'), 'E' || lpad(mod(:i / 5, 200), 4, '0'), '사원');"))
        && BenchDb::exec(db, BenchDb::serverLoop(lines,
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

// Reads the open statement as the list base does (a forward cursor): the first
// 500 rows, then the rest; medians of three runs.
Timing timedRead(const std::function<QSqlQuery()>& open)
{
    std::vector<double> firsts, alls;
    int rows = 0;
    for (int runNo = 0; runNo < 3; ++runNo) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q = open();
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
        firsts.push_back(first);
        alls.push_back(t.nsecsElapsed() / 1e6);
        rows = n;
    }
    return {median(firsts), median(alls), rows};
}

Timing timed(const QSqlDatabase& db, const std::function<void(Query&)>& build)
{
    return timedRead([&] {
        Query built(db);
        build(built);
        QSqlQuery q(db);
        built.openCursor(q);
        return q;
    });
}

// The screen's columns, read plainly (the money as stored).
const char* const kPlainColumns = "ts_pk, ts_date, pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_price, pd_qty, pd_supply,"
                                  " pd_tax, cust_pk, cust_name, emo_pk, emp_pk, emp_name";

QString plainRows(const QString& table, const QString& where, const QString& order)
{
    // Every line of a period is read in the date index's order, as the screens
    // read it: the engine would otherwise sort the whole period first.
    const QString plan = where == QLatin1String("ts_date is not null") && order.startsWith(QLatin1String("ts_date,"))
        ? QStringLiteral(" plan (%1 order ix_%2_date_pk_ord)").arg(table, table.toLower())
        : QString();
    return QStringLiteral("select %1 from %2 where %3 and ts_date >= :a and ts_date <= :b%4 order by %5")
        .arg(QLatin1String(kPlainColumns), table, where, plan, order);
}

QString plainSums(const QString& table, const QString& where)
{
    return QStringLiteral("select count(*), sum(pd_supply), sum(pd_tax) from %1 where %2 and ts_date >= :a and ts_date <= :b")
        .arg(table, where);
}

// The floor: the screen's columns by the simplest statement, in the screen's order.
Timing floorOf(const QSqlDatabase& db, const QString& table, const QString& where, const QString& d1, const QString& d2)
{
    return timedRead([&] { return plainOpen(db, plainRows(table, where, QStringLiteral("ts_date, ts_pk, ts_ord")), d1, d2); });
}

long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray k(key);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(k))
            return line.mid(k.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}
long rssKb()
{
    return statusKb("VmRSS:");
}
long peakKb()
{
    return statusKb("VmHWM:");
}

}

// ---- The screens: from the search to the first rows painted

void chooseNode(TreeComboBox* box, const QString& key)
{
    OrgNodes::chooseByOrgPK(*box, key);
    emit box->selectedItemChanged(box->tree()->currentItem());
}

void screens(const QSqlDatabase& db)
{
    Msg::setUnattended(true);
    struct Screen {
        const char* name;
        std::function<ReportFrame*()> make;
        std::function<void(ReportFrame*)> choose;   // before each search
        QString table, where, order, sumsWhere;     // the floor; sumsWhere empty: no totals statement
    };
    const QString byDate = QStringLiteral("ts_date, ts_pk, ts_ord");
    const QString filtered = QStringLiteral("ts_date || '', ts_pk, ts_ord");
    auto none = [](ReportFrame*) {};
    const Screen list[] = {
        {"매출현황 기간별", [] { return new TfrmReportSaleDate; }, none, "TransSale2", "ts_date is not null", byDate, "ts_date is not null"},
        {"매입현황 기간별", [] { return new TfrmReportPurcDate; }, none, "TransPurc2", "ts_date is not null", byDate, "ts_date is not null"},
        {"매출현황 상품별 (none)", [] { return new TfrmReportSaleProd; }, none, "TransSale2", "ts_date is not null", byDate,
         "ts_date is not null"},
        {"매입현황 상품별 (none)", [] { return new TfrmReportPurcProd; }, none, "TransPurc2", "ts_date is not null", byDate,
         "ts_date is not null"},
        {"매출현황 상품별 그룹", [] { return new TfrmReportSaleProd; },
         [](ReportFrame* f) { chooseNode(f->tcProdOrg, QStringLiteral("G0007")); }, "TransSale2", "pdo_org_pk = 'G0007'",
         filtered, "pdo_org_pk = 'G0007'"},
        {"매출현황 거래처별", [] { return new TfrmReportSaleCust; },
         [](ReportFrame* f) { f->chooseCustomer(QStringLiteral("C00042"), QStringLiteral("거래처 42")); }, "TransSale2",
         "cust_pk = 'C00042'", filtered, "cust_pk = 'C00042'"},
        {"매출현황 영업주체별 부서", [] { return new TfrmReportSaleOrg; },
         [](ReportFrame* f) {
             if (f->edEmoPK->text() != QLatin1String("D0007"))
                 chooseNode(f->tcEmpOrg, QStringLiteral("D0007"));
         },
         "TransSale2", "emo_pk = 'D0007'", filtered, "emo_pk = 'D0007'"},
    };
    const std::pair<const char*, std::pair<QString, QString>> periods[] = {
        {"month", {"2024-03-01", "2024-03-31"}},
        {"year", {"2024-01-01", "2024-12-31"}},
        {"01-15~12-20", {"2024-01-15", "2024-12-20"}},
        {"no start", {"    -  -  ", "2024-12-31"}}};
    std::printf("screens: search -> first rows and totals painted (floor: a plain model of the same first rows painted\n"
                "after the plain count and sums), ms, medians of 3\n");
    std::printf("%-26s %-12s %8s %9s %9s %7s\n", "screen", "period", "rows", "screen", "floor", "ratio");
    for (const Screen& sc : list) {
        ReportFrame* f = sc.make();
        f->resize(1200, 700);
        f->show();
        QApplication::processEvents();
        for (const auto& [pname, p] : periods) {
            int rows = 0;
            const double ms = screenMillis(f, [&] { sc.choose(f); }, p.first, p.second, &rows);
            // The floor sums only when the screen did (more rows than its first batch).
            const QString sums = rows > 500 ? plainSums(sc.table, sc.sumsWhere) : QString();
            const double floor = plainScreenMillis(db, plainRows(sc.table, sc.where, sc.order), sums, p.first, p.second);
            std::printf("%-26s %-12s %8d %9.1f %9.1f %6.2fx\n", sc.name, pname, rows, ms, floor, ms / floor);
            std::fflush(stdout);
        }
        delete f;
    }
    // The sums modes: per product (sales and purchases; the first rows, then
    // the count and totals in place), per department, per employee.
    {
        for (const Side side : {Side::Sale, Side::Purchase}) {
            ReportFrame* f = side == Side::Sale ? static_cast<ReportFrame*>(new TfrmReportSaleProd)
                                                : static_cast<ReportFrame*>(new TfrmReportPurcProd);
            f->resize(1200, 700);
            f->show();
            QApplication::processEvents();
            auto* perProduct = qobject_cast<QCheckBox*>(f->modeOption(1));
            const QString table = side == Side::Sale ? QStringLiteral("TransSale2") : QStringLiteral("TransPurc2");
            const QString price = side == Side::Sale ? QStringLiteral("pd_prc_out") : QStringLiteral("pd_prc_in");
            for (const auto& [pname, p] : periods) {
                int rows = 0;
                double totals = 0;
                const double ms = screenMillis(f, [&] { perProduct->setChecked(true); }, p.first, p.second, &rows, &totals);
                const QString plain = QStringLiteral(
                    "select a.*, p.pd_size, p.pd_unit, p.%2 from (select pd_pk, pd_code, pd_name,"
                    " sum(pd_qty) q, sum(pd_supply) s, sum(pd_tax) t from %1 where ts_date >= :a"
                    " and ts_date <= :b group by pd_pk, pd_code, pd_name) a left join Prod1 p on p.pd_pk = a.pd_pk"
                    " order by a.pd_name, a.pd_code, a.pd_pk").arg(table, price);
                const double floor = plainScreenMillis(db, plain, QString(), p.first, p.second);
                // The count and totals come from the grouped rows: beside the
                // plain GROUP BY read to its end (from the earliest date when the
                // start is empty), and the kept sums read to their end.
                const QString a = p.first.trimmed() == QLatin1String("-  -") ? QStringLiteral("0000-00-00") : p.first;
                const double floorSums = ScreenTiming::plainAllMillis(db, plain, {{":a", a}, {":b", p.second}});
                // Like for like: the kept monthly sums and broken ends the screen reads, read plainly.
                ScreenTiming::Params kept;
                const QString members = ScreenTiming::productMembers(side == Side::Sale ? QStringLiteral("S") : QStringLiteral("P"),
                                                                     p.first, p.second, kept);
                const QString keptRows = ScreenTiming::productRows(members, price);
                const double keptFloor = plainScreenMillis(db, keptRows, QString(), kept);
                const double keptSums = ScreenTiming::plainAllMillis(db, keptRows, kept);
                std::printf("%-26s %-12s %8d %9.1f %9.1f %6.2fx   totals in place %9.1f  GROUP BY to end %9.1f %6.2fx"
                            "   kept sums plainly %9.1f %6.2fx, to end %9.1f %6.2fx\n",
                            side == Side::Sale ? "매출현황 상품별 합계" : "매입현황 상품별 합계", pname, rows, ms, floor,
                            ms / floor, totals, floorSums, totals / floorSums, keptFloor, ms / keptFloor, keptSums,
                            totals / keptSums);
                std::fflush(stdout);
            }
            delete f;
        }
        auto* org = new TfrmReportSaleOrg;
        org->resize(1200, 700);
        org->show();
        QApplication::processEvents();
        for (int mode : {1, 2})
            for (const auto& [pname, p] : periods) {
                int rows = 0;
                const double ms =
                    screenMillis(org, [&] { static_cast<QRadioButton*>(org->modeOption(mode))->setChecked(true); }, p.first,
                                 p.second, &rows);
                const QString column = mode == 1 ? QStringLiteral("emo_pk") : QStringLiteral("emp_pk");
                const double floor = plainScreenMillis(
                    db, QStringLiteral("select %1, count(*), sum(pd_qty), sum(pd_supply), sum(pd_tax) from TransSale2"
                                       " where ts_date >= :a and ts_date <= :b group by %1 order by %1").arg(column),
                    QString(), p.first, p.second);
                std::printf("%-26s %-12s %8d %9.1f %9.1f %6.2fx\n", mode == 1 ? "부서별 합계" : "담당자별 합계", pname,
                            rows, ms, floor, ms / floor);
                std::fflush(stdout);
            }
        delete org;
    }
    std::printf("machine: %s\n\n", qPrintable(BenchDb::load()));
}

int showAll(const QString& folder);

int main(int argc, char** argv)
{
    BenchDb::preferOffscreen();
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--all")
        return showAll(QString::fromLocal8Bit(argv[2]));
    const int lines = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;
    // Only the sums per department and employee.
    const bool sumsOnly = argc > 2 && QByteArray(argv[2]) == "--sums";

    QTemporaryDir tmp;
    const QString kept = qEnvironmentVariable("QVL_BENCH_DIR");
    const QString folder = kept.isEmpty() ? tmp.path() : kept;
    QDir().mkpath(folder);
    struct {
        QString path() const { return f; }
        QString f;
    } dir{folder};
    const QString marker = QDir(folder).filePath(QStringLiteral("filled-%1").arg(lines));
    TfrmDM1 dm;
    if (!BenchDb::openForFilling(dm, dir.path()))
        return 1;
    QElapsedTimer t;
    t.start();
    if (QFile::exists(marker)) {
        std::printf("%d statement lines a side and price-log rows kept in %s\n", lines, qPrintable(folder));
        const QStringList applied = BenchDb::bringForward(dm.main());
        if (!applied.isEmpty())
            std::printf("steps %s and the kept sums compared in %lld ms\n", qPrintable(applied.join(QStringLiteral(", "))),
                        t.elapsed());
        std::printf("\n");
    } else {
        if (!fill(dm.main(), lines))
            return 1;
        std::printf("%d statement lines a side and price-log rows stored in %lld ms\n", lines, t.elapsed());
        // The books' kept sums as the program keeps them: the fill's triggers left
        // a delta a line, which the program's folds merge after every save and
        // which it makes anew after a restore or the schema's steps.
        t.restart();
        {
            Transaction tx(dm.main());
            KeptTotals::rebuild(tx);
            tx.commit();
        }
        QFile m(marker);
        m.open(QIODevice::WriteOnly);
        std::printf("kept sums made anew in %lld ms\n\n", t.elapsed());
    }
    const QSqlDatabase db = dm.main();

    struct Case {
        const char* name;
        By by;
        QString key;
        QString floorWhere;
    };
    const Case cases[] = {
        {"기간별 / 상품별 전체", By::All, {}, "ts_date is not null"},
        {"거래처별", By::Customer, "C00042", "cust_pk = 'C00042'"},
        {"상품별: 상품", By::Product, "P000700", "pd_pk = 'P000700'"},
        {"상품별: 그룹", By::Group, "G0007", "pdo_org_pk = 'G0007'"},
        {"영업주체별: 부서", By::Department, "D0007", "emo_pk = 'D0007'"},
        {"영업주체별: 담당자", By::Employee, "E0007", "emp_pk = 'E0007'"},
    };
    const std::pair<const char*, std::pair<QString, QString>> periods[] = {
        {"month", {"2024-03-01", "2024-03-31"}},
        {"year", {"2024-01-01", "2024-12-31"}},
        {"01-15~12-20", {"2024-01-15", "2024-12-20"}},
        {"no start", {"    -  -  ", "2024-12-31"}}};
    const int ownCache = EngineCache::pages();
    for (const int pages : sumsOnly ? std::vector<int>{} : BenchDb::cacheSizes()) {
    EngineCache::setPages(pages);
    if (!BenchDb::useProgramSettings(dm, dir.path()))
        return 1;
    std::printf("%s%s; %s\n", qPrintable(BenchDb::engineSettings(db)), pages == ownCache ? " (the program's own)" : "",
                qPrintable(BenchDb::load()));
    // A screen shows its first 500 rows and, when more follow, its count and
    // totals from the database ("totals"): what it waits for is first + totals.
    // The floor: the screen's columns by a plain select in the screen's order,
    // read the same way, and the plain count and sums.
    std::printf("%-24s %-6s %-12s %8s %9s %9s %9s %9s %9s %9s %7s %7s\n", "statement", "side", "period", "rows",
                "first 500", "all ms", "totals", "floor 500", "floor all", "floor tot", "first+t", "all");
    for (const Case& c : cases)
        for (Side side : {Side::Sale, Side::Purchase}) {
            if (side == Side::Purchase && c.by != By::All)
                continue;
            for (const auto& [pname, p] : periods) {
                const Timing r = timed(db, [&](Query& q) { StatusBook::lines(q, side, c.by, c.key, p.first, p.second); });
                const Timing sums =
                    timed(db, [&](Query& q) {
                        StatusBook::lineSums(q, side, c.by, c.key, p.first, p.second, StatusBook::Summing::Plain);
                    });
                const QString table = StatusBook::linesTable(side);
                const Timing fl = floorOf(db, table, c.floorWhere, p.first, p.second);
                const Timing flSums = timedRead([&] { return plainOpen(db, plainSums(table, c.floorWhere), p.first, p.second); });
                std::printf("%-24s %-6s %-12s %8d %9.1f %9.0f %9.0f %9.1f %9.0f %9.0f %6.2fx %6.2fx\n", c.name,
                            side == Side::Sale ? "sale" : "purc", pname, r.rows, r.first, r.all, sums.all, fl.first, fl.all,
                            flSums.all, (r.first + sums.all) / (fl.first + flSums.all), r.all / fl.all);
            }
        }
    {
        // Per product: the floor is the plain GROUP BY in the screen's order.
        for (const auto& [pname, p] : periods) {
            const Timing r = timed(db, [&](Query& q) {
                StatusBook::productSums(q, ReportSide::Sale, By::All, {}, p.first, p.second);
            });
            const Timing fl = timedRead([&] {
                return plainOpen(db, QStringLiteral("select pd_pk, pd_code, pd_name, sum(pd_qty), sum(pd_supply), sum(pd_tax)"
                                                    " from TransSale2 where ts_date >= :a and ts_date <= :b"
                                                    " group by pd_pk, pd_code, pd_name order by pd_name, pd_code, pd_pk"),
                                 p.first, p.second);
            });
            // Like for like: the same kept monthly sums and broken ends, read plainly.
            ScreenTiming::Params kept;
            const QString keptRows = ScreenTiming::productRows(
                ScreenTiming::productMembers(QStringLiteral("S"), p.first, p.second, kept), QStringLiteral("pd_prc_out"));
            const Timing kf = timedRead([&] { return plainOpen(db, keptRows, kept); });
            std::printf("%-24s %-6s %-12s %8d %9.1f %9.0f %9s %9.1f %9.0f %9s %7s %6.2fx   kept sums plainly %9.0f %6.2fx\n",
                        "상품별 합계", "sale", pname, r.rows, r.first, r.all, "", fl.first, fl.all, "", "", r.all / fl.all,
                        kf.all, r.all / kf.all);
        }
    }
    std::printf("machine: %s\n\n", qPrintable(BenchDb::load()));
    screens(db);
    }
    EngineCache::setPages(ownCache);
    if (sumsOnly && !BenchDb::useProgramSettings(dm, dir.path()))
        return 1;

    // The monthly sums per department and employee: the trigger wrote one delta
    // a line during the fill; made anew as after a restore.
    t.restart();
    {
        Transaction tx(db);
        SaleOrgTotals::rebuild(tx);
        tx.commit();
    }
    std::printf("\nmonthly sums per department/employee made anew from %d lines in %lld ms\n", lines, t.elapsed());
    std::printf("%-28s %-18s %6s %10s %10s %10s %7s   %s\n", "sums (first = all rows)", "period", "rows", "kept ms",
                "lines ms", "floor ms", "kept/fl", "machine");
    const std::pair<QString, QString> sumPeriods[] = {{"2024-01-01", "2024-12-31"}, {"2024-01-15", "2024-12-20"},
                                                      {"2024-03-01", "2024-03-31"}, {"    -  -  ", "2024-12-31"},
                                                      {"    -  -  ", "2024-12-20"}};
    for (auto [owner, name, column] : {std::tuple{StatusBook::Owner::Department, "부서별 합계", "emo_pk"},
                                       std::tuple{StatusBook::Owner::Employee, "담당자별 합계", "emp_pk"}})
        for (const auto& [d1, d2] : sumPeriods) {
            const Timing kept = timed(db, [&](Query& q) { StatusBook::ownerSums(q, owner, d1, d2); });
            const Timing fromLines = timed(db, [&](Query& q) { StatusBook::ownerSumsFromLines(q, owner, d1, d2); });
            // The floor: the same sums by a plain GROUP BY over the lines, prepared once,
            // in one transaction, no names.
            Transaction tx(db);
            QSqlQuery plain(db);
            plain.setForwardOnly(true);
            plain.prepare(QStringLiteral("select %1, count(*), sum(pd_qty), sum(pd_supply), sum(pd_tax) from TransSale2"
                                         " where ts_date >= :a and ts_date <= :b group by %1 order by %1")
                              .arg(QLatin1String(column)));
            const double floor = medianMillis(3, [&] {
                plain.bindValue(QStringLiteral(":a"), d1);
                plain.bindValue(QStringLiteral(":b"), d2);
                plain.exec();
                BenchDb::readAll(plain);
            });
            tx.commit();
            std::printf("%-28s %-18s %6d %10.0f %10.0f %10.0f %6.2fx   %s\n", name, qPrintable(d1 + "~" + d2.mid(5)),
                        kept.rows, kept.all, fromLines.all, floor, kept.all / floor, qPrintable(BenchDb::load()));
        }
    {
        // The plan of a broken period: whole months from the sums, the ends from the lines.
        Query q(db);
        StatusBook::ownerSums(q, StatusBook::Owner::Department, "2024-01-15", "2024-12-20");
        std::printf("plan of 부서별 합계 2024-01-15~12-20: %s\n", qPrintable(BenchDb::planOf(db, q.sql())));
    }
    if (sumsOnly)
        return 0;
    // A save's lines add deltas; what the fold costs after one statement of five lines.
    BenchDb::exec(db, "delete from TransSale2 where ts_pk = '90000000000000000'");
    TotalsFolder::fold(db, SaleOrgTotals::keptSums());
    BenchDb::exec(db, "insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_supply, pd_tax, emo_pk, emp_pk)"
             " select first 5 '9' || substring(ts_pk from 2), ts_ord, ts_date, pd_supply, pd_tax, emo_pk, emp_pk"
             " from TransSale2 where ts_pk = '20000000000000000'");
    t.restart();
    TotalsFolder::fold(db, SaleOrgTotals::keptSums());
    std::printf("fold after a statement of five lines: %lld ms\n\n", t.elapsed());

    // One product's prices over the two years: a click in the price history.
    const Timing price = timed(db, [](Query& q) { StatusBook::priceHistory(q, ReportSide::Sale, "P000700", "2023-01-01", "2024-12-31"); });
    // The floor: the product's log rows of the period in the screen's order.
    const double priceFloor = medianMillis(3, [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from CPO_Log where pd_pk = 'P000700' and cp_date >= '2023-01-01'"
                              " and cp_date <= '2024-12-31' order by cp_date, ts_pk"));
        BenchDb::readAll(q);
    });
    std::printf("\n단가 변동이력, one product, 2 years: %d rows in %.1f ms (floor %.1f ms)   %.2fx   %s\n", price.rows,
                price.all, priceFloor, price.all / priceFloor, qPrintable(BenchDb::load()));

    // "전체" in a process of its own on the same database, with the program's
    // own settings (the fill's large page cache undone), so that its memory is
    // what the program's would be.
    dm.disconnectAll();
    for (const int pages : BenchDb::cacheSizes()) {
        std::fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QVL_BENCH_CACHE_PAGES"), QString::number(pages));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--all"), dir.path()});
        child.waitForFinished(-1);
        if (child.exitCode() != 0)
            return child.exitCode();
    }
    return 0;
}

// The child: "전체" of the period report on its screen.
int showAll(const QString& folder)
{
    // A failure is printed, not left waiting for a click that never comes.
    Msg::setUnattended(true);
    const bool own = BenchDb::cacheSizes().front() == EngineCache::pages();
    EngineCache::setPages(BenchDb::cacheSizes().front());
    TfrmDM1 dm;
    if (!BenchDb::prepare(folder) || !BenchDb::useProgramSettings(dm, folder))
        return 1;
    const QSqlDatabase db = dm.main();
    std::printf("\n\"전체\" in a process of its own, %s%s\n", qPrintable(BenchDb::engineSettings(db)),
                own ? " (the program's own)" : "");
    // The sign-in's password check first, as the program does it, so that the
    // process's peak counts it too.
    if (UserAuth::verify(db, QStringLiteral("client1"), ProgramSetup::defaultInitialPassword(), QStringLiteral("0")).isEmpty())
        return 1;
    const long signedIn = peakKb();
    QElapsedTimer t;
    {
        // A year of 매출현황 상품별 with nothing chosen: 500,000 lines.
        auto* prod = new TfrmReportSaleProd;
        prod->resize(1200, 700);
        prod->show();
        QApplication::processEvents();
        const long before = rssKb();
        prod->dpDate1->setMaskedText(QStringLiteral("2024-01-01"));
        prod->dpDate2->setMaskedText(QStringLiteral("2024-12-31"));
        t.start();
        prod->sbDate->click();
        prod->stList->viewport()->repaint();
        QApplication::processEvents();
        const qint64 first = t.elapsed();
        ListModel* m = prod->model(0);
        t.restart();
        int read = 0;
        for (int r = 0; r < m->rowCount(); ++r)
            read += !m->text(r, 1).isEmpty();
        const qint64 all = t.elapsed();
        std::printf("매출현황 상품별, nothing chosen, a year: first rows and totals painted in %lld ms; all %d rows read in"
                    " order %lld ms; the screen and its rows %ld MB; process peak %ld MB (sign-in %ld MB)\n",
                    first, read, all, (rssKb() - before) / 1024, peakKb() / 1024, signedIn / 1024);
        std::printf("  totals: %s\n", qPrintable(prod->totalsLabel(0)->text()));
        delete prod;
    }
    const long start = rssKb();
    // "전체" on the screen: the first rows and the totals line at once; the rows
    // beyond what a listing holds are read as shown.
    const long plainBefore = rssKb();
    const double floorAll = bestMillis(1, [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from TransSale2 order by ts_date, ts_pk"));
        BenchDb::readAll(q);
    });
    const long plainAfter = rssKb();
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
    ListModel* m = f->model(0);
    t.restart();
    const QString lastKey = m->text(m->rowCount() - 1, 0);
    const qint64 jump = t.elapsed();
    t.restart();
    int read = 0;
    for (int r = 0; r < m->rowCount(); ++r)
        read += !m->text(r, 1).isEmpty();
    const qint64 allRows = t.elapsed();
    const long after = rssKb();
    std::printf("\"전체\" on the screen: first rows and totals in %lld ms; a jump to the last row %lld ms; all %d rows"
                " read in order %lld ms (floor: every line read in that order by a plain forward cursor %.0f ms)\n",
                firstRows, jump, read, allRows, floorAll);
    std::printf("  totals at the first rows: %s\n", qPrintable(totals));
    std::printf("  rows held: %zu of %d; memory of the screen and its rows: %ld MB after reading every row"
                " (floor: %ld MB for the plain read that holds nothing)\n",
                m->window() ? m->window()->heldRows() : size_t(m->rowCount()), m->rowCount(), (after - before) / 1024,
                (plainAfter - plainBefore) / 1024);
    std::printf("  process (its own, program's database settings): peak %ld MB by the sign-in's password check, %ld MB"
                " before the search, %ld MB now, peak %ld MB (goal: under 100 MB; machine: %s)\n",
                signedIn / 1024, start / 1024, rssKb() / 1024, peakKb() / 1024, qPrintable(BenchDb::load()));
    (void)lastKey;
    delete f;
    return 0;
}