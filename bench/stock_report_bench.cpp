#include "BenchDb.h"
#include "ScreenTiming.h"
// The stock screens and the sales profit at 1,000,000 sale rows and 1,200,000
// stock rows in all (20,000 products, 5,000 customers, 3 warehouses, two
// years: 1,000,000 "TRS" rows of 200,000 sales statements, 180,000 "TRP" rows
// of 36,000 purchase statements, 20,000 "SAI" rows). Each figure stands next to
// its floor, the plainest statement that reads the same rows, measured in the
// same run; the engine's plan is printed where it decides the figure.
// With a folder, the filled database is kept there and used again by the next
// run of the same size (brought forward by the schema steps first, timed).
// The profit and the sums per product are also timed on their screens, from
// the search to the first rows painted and to the count and totals in place,
// taking turns with the same kept sums read plainly (first rows painted; every
// row read and summed); "--reports" after the folder runs only the period cases.
// Where a screen reads the kept monthly sums (재고조회, 매출이익, 상품별 합계),
// its like-for-like floor stands beside the GROUP BY over every row: the same
// kept sums and broken ends read by plain statements, summed plainly;
// "--stock" runs only 재고조회 over the periods, every warehouse, then on its
// screen: the search to its rows painted and the longest stop of the windows'
// thread, from the kept sums and while they owe a comparison.
// 상품재고 조정 입력's 상품목록: its first rows and the longest stop of the
// windows' thread, from the kept sums and while they owe a comparison, beside
// the kept sums and the rows read plainly; "--adjust" runs only that.
// 상품 선택 opened from a statement line: its first rows, every product in the
// grid with its stock, and the longest stop of the windows' thread, from the
// kept sums and while they owe a comparison; then a search of the same way;
// beside: the first rows and every product with its stock read plainly, from
// the kept sums and from the rows; "--picker" runs only that.
// "--screens" runs only the profit and the sums per product on their screens.
//   stock_report_bench [sale rows [folder [--fill-only|--reports|--stock|--adjust|--picker|--screens]]]     (1,000,000 by default)
#include "books/LineMonthTotals.h"
#include "books/MonthSplit.h"
#include "books/SaleOrgTotals.h"
#include "books/KeptTotals.h"
#include "books/StockBook.h"
#include "books/StockMonths.h"
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "platform/ProcessMemory.h"
#include "reports/ReportProfit.h"
#include "reports/ReportSaleProd.h"
#include "reports/StockAdjustAdd.h"
#include "reports/StockList.h"
#include "ui/MaskEdit.h"
#include "master/FindProd.h"
#include "ui/Modal.h"
#include "reports/StatusBook.h"
#include "reports/StockReports.h"
#include "ui/Messages.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

bool fill(const QSqlDatabase& db, int sales)
{
    const int purchases = sales * 18 / 100;
    Transaction tx(db);
    const QString date = QStringLiteral("cast(dateadd(mod(:i / 5, 731) day to date '2023-01-01') as varchar(10))");
    const QString row = BenchDb::stockBookInsert();
    const bool ok =
        BenchDb::fillWarehouses(db)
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
        // The sales lines behind the stock rows, for the sums per product.
        && BenchDb::exec(db, BenchDb::serverLoop(sales,
                       "insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_qty,"
                       " pd_price, pd_supply, pd_tax, cust_pk, cust_name)"
                       " values ('2' || lpad(:i / 5, 16, '0'), lpad(mod(:i, 5), 3, '0'), " + date + ","
                       " 'P' || lpad(mod(:i * 7, 20000), 6, '0'), 'A-' || lpad(mod(:i * 7, 20000), 6, '0'), '상품 ' || mod(:i * 7, 20000),"
                       " '규격', '개', mod(:i, 9) + 1, '1000', (mod(:i, 9) + 1) * 1000, (mod(:i, 9) + 1) * 100,"
                       " 'C' || lpad(mod(:i / 5, 5000), 5, '0'), '거래처');"))
        && BenchDb::exec(db, BenchDb::serverLoop(20000, row.arg(
                       "'20221231000000000', '2022-12-31', '', '1', '상품재고 초기이월', 'P' || lpad(:i, 6, '0'), '', 'A-1',"
                       " '상품', '', 100, '개', 1000, 'SAI', 'W' || mod(:i, 3), '창고', null, null")));
    if (!ok)
        return false;
    tx.commit();
    // The totals as the folds leave them after a day's work.
    Transaction totals(db);
    StockBook::rebuildTotals(totals);
    SaleOrgTotals::rebuild(totals);
    StockMonths::rebuild(totals);
    LineMonthTotals::rebuild(totals);
    totals.commit();
    // As the program's remakes do: the deleted deltas' old versions removed here.
    const KeptTotals::CleanUp c = KeptTotals::cleanUp(db, KeptTotals::rewrittenTables());
    std::printf("the fill's remake of the kept sums cleaned up in %.0f ms (%lld old rows removed on its read)\n", c.ms,
                static_cast<long long>(c.removed));
    return BenchDb::exec(db, "set statistics index ix_stockbook_wh_date")
        && BenchDb::exec(db, "set statistics index ix_stockbook_prod") && BenchDb::exec(db, "set statistics index ix_stockbook_pk");
}

