// Grid columns grow to the texts their rows show: an amount, a price with its
// decimals or a long name is seen whole, never ending in "…", in each grid base.
#include "frames/LineGrid.h"
#include "frames/ListScreen.h"
#include "ui/ContentWidths.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStandardItemModel>
#include <QStyle>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kAmount = QStringLiteral("99,999,999,999,999");
const QString kPrice = QStringLiteral("9,999,999,999.9999");
const QString kName = QStringLiteral("가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허고노도로모보소오조초코토포호");

// As Qt elides an item's text: inside a margin on either side, less the grid line.
bool shownCut(const QTableView& g, int row, int col)
{
    const QString text = g.model()->index(row, col).data().toString();
    const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    const int room = g.columnWidth(col) - (g.showGrid() ? 1 : 0) - 2 * margin;
    return g.fontMetrics().elidedText(text, Qt::ElideRight, room) != text;
}

}

TEST(ContentWidths, EachGridBaseWidensAColumnToWhatItsCellsShow)
{
    struct Case {
        const char* base;
        std::function<QTableView*()> make;              // two columns, 60 and 50 pixels
        std::function<void(QTableView*, int col, const QString&)> put;   // into the first row
    };
    const Case cases[] = {
        {"StringGrid",
         [] {
             auto* g = new StringGrid;
             g->setColCount(2);
             g->setColWidth(0, 60);
             g->setColWidth(1, 50);
             return g;
         },
         [](QTableView* g, int col, const QString& t) { static_cast<StringGrid*>(g)->setCell(col, 1, t); }},
        {"ListGrid",
         [] {
             auto* g = new ListGrid;
             g->setModel(new ListModel({ListColumn::text("상품명", 60, "pd_name"), ListColumn::money("단가", 50, "pd_price")}, g));
             g->setColumnWidth(0, 60);
             g->setColumnWidth(1, 50);
             return g;
         },
         [](QTableView* g, int col, const QString& t) {
             auto* m = static_cast<ListGrid*>(g)->listModel();
             QVariantList row{m->text(0, 0), m->value(0, "pd_price")};
             row[col] = col == 1 ? QString(t).remove(',') : t;
             m->loadValues({"pd_name", "pd_price"}, {row});
         }},
        {"LineGrid",
         [] {
             LineGridLayout layout;
             layout.columns = {LineColumn::text("상품명", 60), LineColumn::money("단가", 50).input()};
             return new LineGrid(layout);
         },
         [](QTableView* g, int col, const QString& t) { static_cast<LineGrid*>(g)->setCell(col, 1, t); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QTableView> g(c.make());
        g->resize(200, 120);
        const int given = g->columnWidth(1);
        c.put(g.get(), 1, QStringLiteral("1"));
        // A narrow value leaves the width the screen gave.
        EXPECT_EQ(g->columnWidth(1), given) << c.base;
        for (const QString& wide : {kAmount, kPrice}) {
            c.put(g.get(), 1, wide);
            EXPECT_FALSE(shownCut(*g, 0, 1)) << c.base << " " << wide.toStdString();
        }
        c.put(g.get(), 0, kName);
        EXPECT_FALSE(shownCut(*g, 0, 0)) << c.base;
        // Wider than the grid: it scrolls sideways.
        EXPECT_GT(g->columnWidth(0), g->width()) << c.base;
    }
}

// A long listing is measured as it is read and as rows scroll into view, not
// read through at once.
TEST(ContentWidths, RowsBeyondTheFirstAreMeasuredWhenScrolledIntoView)
{
    ListGrid grid;
    auto* m = new ListModel({ListColumn::text("상품명", 80, "pd_name"), ListColumn::money("단가", 70, "pd_price")}, &grid);
    grid.setModel(m);
    grid.setColumnWidth(0, 80);
    grid.setColumnWidth(1, 70);
    grid.resize(300, 200);
    QList<QVariantList> rows;
    for (int i = 0; i < 3000; ++i)
        rows << QVariantList{QStringLiteral("가"), QStringLiteral("1")};
    rows[2500] = {kName, QStringLiteral("1234567890.5")};
    m->loadValues({"pd_name", "pd_price"}, rows);
    EXPECT_EQ(grid.columnWidth(0), 80);
    grid.show();
    grid.scrollTo(m->index(2500, 0));
    QApplication::processEvents();
    EXPECT_FALSE(shownCut(grid, 2500, 0));
    EXPECT_FALSE(shownCut(grid, 2500, 1));
}

// A long grid filled cell by cell (a picker's list coming in batches) is
// measured as a listing read: its leading rows and the rows in view at once,
// the rest as they scroll into view.
TEST(ContentWidths, CellsSetFarBelowTheViewWaitUntilScrolledTo)
{
    StringGrid grid;
    grid.setColCount(2);
    grid.setColWidth(0, 80);
    grid.setColWidth(1, 70);
    grid.resize(300, 200);
    grid.setRowCountWithHeader(3001);
    grid.show();
    QApplication::processEvents();
    grid.setCell(0, 2501, kName);
    grid.setCell(1, 2501, kAmount);
    EXPECT_EQ(grid.columnWidth(0), 80);
    EXPECT_EQ(grid.columnWidth(1), 70);
    grid.scrollToItem(grid.item(2500, 0));
    QApplication::processEvents();
    EXPECT_FALSE(shownCut(grid, 2500, 0));
    EXPECT_FALSE(shownCut(grid, 2500, 1));
    // A cell set in a row in view is measured at once, only its column.
    const int wide = grid.columnWidth(0);
    grid.setCell(1, 2500, kName + kName);   // the row above, scrolled into view with it
    EXPECT_FALSE(shownCut(grid, 2499, 1));
    EXPECT_EQ(grid.columnWidth(0), wide);
}

// Rows a long listing adds in batches below the view are measured when they
// scroll into view, not as each batch comes; rows among the leading ones, at once.
TEST(ContentWidths, RowsAddedBelowTheViewWaitUntilScrolledTo)
{
    QStandardItemModel m(0, 1);
    QTableView grid;
    grid.setModel(&m);
    grid.setColumnWidth(0, 80);
    grid.resize(300, 200);
    ContentWidths::follow(&grid);
    grid.show();
    QApplication::processEvents();
    m.insertRows(0, 2500);
    m.appendRow(new QStandardItem(kName));
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(0), 80);
    grid.scrollTo(m.index(2500, 0));
    QApplication::processEvents();
    EXPECT_FALSE(shownCut(grid, 2500, 0));
    const int wide = grid.columnWidth(0);
    m.insertRow(10, new QStandardItem(kName + kName));
    EXPECT_FALSE(shownCut(grid, 10, 0));
    EXPECT_GT(grid.columnWidth(0), wide);
}
