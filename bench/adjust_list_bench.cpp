/*
 * Fills a temporary database with products and stock rows, then times one screen's product list
 * against plain reads of the statement that StockReports::adjustEntryList builds. Rows and totals
 * are stored before the program settings are applied and the screen is made. Each run takes the
 * two plain reads first and then the screen, whose later rows arrive through the event loop.
 * Medians of the runs are printed side by side with the row counts.
 */
#include "BenchDb.h"
// 상품재고 조정 입력's 상품목록 on a book of many products: the click until the
// first rows are painted and the count stands, and until the last row is in,
// next to the floor measured in the same run: the same statement read plainly
// with its first rows painted in a plain model, and read to its end.
//   adjust_list_bench [products]     (20,000 by default)
#include "books/StockBook.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "reports/StockAdjustAdd.h"
#include "reports/StockReports.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

const int kRuns = 3;
const int kFirstRows = 200;

// Stores the rows in one transaction and rebuilds the totals in a second, begun after the first
// has committed. A failed insert returns before either commit.
bool fill(const QSqlDatabase& db, int products)
{
    Transaction tx(db);
    const QString row = BenchDb::stockBookInsert();
    // With 20,000 products this makes 20,000 opening rows and 80,000 movements. The mod by the
    // product count deals the movements out evenly, four to a product; at 9 pieces at most they
    // total 36 or less, under the opening 100.
    const bool ok =
        BenchDb::fillWarehouses(db)
        && BenchDb::exec(db, BenchDb::serverLoop(products, "insert into prod1 (pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_prc_in, pd_stock)"
                                             " values ('P' || lpad(:i, 6, '0'), 'A-' || lpad(:i, 6, '0'), '상품 ' || :i, '규격', '개', '1,000', '500', 10);"))
        // Each product's opening stock and four movements a year.
        && BenchDb::exec(db, BenchDb::serverLoop(products, row.arg(
                       "'20221231000000000', '2022-12-31', '', '1', '상품재고 초기이월', 'P' || lpad(:i, 6, '0'), '', 'A-1',"
                       " '상품', '', 100, '개', 1000, 'SAI', 'W' || mod(:i, 3), '창고', null, null")))
        && BenchDb::exec(db, BenchDb::serverLoop(products * 4, row.arg(
                       "'2' || lpad(:i, 16, '0'), cast(dateadd(mod(:i, 365) day to date '2023-01-01') as varchar(10)), '    -  -  ',"
                       " '2', '', 'P' || lpad(mod(:i, " + QString::number(products) + "), 6, '0'), '', 'A-1', '상품', '', mod(:i, 9) + 1,"
                       " '개', 1000, 'TRS', 'W' || mod(:i, 3), '창고', null, null")));
    if (!ok)
        return false;
    tx.commit();
    Transaction totals(db);
    StockBook::rebuildTotals(totals);
    totals.commit();
    return true;
}

// The screen's statement, plainly.
QSqlQuery listStatement(const QSqlDatabase& db)
{
    // This object only supplies the SQL text; the statement runs on a separate forward-only query,
    // so the driver need not cache rows already passed.
    Query built(db);
    StockReports::adjustEntryList(built, std::nullopt);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(built.sql());
    q.exec();
    return q;
}

// The clock starts before the view exists and is read before view and model are destroyed, so
// building and painting count and cleaning up does not.
qint64 plainFirstRows(const QSqlDatabase& db)
{
    QElapsedTimer t;
    t.start();
    QTableView view;
    view.resize(1100, 650);
    QStandardItemModel model;
    QSqlQuery q = listStatement(db);
    BenchDb::appendRows(model, q, kFirstRows);
    view.setModel(&model);
    view.show();
    // Delivers the events that show() left waiting, the paint among them.
    QApplication::processEvents();
    return t.elapsed();
}

// Takes in preparing, running and reading the statement, with no model or view.
qint64 plainAll(const QSqlDatabase& db, int* rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q = listStatement(db);
    *rows = BenchDb::readAll(q);
    return t.elapsed();
}

}

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed.
    BenchDb::preferOffscreen();
    QApplication app(argc, argv);
    // At least 1, because the fill divides by this number in its mod; text that is no number gives
    // 0 and so becomes 1.
    const int products = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;

    // Declared before the data module so that it is destroyed after it, and the folder goes only
    // then.
    QTemporaryDir dir;
    TfrmDM1 dm;
    if (!BenchDb::openForFilling(dm, dir.path()))
        return 1;
    QElapsedTimer t;
    t.start();
    if (!fill(dm.main(), products))
        return 1;
    std::printf("%d products, %d stock rows stored in %lld ms\n", products, products * 5, t.elapsed());
    if (!BenchDb::useProgramSettings(dm, dir.path()))
        return 1;

    // Made and shown once, outside the loop, so the runs time the filling of the list and not the
    // building of the window.
    auto* screen = new TfrmStockAdjustAdd;
    screen->resize(1100, 650);
    screen->show();
    QApplication::processEvents();
    std::vector<qint64> first, all, floorFirst, floorAll;
    int rows = 0, plainRows = 0;
    QString count;
    for (int run = 0; run < kRuns; ++run) {
        // The plain reads go first, so the screen reads rows the engine has just read in the same
        // run.
        floorFirst.push_back(plainFirstRows(dm.main()));
        floorAll.push_back(plainAll(dm.main(), &plainRows));
        t.restart();
        screen->ShowProd();
        screen->stList->viewport()->repaint();   // the first rows painted, before the loop's next batch
        first.push_back(t.elapsed());
        count = screen->laList->text();
        // The rest of the rows come in from the event loop, so it has to be turned until none are
        // owed.
        while (screen->rowsToCome() > 0)
            QApplication::processEvents();
        // Same start as the first figure, so this time includes it.
        all.push_back(t.elapsed());
        rows = screen->stList->rowCount();
    }
    // The screen goes while the data module and the application still exist.
    delete screen;

    std::printf("median of %d runs, ms                       상품목록   plain SQL (floor)   %s\n", kRuns,
                qPrintable(BenchDb::load()));
    std::printf("first rows painted, count \"%s\"  %10lld   %10lld   (floor: a plain model of the first %d painted)\n",
                qPrintable(count), median(first), median(floorFirst), kFirstRows);
    std::printf("every row in the grid (%d)              %10lld   %10lld   (floor: the statement read to its end, %d rows)\n",
                rows, median(all), median(floorAll), plainRows);
    return 0;
}