// The kept tables and the stock book read whole twice, just after the fill or
// the remake: old rows left to the first reader show as its excess.
void firstAndSecondRead(const QSqlDatabase& db, const char* after)
{
    QStringList tables = KeptTotals::rewrittenTables();
    tables << QStringLiteral("StockBook");
    double ms[2] = {0, 0};
    for (double& m : ms) {
        QElapsedTimer t;
        t.start();
        Transaction tx(db);
        for (const QString& table : tables)
            Query(db, QStringLiteral("select count(*) as n from ") + table).open();
        tx.commit();
        m = t.nsecsElapsed() / 1e6;
    }
    std::printf("the first read after %s: %.0f ms, the second %.0f ms (%.2fx; the kept tables and the stock book whole)\n",
                after, ms[0], ms[1], ms[0] / ms[1]);
}

// The plain statement run and read to its end.
void readPlain(const QSqlDatabase& db, const QString& sql, const std::vector<std::pair<QString, QVariant>>& params)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const auto& p : params)
        q.bindValue(p.first, p.second);
    if (!q.exec())
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    BenchDb::readAll(q);
}

double plainMillis(const QSqlDatabase& db, const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {})
{
    return bestMillis(2, [&] { readPlain(db, sql, params); });
}

double medianPlain(const QSqlDatabase& db, const QString& sql, const std::vector<std::pair<QString, QVariant>>& params)
{
    return medianMillis(3, [&] { readPlain(db, sql, params); });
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

// Beside a figure, its like-for-like floor: the kept monthly sums the screen
// reads, read plainly.
void keptLine(double ms, double floor)
{
    std::printf("%-46s %28s   kept sums plainly %8.1f ms %6.2fx\n", "", "", floor, ms / floor);
}

using Params = ScreenTiming::Params;

// The profit's members: sales rows, quantity, amount and margin.
QString profitKept(const QString& from, const QString& to, Params& params)
{
    return ScreenTiming::keptUnion(
        from, to,
        [](const QString& c) {
            return QStringLiteral("select pd_pk, smt_sale_rows as n, smt_sale_qty as q, smt_sale_amt as s, smt_sale_mg as m"
                                  " from StockMonthSums where ") + c;
        },
        [](const QString& c) {
            return QStringLiteral("select pd_pk, 1 as n, pd_qty * 10000 as q, pd_price * pd_qty as s, mg_amt as m"
                                  " from StockBook where sb_origin = 'TRS' and ") + c;
        },
        QStringLiteral("smt_key"), QStringLiteral("sb_date"), params);
}

QString keptProfitRows(const QString& members)
{
    return QStringLiteral("select a.pd_pk, p.pd_code, p.pd_name, p.pd_size, p.pd_unit, p.pd_prc_in, p.pd_prc_out, a.q, a.s, a.m"
                          " from (select pd_pk, sum(q) as q, sum(s) as s, sum(m) as m from (")
        + members + QStringLiteral(") group by pd_pk having sum(n) > 0) a left join Prod1 p on p.pd_pk = a.pd_pk"
                                   " order by p.pd_code, p.pd_name");
}

// Stock per product over a period as the list reads it, plainly: up to a date
// from the nearer end (today's running totals less the later months and days),
// otherwise the period's months and broken ends; grouped by product.
QString keptStock(const QSqlDatabase& db, const QString& from, const QString& to, const QString& today, Params& params)
{
    // In ten-thousandths, as both kept tables hold it.
    const QString qty = QStringLiteral("case sb_io when '1' then pd_qty * 10000 when '2' then -pd_qty * 10000 else 0 end");
    const auto months = [](const QString& c) { return QStringLiteral("select pd_pk, smt_qty as q from StockMonthSums where ") + c; };
    const auto later = [](const QString& c) { return QStringLiteral("select pd_pk, -smt_qty from StockMonthSums where ") + c; };
    if (from.isEmpty()) {
        QSqlQuery first(db);
        first.exec(QStringLiteral("select min(k) from (select min(smt_key) as k from StockMonthTotal where smt_key >= 'M'"
                                  " union all select min(smt_key) from StockMonthDelta where smt_key >= 'M')"));
        const QString key = first.next() ? first.value(0).toString() : QString();
        const auto index = [](const QString& d) { return d.left(4).toInt() * 12 + d.mid(5, 2).toInt(); };
        if (key.startsWith(QLatin1Char('M')) && index(today) - index(to) < index(to) - index(key.mid(1))) {
            const QString next = QDate::fromString(to, QStringLiteral("yyyy-MM-dd")).addMonths(1).toString(QStringLiteral("yyyy-MM-01"));
            params.push_back({QStringLiteral(":k_next_month"), QStringLiteral("M") + next.left(7)});
            params.push_back({QStringLiteral(":k_next_odd"), QStringLiteral("D") + next});
            params.push_back({QStringLiteral(":k_to_date"), to});
            params.push_back({QStringLiteral(":k_next_date"), next});
            return QStringLiteral("select pd_pk, sum(q) from (select pd_pk, sbt_qty as q from StockTotal union all ")
                + later(QStringLiteral("smt_key >= :k_next_month and smt_key < 'N'")) + QStringLiteral(" union all ")
                + later(QStringLiteral("smt_key >= :k_next_odd and smt_key < 'E'"))
                + QStringLiteral(" union all select pd_pk, -(%1) from StockBook where sb_date > :k_to_date and sb_date < :k_next_date)"
                                 " group by pd_pk").arg(qty);
        }
    }
    return QStringLiteral("select pd_pk, sum(q) from (")
        + ScreenTiming::keptUnion(from, to, months,
                    [&](const QString& c) { return QStringLiteral("select pd_pk, %1 as q from StockBook where ").arg(qty) + c; },
                    QStringLiteral("smt_key"), QStringLiteral("sb_date"), params)
        + QStringLiteral(") group by pd_pk");
}


// 상품재고 조정 입력's 상품목록 once: the click until the first rows are painted
// and until the last is in the grid, and the longest the windows' thread stood
// still meanwhile, as a 10 ms timer on it sees it.
struct AdjustTiming {
    double first = 0, all = 0, stop = 0;
    int rows = 0;
};
AdjustTiming adjustOnce(TfrmStockAdjustAdd* screen)
{
    AdjustTiming r;
    screen->stList->clearContents();
    QApplication::processEvents();
    QElapsedTimer t;
    LongestStop stop;
    double first = -1;
    t.start();
    stop.start();
    QTimer::singleShot(0, screen, [screen] { screen->sbDate->click(); });
    for (;;) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (first < 0 && !screen->stList->cell(TfrmStockAdjustAdd::ColCode, 1).isEmpty()) {
            screen->stList->viewport()->repaint();
            first = t.nsecsElapsed() / 1e6;
        }
        if (first >= 0 && !screen->listingToCome() && screen->rowsToCome() <= 0)
            break;
    }
    r.stop = stop.longest();
    r.first = first;
    r.all = t.nsecsElapsed() / 1e6;
    r.rows = screen->stList->rowCountWithHeader() - 1;
    return r;
}

