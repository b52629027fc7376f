/*
 * Drives two report screens through their own widgets and sets the times against plain reads of
 * the same rows. main fills the database, switches it to the program's settings, and only then
 * takes the connection that the floors use. For each report, plainRead and plainSql give the
 * floors, medianOf runs measure on three freshly made frames, and print puts both side by side.
 * The generated rows, the dates typed into the screens and the dates in the plain SQL all cover
 * the year 2024 and must be changed together.
 */
#include "BenchDb.h"
// Grouped reports longer than a listing holds: 매출현황 상품별 합계 and 매출이익
// over a year of `products` products (20,020 by default, past the 20,000 rows a
// listing holds), each sold on `lines` lines a month (1 by default), as sales
// lines and as stock rows. For each screen: the search to its first rows
// painted, to its count and totals; then jumps as the user makes them (to the
// last row, the middle, a quarter, three quarters, the first), each timed until
// the row's text is there. Beside them the floors measured in the same run: the
// screen's own grouping statement read once to its end by a plain forward
// cursor, the plain GROUP BY over the lines, and the plain count and sums.
// Medians of 3 searches.
//   grouped_jump_bench [products [lines]]
#include "data/DM1.h"
#include "data/Query.h"
#include "reports/ReportProfit.h"
#include "reports/ReportSaleProd.h"
#include "reports/StatusBook.h"
#include "reports/StockReports.h"
#include "ui/MaskEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// The plain GROUP BY statements in main repeat these two dates as literals, and fill writes its
// rows inside them.
const QString kFrom = QStringLiteral("2024-01-01");
const QString kTo = QStringLiteral("2024-12-31");

bool fill(const QSqlDatabase& db, int products, int lines)
{
    // The defaults give 20,020 * 12 * 1 = 240,240 rows, used for the sales lines and again for the
    // stock rows.
    const int rows = products * 12 * lines;
    // Row i: product mod(i, products), month mod(i / products, 12) + 1.
    const QString product = QStringLiteral("'P' || lpad(mod(:i, %1), 6, '0')").arg(products);
    // The day moves on by one after each full pass over products and months, and stays between 05
    // and 24, valid in any month. With 20,020 products, row 20,020 falls on 2024-02-05 and row
    // 240,240, present when lines is above 1, on 2024-01-06.
    const QString date = QStringLiteral("'2024-' || lpad(mod(:i / %1, 12) + 1, 2, '0') || '-' || lpad(mod(:i / %2, 20) + 5, 2, '0')")
                             .arg(products)
                             .arg(products * 12);
    // Set inside the lambda and returned after it; the && chain stops at the first statement that
    // fails.
    bool ok = true;
    BenchDb::fillWithoutDeltas(db, [&] {
        // Sales lines take :i / 5 as their slip key, so five lines share a slip, and rows / 5 + 1
        // slips cover the keys from 0 to rows / 5. Quantities cycle from 1 to 9: row 4 has
        // quantity 5, supply 5,000 and tax 500, and its stock row a margin of 500.
        ok = BenchDb::exec(db, BenchDb::serverLoop(products, "insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out, pd_prc_in)"
                                                             " values ('P' || lpad(:i, 6, '0'), 'A-' || lpad(:i, 6, '0'),"
                                                             " '상품 ' || lpad(:i, 6, '0'), '1,000', '500');"))
             && BenchDb::exec(db, BenchDb::serverLoop(rows / 5 + 1, "insert into TransSale1 (ts_pk, ts_date, cust_pk, cust_name) values"
                                                                    " ('2' || lpad(:i, 16, '0'), '2024-06-01', 'C1', '거래처');"))
             && BenchDb::exec(db, BenchDb::serverLoop(rows, QStringLiteral(
                       "insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_unit, pd_qty, pd_price,"
                       " pd_supply, pd_tax, cust_pk, cust_name) values ('2' || lpad(:i / 5, 16, '0'), lpad(mod(:i, 5), 3, '0'), %1, %2,"
                       " 'A-' || substring(%2 from 2), '상품 ' || substring(%2 from 2), '개', mod(:i, 9) + 1, '1000',"
                       " (mod(:i, 9) + 1) * 1000, (mod(:i, 9) + 1) * 100, 'C1', '거래처');").arg(date, product)))
             && BenchDb::exec(db, BenchDb::serverLoop(rows, QStringLiteral(
                       "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_code, pd_name, pd_qty, pd_unit, pd_price,"
                       " sb_origin, mg_amt, mg_rate) values ('2' || lpad(:i / 5, 16, '0'), %1, '2', %2,"
                       " 'A-' || substring(%2 from 2), '상품 ' || substring(%2 from 2), mod(:i, 9) + 1, '개', 1000, 'TRS',"
                       " (mod(:i, 9) + 1) * 100, 10);").arg(date, product)));
    });
    return ok;
}