// The same rows by a plain statement: its first 200 painted in a plain model,
// and read to its end.
std::pair<double, double> plainAdjust(const QSqlDatabase& db, const QString& sql, const Params& params)
{
    QTableView view;
    view.resize(1100, 500);
    view.show();
    QApplication::processEvents();
    std::vector<double> firsts, alls;
    for (int i = 0; i < 3; ++i) {
        QStandardItemModel model;
        QElapsedTimer t;
        t.start();
        QSqlQuery q = ScreenTiming::plainOpen(db, sql, params);
        BenchDb::appendRows(model, q, 200);
        view.setModel(&model);
        view.viewport()->repaint();
        QApplication::processEvents();
        firsts.push_back(t.nsecsElapsed() / 1e6);
        view.setModel(nullptr);
        BenchDb::appendRows(model, q);
        alls.push_back(t.nsecsElapsed() / 1e6);
    }
    return {median(firsts), median(alls)};
}

void adjustList(const QSqlDatabase& db)
{
    std::printf("\n상품재고 조정 입력 -> 상품목록: click -> first rows painted, -> every row in the grid, and the longest stop\n"
                "of the windows' thread (a 10 ms timer); beside: the same rows read plainly from the kept sums and from\n"
                "the rows (first 200 painted in a plain model, read to the end); medians of 3; %s\n",
                qPrintable(BenchDb::load()));
    auto* screen = new TfrmStockAdjustAdd;
    screen->resize(1100, 650);
    screen->show();
    QApplication::processEvents();
    for (const QString& wh : {QString(), QStringLiteral("W1")}) {
        screen->edHQ2PK->setText(wh);
        const QString where = wh.isEmpty() ? QString() : QStringLiteral(" where hq2_pk = :w");
        const Params params{{QStringLiteral(":w"), wh}};
        const QString keptSql = QStringLiteral("select a.pd_pk, p.pdo_org_pk, a.q, p.pd_code, p.pd_name, p.pd_size, p.pd_unit,"
                                               " p.pd_prc_out from (select pd_pk, sum(sbw_qty) as q from StockTotalWh%1"
                                               " group by pd_pk) a join Prod1 p on p.pd_pk = a.pd_pk order by p.pd_code, p.pd_name")
                                    .arg(where);
        const QString rowsSql = QStringLiteral("select a.pd_pk, p.pdo_org_pk, a.q, p.pd_code, p.pd_name, p.pd_size, p.pd_unit,"
                                               " p.pd_prc_out from (select pd_pk || '' as pd_pk, sum(case sb_io when '1' then pd_qty"
                                               " when '2' then -pd_qty end) as q from StockBook%1 group by 1) a join Prod1 p"
                                               " on p.pd_pk = a.pd_pk order by p.pd_code, p.pd_name")
                                    .arg(where);
        const auto kept = plainAdjust(db, keptSql, params);
        const auto rows = plainAdjust(db, rowsSql, params);
        for (const bool owed : {false, true}) {
            if (owed)
                TotalsFolder::distrust(db);
            std::vector<double> first, all, stop;
            int n = 0;
            for (int i = 0; i < 3; ++i) {
                const AdjustTiming r = adjustOnce(screen);
                first.push_back(r.first);
                all.push_back(r.all);
                stop.push_back(r.stop);
                n = r.rows;
            }
            if (owed)
                TotalsFolder::trust(db);
            std::printf("%-44s %6d rows  first rows %8.1f ms  all %8.1f ms  longest stop %8.1f ms\n",
                        qPrintable(QStringLiteral("상품목록, ") + (wh.isEmpty() ? QStringLiteral("every warehouse") : QStringLiteral("one warehouse"))
                                   + (owed ? QStringLiteral(", sums owed") : QStringLiteral(", sums kept"))),
                        n, median(first), median(all), median(stop));
        }
        std::printf("%-44s %6s       kept sums plainly: first %8.1f ms  all %8.1f ms;  rows summed plainly: first %8.1f ms  all %8.1f ms\n",
                    "", "", kept.first, kept.second, rows.first, rows.second);
        std::fflush(stdout);
    }
    delete screen;
}

// 상품 선택 once, opened for a statement line: the opening until the first
// rows are painted and until every product is in the grid with its stock, and
// the longest the windows' thread stood still meanwhile; then, with the search
// text given, the search until its rows are painted.
struct PickerTiming {
    double first = 0, all = 0, stop = 0, search = 0, searchStop = 0;
    int rows = 0, found = 0;
};
PickerTiming pickerOnce(QWidget* host, const QString& text)
{
    PickerTiming r;
    QElapsedTimer t;
    LongestStop stop;
    setModalHandler([&](QDialog* d) {
        auto* picker = static_cast<TfrmFindProd*>(d);
        d->show();
        double first = -1;
        for (;;) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (first < 0 && !picker->stProd->cell(PickerStore::PcCode, 1).isEmpty()) {
                picker->stProd->viewport()->repaint();
                first = t.nsecsElapsed() / 1e6;
            }
            if (first >= 0 && !picker->restToCome())
                break;
        }
        r.stop = stop.longest();
        r.first = first;
        r.all = t.nsecsElapsed() / 1e6;
        r.rows = picker->stProd->rowCountWithHeader() - 1;
        picker->edRef->setText(text);
        QApplication::processEvents();
        t.restart();
        stop.restart();
        picker->sbRef->click();
        for (;;) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!picker->stProdR->cell(PickerStore::PcCode, 1).isEmpty() && !picker->restToCome())
                break;
        }
        picker->stProdR->viewport()->repaint();
        r.searchStop = stop.longest();
        r.search = t.nsecsElapsed() / 1e6;
        r.found = picker->stProdR->rowCountWithHeader() - 1;
        d->hide();
        return int(QDialog::Rejected);
    });
    t.start();
    stop.start();
    openFindProd(host, QStringLiteral("TRSA1"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setModalHandler({});
    return r;
}

void pickerList(const QSqlDatabase& db, const QString& today)
{
    std::printf("\n상품 선택 (from a statement line): opening -> first rows painted, -> every product in the grid with its stock,\n"
                "and the longest stop of the windows' thread (a 10 ms timer); a search for \"상품 1\" -> its rows painted;\n"
                "beside: the first 300 with their stock read plainly and painted, every product with its stock read\n"
                "plainly from the kept sums and from the rows; medians of 3; %s\n",
                qPrintable(BenchDb::load()));
    QWidget host;
    host.resize(1000, 600);
    host.show();
    QApplication::processEvents();
    const Params day{{QStringLiteral(":d"), today}};
    const QString leadingSql = QStringLiteral(
        "select first 300 p.pd_pk, p.pd_code, p.pd_name, p.pd_size, p.pd_prc_out, p.pd_prc_in, p.pd_unit, p.pd_stock,"
        " p.pd_duty, p.pdo_org_pk, coalesce((select sum(sbt_qty) from StockTotal s where s.pd_pk = p.pd_pk), 0)"
        " - coalesce((select sum(iif(b.sb_io = '1', b.pd_qty, iif(b.sb_io = '2', -b.pd_qty, 0))) * 10000"
        " from StockBook b where b.pd_pk = p.pd_pk and b.sb_date > :d), 0), p.pd_memo, p.pd_enable"
        " from Prod1 p order by p.pd_code, p.pd_name, p.pd_pk");
    const QString list = QStringLiteral("select pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_enable, pd_prc_out, pd_prc_in,"
                                        " pd_stock, pd_duty, pd_memo, pdo_org_pk from Prod1 order by pd_code, pd_name");
    const auto leading = plainAdjust(db, leadingSql, day);
    const double kept = medianMillis(3, [&] {
        readPlain(db, list, {});
        readPlain(db, QStringLiteral("select pd_pk, sbt_qty from StockTotal"), {});
        readPlain(db, QStringLiteral("select pd_pk, sb_io, pd_qty from StockBook where sb_date > :d"), day);
    });
    const double rows = medianMillis(3, [&] {
        readPlain(db, QStringLiteral("select a.pd_amt, p.pd_pk, p.pd_code, p.pd_name, p.pd_size, p.pd_unit, p.pd_enable,"
                                     " p.pd_prc_out, p.pd_prc_in, p.pd_stock, p.pd_duty, p.pd_memo, p.pdo_org_pk from"
                                     " (select pd_pk, sum(case sb_io when '1' then pd_qty when '2' then -pd_qty end) as pd_amt"
                                     " from StockBook where sb_date <= :d group by pd_pk) a right join Prod1 p on a.pd_pk = p.pd_pk"
                                     " order by pd_code, pd_name"), day);
    });
    for (const bool owed : {false, true}) {
        if (owed)
            TotalsFolder::distrust(db);
        std::vector<double> first, all, stop, search, searchStop;
        PickerTiming last;
        for (int i = 0; i < 3; ++i) {
            last = pickerOnce(&host, QStringLiteral("상품 1"));
            first.push_back(last.first);
            all.push_back(last.all);
            stop.push_back(last.stop);
            search.push_back(last.search);
            searchStop.push_back(last.searchStop);
        }
        if (owed)
            TotalsFolder::trust(db);
        std::printf("%-22s %6d rows  first rows %8.1f ms  all %8.1f ms  longest stop %8.1f ms;  search %5d rows %8.1f ms,"
                    " longest stop %8.1f ms\n",
                    owed ? "상품 선택, sums owed" : "상품 선택, sums kept", last.rows, median(first), median(all),
                    median(stop), last.found, median(search), median(searchStop));
    }
    std::printf("%-22s first 300 with their stock plainly: first %8.1f ms;  every product, kept sums plainly %8.1f ms,"
                " rows summed plainly %8.1f ms\n", "", leading.first, kept, rows);
    std::fflush(stdout);
}

// 재고조회 on its screen, every warehouse: the search until its rows are
// painted, and the longest stop of the windows' thread meanwhile, with the
// kept sums and while they owe a comparison.
void stockScreen(const QSqlDatabase& db, const QString& blank, const QString& today, const QString& prodList)
{
    Msg::setUnattended(true);
    auto* f = new TfrmStockList;
    f->resize(1200, 700);
    f->show();
    QApplication::processEvents();
    std::printf("\n재고조회 화면, every warehouse: search -> rows painted, and the longest stop of the windows' thread"
                " (a 10 ms timer); medians of 3\n");
    const std::vector<std::tuple<const char*, QString, QString>> cases{
        {"a year", QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")},
        {"empty start ~ 2024-12-31", blank, QStringLiteral("2024-12-31")}};
    for (const bool owed : {false, true}) {
        if (owed)
            TotalsFolder::distrust(db);
        for (const auto& [what, from, to] : cases) {
            std::vector<double> shown, stops;
            int rows = 0;
            for (int i = 0; i < 3; ++i) {
                f->dpDate1->setMaskedText(from);
                f->dpDate2->setMaskedText(to);
                QElapsedTimer t;
                LongestStop stop;
                t.start();
                stop.start();
                f->sbDate->click();
                while (f->totalsDue(0))
                    QApplication::processEvents(QEventLoop::AllEvents, 5);
                f->stList->viewport()->repaint();
                shown.push_back(t.nsecsElapsed() / 1e6);
                stops.push_back(stop.longest());
                rows = f->model(0)->rowCount();
            }
            // Beside: the master and the kept sums read plainly (the rows summed plainly while owed).
            Params kept;
            const QString sum = QStringLiteral("select pd_pk || '', sum(case sb_io when '1' then pd_qty when '2' then -pd_qty end)"
                                               " from StockBook where ")
                + (from == blank ? QStringLiteral("sb_date <= :b") : QStringLiteral("sb_date >= :a and sb_date <= :b"))
                + QStringLiteral(" group by 1");
            Params period{{QStringLiteral(":b"), to}};
            if (from != blank)
                period.push_back({QStringLiteral(":a"), from});
            const QString stock = owed ? sum : keptStock(db, from == blank ? QString() : from, to, today, kept);
            const double floor = medianMillis(3, [&] {
                readPlain(db, prodList + QStringLiteral(" order by pd_code, pd_name"), {});
                readPlain(db, stock, owed ? period : kept);
            });
            std::printf("%-50s %6d rows  rows painted %9.1f ms  longest stop %8.1f ms   %s %9.1f ms %6.2fx\n",
                        qPrintable(QStringLiteral("재고조회 화면, sums %1, %2").arg(owed ? "owed" : "kept", QString::fromUtf8(what))),
                        rows, median(shown), median(stops), owed ? "master + rows summed plainly" : "master + kept sums plainly",
                        floor, median(shown) / floor);
        }
        if (owed)
            TotalsFolder::trust(db);
    }
    delete f;
    std::fflush(stdout);
}
}

int main(int argc, char** argv)
{
    ProcessMemory::keepFreedForReuse();
    BenchDb::preferOffscreen();
    QApplication app(argc, argv);
    const int sales = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    const QString marker = folder + QStringLiteral("/filled");
    const QByteArray size = QByteArray::number(sales);
    QFile mark(marker);
    const bool kept = argc > 2 && mark.open(QIODevice::ReadOnly) && mark.readAll().trimmed() == size;
    mark.close();
    TfrmDM1 dm;
    QElapsedTimer t;
    t.start();
    if (kept) {
        if (!BenchDb::open(dm, folder))
            return 1;
        // An older fill is brought forward as the main PC's sign-in does, its
        // comparison waited for: the figures are those of a settled update.
        QElapsedTimer steps;
        steps.start();
        const QStringList applied = BenchDb::bringForward(dm.main());
        if (!applied.isEmpty()) {
            std::printf("steps %s and the kept sums compared in %lld ms\n", qPrintable(applied.join(QStringLiteral(", "))),
                        steps.elapsed());
            firstAndSecondRead(dm.main(), "the steps and the comparison");
        }
    } else {
        QFile::remove(marker);
        if (!BenchDb::openForFilling(dm, folder))
            return 1;
        if (!fill(dm.main(), sales))
            return 1;
        firstAndSecondRead(dm.main(), "the fill");
        if (argc > 2 && mark.open(QIODevice::WriteOnly))
            mark.write(size);
        mark.close();
    }
    if (argc > 3 && QByteArray(argv[3]) == "--fill-only")
        return 0;
    // Each flag runs its own cases and no other.
    const QByteArray only = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    const bool everything = only.isEmpty();
    const bool periodStock = everything || only == "--reports" || only == "--stock";
    const bool adjust = everything || only == "--adjust";
    const bool picker = everything || only == "--picker";
    const bool periodReports = everything || only == "--reports";
    const bool reportScreens = periodReports || only == "--screens";
    // Measured with the program's own settings; the fill alone runs tuned.
    if (!BenchDb::useProgramSettings(dm, folder))
        return 1;
    const QSqlDatabase db = dm.main();
    std::printf("%s\n", qPrintable(BenchDb::engineSettings(db)));
    Query count(db, QStringLiteral("select count(*) as n from StockBook"));
    count.open();
    std::printf("%d sale rows, %s stock rows in all, stored in %lld ms; %s\n\n", sales, qPrintable(count.text("n")),
                t.elapsed(), qPrintable(BenchDb::load()));

    if (everything) {
        // What the steps that bring in the monthly sums add to the first sign-in.
        QElapsedTimer made;
        made.start();
        Transaction tx(db);
        StockMonths::rebuild(tx);
        const qint64 stock = made.restart();
        LineMonthTotals::rebuild(tx);
        tx.commit();
        std::printf("monthly sums made anew from the rows: stock book %lld ms, sales and purchase lines %lld ms\n\n", stock,
                    made.elapsed());
    }
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString blank = QStringLiteral("    -  -  ");
    const QString prodList = QStringLiteral("select pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_stock from Prod1");

    // Stock on hand today, every warehouse: the running totals.
    if (everything) {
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
    for (auto [what, from, to] : !everything ? std::vector<std::tuple<const char*, QString, QString>>{}
                                 : std::vector<std::tuple<const char*, QString, QString>>{{"재고조회, today, one warehouse (< 1000)", blank, today},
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
    if (everything) {
        int rows = 0;
        const double ms = bestMillis(3, [&] { rows = StockReports::productLedger(db, "P000700", "2024-01-01", "2024-12-31").rows.size(); });
        const double floor = plainMillis(db, QStringLiteral("select * from StockBook where pd_pk = 'P000700' and sb_date >= '2024-01-01'"
                                                            " and sb_date <= '2024-12-31'"));
        line("재고수불장, one product, a year (< 200)", rows, ms, floor, "its rows read");
    }
    if (everything) {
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
    if (everything) {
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

    // The periods the report screens are asked for most.
    const std::vector<std::tuple<const char*, QString, QString>> periods{
        {"a month", QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")},
        {"a year", QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")},
        {"01-15 ~ 12-20", QStringLiteral("2024-01-15"), QStringLiteral("2024-12-20")}};

    // Stock over a period and at a past date, every warehouse: the list beside
    // the master in the list's order and the plain sum of the same rows.
    if (periodStock) {
        std::vector<std::tuple<const char*, QString, QString>> cases = periods;
        cases.push_back({"empty start ~ 2024-12-31", blank, QStringLiteral("2024-12-31")});
        cases.push_back({"at 2023-06-30 (past date)", blank, QStringLiteral("2023-06-30")});
        cases.push_back({"at 2024-11-30 (past date)", blank, QStringLiteral("2024-11-30")});
        for (const auto& [what, from, to] : cases) {
            int rows = 0;
            const bool open = from == blank;
            const QString sum = QStringLiteral("select pd_pk || '', sum(case sb_io when '1' then pd_qty when '2' then -pd_qty end)"
                                               " from StockBook where ")
                + (open ? QStringLiteral("sb_date <= :b") : QStringLiteral("sb_date >= :a and sb_date <= :b")) + QStringLiteral(" group by 1");
            Params kept;
            const QString stock = keptStock(db, open ? QString() : from, to, today, kept);
            // The list and both floors take turns after one warm run each, so
            // that none of them meets a colder cache than the others.
            const std::function<void()> list = [&] { rows = StockReports::stockList(db, {from, to, std::nullopt, {}}).size(); };
            const std::function<void()> plain = [&] {
                for (const QString& sql : {prodList + QStringLiteral(" order by pd_code, pd_name"), sum}) {
                    QSqlQuery q(db);
                    q.setForwardOnly(true);
                    q.prepare(sql);
                    if (sql.contains(QLatin1String(":b"))) {
                        if (!open)
                            q.bindValue(QStringLiteral(":a"), from);
                        q.bindValue(QStringLiteral(":b"), to);
                    }
                    if (!q.exec())
                        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                    BenchDb::readAll(q);
                }
            };
            const std::function<void()> keptPlain = [&] {
                readPlain(db, prodList + QStringLiteral(" order by pd_code, pd_name"), {});
                readPlain(db, stock, kept);
            };
            const std::vector<double> m = alternatingMedians(5, {list, plain, keptPlain});
            line(qPrintable(QStringLiteral("재고조회, every warehouse, ") + QString::fromUtf8(what)), rows, m[0], m[1],
                 "master + the rows summed");
            keptLine(m[0], m[2]);
            const bool same = StockMonths::stockOfPeriod(db, open ? QString(QLatin1String("")) : from, to, today)
                == StockMonths::plainStockOfPeriod(db, open ? QString(QLatin1String("")) : from, to);
            std::printf("  %s\n", same ? "same figures as the rows summed" : "FIGURES DIFFER FROM THE ROWS SUMMED");
        }
        stockScreen(db, blank, today, prodList);
    }

    if (adjust)
        adjustList(db);
    if (picker)
        pickerList(db, today);
    if (!reportScreens)
        return 0;

    // The profit: the screen's statement beside the plain GROUP BY with the
    // product join and the screen's order; then where the earlier statement's
    // time went, piece by piece.
    for (const auto& [what, from, to] : periodReports ? periods : decltype(periods){}) {
        int rows = 0;
        const double ms = medianMillis(3, [&] { rows = rowsOf([&](Query& q) { StockReports::profitList(q, from, to); }, db); });
        const QString plain = QStringLiteral(
            "select a.pd_pk, p.pd_code, p.pd_name, p.pd_size, p.pd_unit, p.pd_prc_in, p.pd_prc_out, a.q, a.s, a.m from"
            " (select pd_pk, sum(pd_qty) as q, sum(%1) as s, sum(mg_amt) as m from StockBook"
            " where sb_origin = 'TRS' and sb_date >= :a and sb_date <= :b group by pd_pk) a"
            " left join Prod1 p on p.pd_pk = a.pd_pk order by p.pd_code, p.pd_name").arg(StockMonths::rowAmount(QString()));
        const double floor = medianPlain(db, plain, {{":a", from}, {":b", to}});
        line(qPrintable(QStringLiteral("매출이익, ") + QString::fromUtf8(what)), rows, ms, floor, "plain GROUP BY, join, order");
        Params kept;
        const QString keptRows = keptProfitRows(profitKept(from, to, kept));
        keptLine(ms, medianPlain(db, keptRows, kept));
        if (QByteArray(what) != "a month")
            continue;
        std::printf("  plan of the floor: %s\n", qPrintable(BenchDb::planOf(db, QString(plain).replace(":a", "'" + from + "'").replace(":b", "'" + to + "'"))));
        // The earlier statement: the rows grouped by pd_pk || '' carrying the book's
        // code and name (max) through the sort, then the join and the order.
        const QString inner = QStringLiteral(
            "select pd_pk || '' as pd_pk, max(pd_code) as pd_code, max(pd_name) as pd_name, cast(sum(pd_qty) as numeric(18,4)) as q,"
            " cast(sum(pd_price * pd_qty) as numeric(18,4)) as s, sum(coalesce(mg_amt, 0)) as m from StockBook"
            " where sb_origin = 'TRS' and sb_date >= :a and sb_date <= :b group by 1");
        const QString narrow = QStringLiteral(
            "select pd_pk || '' as pd_pk, cast(sum(pd_qty) as numeric(18,4)) as q,"
            " cast(sum(pd_price * pd_qty) as numeric(18,4)) as s, sum(coalesce(mg_amt, 0)) as m from StockBook"
            " where sb_origin = 'TRS' and sb_date >= :a and sb_date <= :b group by 1");
        const QString earlier = QStringLiteral("select a.pd_pk, coalesce(p.pd_code, a.pd_code), coalesce(p.pd_name, a.pd_name), p.pd_size,"
                                               " p.pd_unit, p.pd_prc_in, p.pd_prc_out, a.q, a.s, a.m from (")
            + inner + QStringLiteral(") a left join Prod1 p on a.pd_pk = p.pd_pk order by 2, 3");
        const std::vector<std::pair<QString, QVariant>> params{{":a", from}, {":b", to}};
        std::printf("  the earlier statement %9.1f ms; its grouping alone %9.1f ms; without the book's code and name %9.1f ms\n",
                    medianPlain(db, earlier, params), medianPlain(db, inner, params), medianPlain(db, narrow, params));
        std::printf("  plan of the earlier statement: %s\n",
                    qPrintable(BenchDb::planOf(db, QString(earlier).replace(":a", "'" + from + "'").replace(":b", "'" + to + "'"))));
    }

    // The sales per product over a period: the screen's statement beside the
    // plain GROUP BY in the screen's order.
    for (const auto& [what, from, to] : periodReports ? periods : decltype(periods){}) {
        int rows = 0;
        const double ms = medianMillis(3, [&] {
            rows = rowsOf([&](Query& q) { StatusBook::productSums(q, ReportSide::Sale, StatusBook::By::All, {}, from, to); }, db);
        });
        const double floor = medianPlain(
            db, QStringLiteral("select pd_pk, pd_code, pd_name, sum(pd_qty), sum(pd_supply), sum(pd_tax) from TransSale2"
                               " where ts_date >= :a and ts_date <= :b group by pd_pk, pd_code, pd_name order by pd_name, pd_code, pd_pk"),
            {{":a", from}, {":b", to}});
        line(qPrintable(QStringLiteral("상품별 합계, ") + QString::fromUtf8(what)), rows, ms, floor, "plain GROUP BY in its order");
        Params kept;
        const QString keptRows = ScreenTiming::productRows(ScreenTiming::productMembers(QStringLiteral("S"), from, to, kept), QStringLiteral("pd_prc_out"));
        keptLine(ms, medianPlain(db, keptRows, kept));
    }
    // Both on their screens: the search until the first rows (and the count or
    // totals the screen reads beside them) are painted.
    {
        Msg::setUnattended(true);
        std::printf("\nscreens: search -> first rows painted, then -> count and totals in place; beside each, the kept sums\n"
                    "read plainly (the same first rows painted from a plain model; then every later row read into plain\n"
                    "values and summed); screen and floors take turns, each round starting with the next of them;\n"
                    "medians of 5 after one untimed round\n");
        QTableView plainView;
        plainView.resize(1100, 500);
        plainView.show();
        auto* profit = new TfrmReportProfit;
        auto* sums = new TfrmReportSaleProd;
        for (ReportFrame* f : {static_cast<ReportFrame*>(profit), static_cast<ReportFrame*>(sums)}) {
            f->resize(1200, 700);
            f->show();
        }
        QApplication::processEvents();
        auto* perProduct = qobject_cast<QCheckBox*>(sums->modeOption(1));
        const QString profitRows = QStringLiteral(
            "select a.pd_pk, p.pd_code, p.pd_name, p.pd_size, p.pd_unit, p.pd_prc_in, p.pd_prc_out, a.q, a.s, a.m from"
            " (select pd_pk, sum(pd_qty) as q, sum(%1) as s, sum(mg_amt) as m from StockBook"
            " where sb_origin = 'TRS' and sb_date >= :a and sb_date <= :b group by pd_pk) a"
            " left join Prod1 p on p.pd_pk = a.pd_pk order by p.pd_code, p.pd_name").arg(StockMonths::rowAmount(QString()));
        const QString sumsRows = QStringLiteral(
            "select a.*, p.pd_size, p.pd_unit, p.pd_prc_out from (select pd_pk, pd_code, pd_name, sum(pd_qty) q,"
            " sum(pd_supply) s, sum(pd_tax) t from TransSale2 where ts_date >= :a and ts_date <= :b"
            " group by pd_pk, pd_code, pd_name) a left join Prod1 p on p.pd_pk = a.pd_pk order by a.pd_name, a.pd_code, a.pd_pk");
        std::vector<std::tuple<const char*, QString, QString>> cases = periods;
        cases.push_back({"empty start ~ 2024-12-31", blank, QStringLiteral("2024-12-31")});
        for (const auto& [what, from, to] : cases) {
            // The floors read from the earliest date when the start is empty.
            const QString a = from == blank ? QStringLiteral("0000-00-00") : from;
            // Each screen takes turns with its like-for-like floors (the kept
            // sums read plainly: the first rows painted, and the same rows read
            // to their end into plain values and summed), after one untimed
            // round; medians of 5. The GROUP BY over every row, once each after.
            const auto report = [&](const char* screen, ReportFrame* f, const std::function<void()>& choose,
                                    const QString& groupRows, const QString& keptRows, const Params& kept) {
                int rows = 0;
                std::vector<double> first, totals, keptFirst, keptAll;
                for (int round = 0; round <= 5; ++round) {
                    double ms = 0, total = 0, kf = 0, ka = 0;
                    const std::function<void()> runs[] = {
                        [&] { ms = ScreenTiming::screenOnce(f, choose, from, to, &rows, &total); },
                        [&] { kf = bestMillis(1, [&] { ScreenTiming::plainFirstRows(db, keptRows, kept, plainView); }); },
                        [&] { ka = bestMillis(1, [&] { ScreenTiming::plainToEnd(db, keptRows, kept, plainView); }); }};
                    // Each round starts with the next of them, so that none always
                    // follows the same one.
                    for (int k = 0; k < 3; ++k)
                        runs[(round + k) % 3]();
                    if (round == 0)
                        continue;
                    first.push_back(ms);
                    totals.push_back(total);
                    keptFirst.push_back(kf);
                    keptAll.push_back(ka);
                }
                const Params period{{QStringLiteral(":a"), a}, {QStringLiteral(":b"), to}};
                const double groupFirst = bestMillis(1, [&] { ScreenTiming::plainFirstRows(db, groupRows, period, plainView); });
                const double groupAll = bestMillis(1, [&] { ScreenTiming::plainToEnd(db, groupRows, period, plainView); });
                const double ms = median(first), total = median(totals), kf = median(keptFirst), ka = median(keptAll);
                std::printf("%-46s %8d rows  first rows %9.1f ms   kept sums plainly %9.1f ms %6.2fx   GROUP BY (1 run) %9.1f ms %6.2fx\n",
                            qPrintable(QString::fromUtf8(screen) + QString::fromUtf8(what)), rows, ms, kf, ms / kf, groupFirst,
                            ms / groupFirst);
                std::printf("%-46s %8s       totals in place %9.1f ms   kept sums to end  %9.1f ms %6.2fx   GROUP BY (1 run) %9.1f ms %6.2fx\n",
                            "", "", total, ka, total / ka, groupAll, total / groupAll);
            };
            Params kept;
            QString members = profitKept(from, to, kept);
            report("매출이익 화면, ", profit, [] {}, profitRows, keptProfitRows(members), kept);
            kept.clear();
            members = ScreenTiming::productMembers(QStringLiteral("S"), from, to, kept);
            report("상품별 합계 화면, ", sums, [&] { perProduct->setChecked(true); }, sumsRows,
                   ScreenTiming::productRows(members, QStringLiteral("pd_prc_out")), kept);
            std::fflush(stdout);
        }
        delete profit;
        delete sums;
    }
    std::printf("\n%s\n", qPrintable(BenchDb::load()));
    return 0;
}