// The screen's own statement, run once by a forward cursor and read to its end.
double plainRead(const QSqlDatabase& db, const std::function<void(Query&)>& build)
{
    // The statement is built and opened again in each of the three rounds, so that cost is part of
    // the floor.
    return medianMillis(3, [&] {
        Query q(db);
        build(q);
        QSqlQuery plain(db);
        q.openCursor(plain);
        BenchDb::readAll(plain);
    });
}

double plainSql(const QSqlDatabase& db, const QString& sql)
{
    return medianMillis(3, [&] {
        QSqlQuery plain(db);
        // Qt needs this set before exec; it spares the driver from caching rows for scrolling
        // back.
        plain.setForwardOnly(true);
        if (!plain.exec(sql))
            std::fprintf(stderr, "%s\n", qPrintable(plain.lastError().text()));
        BenchDb::readAll(plain);
    });
}

struct Figures {
    // Milliseconds, kept as doubles so that medianOf can reach each one through a member pointer.
    double first = 0, totals = 0, last = 0, middle = 0, quarter = 0, threeQuarters = 0, firstAgain = 0;
    int counted = 0, held = 0;
};

// Until row r's text is there: rows still coming in batches are read on to it,
// as the grid does when it is scrolled there.
void reach(ListModel* m, int r)
{
    // Ends when row r is in or no batches remain. With 5,000 rows in and full batches, row 12,000
    // takes two fetches.
    while (m->rowCount() <= r && m->hasMoreRows())
        m->fetch(5000);
    // A row past the end becomes the last row, since the count on the label can exceed what the
    // model holds.
    const int row = std::min(r, m->rowCount() - 1);
    // Every column is asked for and the text dropped; the asking is what is timed.
    for (int c = 0; c < m->columnCount(); ++c)
        (void)m->text(row, c);
}

Figures measure(ReportFrame* f, int mode)
{
    Figures out;
    // A negative mode leaves the frame's options as they are.
    if (mode >= 0)
        f->modeOption(mode)->setChecked(true);
    f->dpDate1->setMaskedText(kFrom);
    f->dpDate2->setMaskedText(kTo);
    QElapsedTimer t;
    t.start();
    f->sbDate->click();
    // repaint paints at once, where update would only queue it, so the first figure includes the
    // drawing of the rows.
    f->stList->viewport()->repaint();
    QApplication::processEvents();
    out.first = t.elapsed();
    // The totals arrive while events are processed, so the loop keeps the event loop turning until
    // none are due. The timer is not restarted, and this figure includes the first one.
    while (f->totalsDue(0))
        QApplication::processEvents();
    out.totals = t.elapsed();
    ListModel* m = f->model(0);
    // Reads the count from the label's first word: "20,020" followed by a space and more text
    // gives 20020. Text that is no number gives 0, and n then falls back on the model's row count.
    out.counted = f->laList->text().section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(',')).toInt();
    const int n = std::max(out.counted, m->rowCount());
    const auto jump = [&](int r) {
        QElapsedTimer j;
        j.start();
        reach(m, r);
        return double(j.elapsed());
    };
    // The last row goes first, so a model read in batches pays for all of them here and the later
    // jumps find their rows present. For n = 20,020 the rows are 20,019, 10,010, 5,005, 15,015 and
    // 0.
    out.last = jump(n - 1);
    out.middle = jump(n / 2);
    out.quarter = jump(n / 4);
    out.threeQuarters = jump(n * 3 / 4);
    out.firstAgain = jump(0);
    // A model without a window holds all the rows it counts.
    out.held = m->window() ? int(m->window()->heldRows()) : m->rowCount();
    return out;
}

Figures medianOf(const std::function<Figures()>& run)
{
    std::vector<Figures> runs;
    for (int i = 0; i < 3; ++i)
        runs.push_back(run());
    // Each field gets its own median, so the figures printed together may come from different
    // runs.
    const auto med = [&](double Figures::*field) {
        std::vector<double> v;
        for (const Figures& r : runs)
            v.push_back(r.*field);
        return median(v);
    };
    // The two counts are taken from the last run; only the times below are replaced by medians.
    Figures out = runs.back();
    // A time added to Figures must be listed here too, or it keeps the last run's value.
    for (double Figures::*field : {&Figures::first, &Figures::totals, &Figures::last, &Figures::middle, &Figures::quarter,
                                    &Figures::threeQuarters,
                                    &Figures::firstAgain})
        out.*field = med(field);
    return out;
}

void print(const char* what, const Figures& s, double grouping, double plainGroupBy, double plainTotals)
{
    // A search has to deliver both the grouped rows and the totals, so its floor is the sum of
    // both reads; the jump to the last row is compared with the grouping alone.
    const double floor = grouping + plainTotals;
    std::printf("%s: %d rows counted, %d held\n", what, s.counted, s.held);
    std::printf("  first rows painted %8.0f ms; count and totals %8.0f ms   floor %8.0f ms (its grouping read once %.0f + plain"
                " count and sums %.0f) %5.2fx; plain GROUP BY over the rows %.0f ms\n",
                s.first, s.totals, floor, grouping, plainTotals, s.totals / floor, plainGroupBy);
    std::printf("  a jump to the last row %6.0f ms (%.2fx its grouping read once), then to the middle %6.0f ms, a quarter"
                " %6.0f ms, three quarters %6.0f ms, the first %6.0f ms\n",
                s.last, s.last / grouping, s.middle, s.quarter, s.threeQuarters, s.firstAgain);
}

}

int main(int argc, char** argv)
{
    // Comes before QApplication is constructed, because Qt chooses its platform plugin there.
    BenchDb::preferOffscreen();
    QApplication app(argc, argv);
    // Text that is no number reads as 0 and is raised to 100.
    const int products = argc > 1 ? std::max(100, atoi(argv[1])) : 20020;
    const int lines = argc > 2 ? std::max(1, atoi(argv[2])) : 1;
    QTemporaryDir temp;
    TfrmDM1 dm;
    QElapsedTimer t;
    t.start();
    if (!BenchDb::openForFilling(dm, temp.path()) || !fill(dm.main(), products, lines))
        return 1;
    if (!BenchDb::useProgramSettings(dm, temp.path()))
        return 1;
    const QSqlDatabase db = dm.main();
    std::printf("%s\n%d products, %d sales lines and as many stock rows in 2024, stored in %lld ms; %s\n\n",
                qPrintable(BenchDb::engineSettings(db)), products, products * 12 * lines, t.elapsed(),
                qPrintable(BenchDb::load()));

    {
        const double grouping = plainRead(db, [](Query& q) {
            StatusBook::productSums(q, ReportSide::Sale, StatusBook::By::All, {}, kFrom, kTo);
        });
        const double totals = plainRead(db, [](Query& q) {
            StatusBook::productTotals(q, ReportSide::Sale, StatusBook::By::All, {}, kFrom, kTo, StatusBook::Summing::Plain);
        });
        const double plainGroupBy = plainSql(db, QStringLiteral(
            "select pd_pk, pd_code, pd_name, sum(pd_qty), sum(pd_supply), sum(pd_tax), sum(pd_supply + pd_tax) from TransSale2"
            " where ts_date between '2024-01-01' and '2024-12-31' group by pd_pk, pd_code, pd_name order by pd_name, pd_code, pd_pk"));
        // Each run gets a new frame, shown and settled by processEvents before measure starts its
        // timer, so no rows or window setup carry over from the run before.
        const Figures s = medianOf([] {
            auto* f = new TfrmReportSaleProd;
            f->resize(1200, 700);
            f->show();
            QApplication::processEvents();
            const Figures r = measure(f, 1);
            delete f;
            return r;
        });
        print("매출현황 상품별 합계, a year", s, grouping, plainGroupBy, totals);
    }
    {
        const double grouping = plainRead(db, [](Query& q) { StockReports::profitList(q, kFrom, kTo); });
        const double totals = plainRead(db, [](Query& q) { StockReports::profitCount(q, kFrom, kTo); });
        // fill gives every stock row the origin TRS, so this filter drops none of them.
        const double plainGroupBy = plainSql(db, QStringLiteral(
            "select pd_pk, sum(pd_qty), sum(pd_qty * pd_price), sum(mg_amt) from StockBook where sb_origin = 'TRS'"
            " and sb_date between '2024-01-01' and '2024-12-31' group by pd_pk order by pd_pk"));
        const Figures s = medianOf([] {
            auto* f = new TfrmReportProfit;
            f->resize(1200, 700);
            f->show();
            QApplication::processEvents();
            // No option is picked on this screen, hence -1.
            const Figures r = measure(f, -1);
            delete f;
            return r;
        });
        print("매출이익, a year", s, grouping, plainGroupBy, totals);
    }
    return 0;
}
