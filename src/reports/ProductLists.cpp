/*
 * Builds a two-tab product picker over the table Prod1: one grid takes every product, the other
 * those a search finds. showAll and search each run a query, load their own grid and refresh its
 * count label. A click or an opened row in either grid goes to the chosen callback, which the
 * owner sets, so the widget keeps no chosen product of its own. The owner also passes the columns,
 * for which two ready sets are defined here.
 */
#include "reports/ProductLists.h"

#include <QHeaderView>

#include "data/DM1.h"
#include "data/Query.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The combo box is filled from this list and search() looks up the column by the combo's index, so
// one entry here serves both and they cannot drift apart.
const QList<ListPage::SearchField>& searchFields()
{
    static const QList<ListPage::SearchField> fields{{QStringLiteral("상품코드"), QStringLiteral("pd_code")},
                                                     {QStringLiteral("상품명"), QStringLiteral("pd_name")},
                                                     {QStringLiteral("메모"), QStringLiteral("pd_memo")}};
    return fields;
}

ListGrid* productGrid(QWidget* parent, const char* name, const QList<ListColumn>& columns)
{
    auto* g = new ListGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setModel(new ListModel(columns, g));
    for (int c = 0; c < columns.size(); ++c) {
        // A column of width 0 or less is hidden in the view but stays in the model, so a row's key
        // can still be read from it.
        g->setColumnHidden(c, columns[c].width <= 0);
        g->setColumnWidth(c, columns[c].width);
    }
    g->fitColumnsToFont();
    // A heading click sorts, prices as amounts.
    g->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's indicator. With the indicator set to -1
    // beforehand no column is picked, and the query's order stands until a heading is clicked.
    g->setSortingEnabled(true);
    return g;
}

// Rows read again keep the order the user chose by a heading.
void load(ListGrid* g, Query& q)
{
    // Loading brings the rows in the query's order, so the sort has to follow it. A section of -1
    // means no heading was chosen and the order by code and name is kept.
    g->listModel()->load(q);
    const QHeaderView* h = g->horizontalHeader();
    if (h->sortIndicatorSection() >= 0)
        g->listModel()->sort(h->sortIndicatorSection(), h->sortIndicatorOrder());
}

void showCount(ListGrid* g, QLabel* label)
{
    // Rows count from 0 and the label from 1: row 4 of 120 is passed on as 5 and 120, and a
    // current row of -1 as 0.
    label->setText(ListPage::positionOfCount(g->currentRow() + 1, g->dataRowCount()));
}

}

// Key, code and name come first here, as in the adjust set below.
QList<ListColumn> ledgerProductColumns()
{
    return {ListColumn::hidden(QStringLiteral("pd_pk")),
            ListColumn::text(QStringLiteral("상품코드"), 70, QStringLiteral("pd_code")),
            ListColumn::text(QStringLiteral("상품명"), 140, QStringLiteral("pd_name")),
            ListColumn::text(QStringLiteral("규격"), 60, QStringLiteral("pd_size")),
            ListColumn::money(QStringLiteral("판매단가(기본)"), 90, QStringLiteral("pd_prc_out")),
            ListColumn::money(QStringLiteral("구매단가(기본)"), 90, QStringLiteral("pd_prc_in")),
            ListColumn::text(QStringLiteral("단위"), 50, QStringLiteral("pd_unit"))};
}

// The adjust set carries no prices, which leaves more width for the name.
QList<ListColumn> adjustProductColumns()
{
    return {ListColumn::hidden(QStringLiteral("pd_pk")),
            ListColumn::text(QStringLiteral("상품코드"), 80, QStringLiteral("pd_code")),
            ListColumn::text(QStringLiteral("상품명"), 160, QStringLiteral("pd_name")),
            ListColumn::text(QStringLiteral("규격"), 70, QStringLiteral("pd_size")),
            ListColumn::text(QStringLiteral("단위"), 50, QStringLiteral("pd_unit"))};
}

ProductLists::ProductLists(QWidget* parent, const QList<ListColumn>& columns, const Names& names) : QTabWidget(parent)
{
    // The page is made without a parent; addTab hands it to the tab widget, which then owns it.
    auto* all = new QWidget;
    all->setObjectName(QLatin1String(names.allPage));
    auto* a = new QVBoxLayout(all);
    stProd = productGrid(all, "stProd", columns);
    laLine = new QLabel(QStringLiteral("0 / 0"), all);
    laLine->setObjectName(QLatin1String(names.count));
    a->addWidget(stProd, 1);
    a->addWidget(laLine);
    addTab(all, QStringLiteral("상품"));

    auto* ref = new QWidget;
    ref->setObjectName(QLatin1String(names.foundPage));
    auto* r = new QVBoxLayout(ref);
    auto* line = new QHBoxLayout;
    coRef = new QComboBox(ref);
    coRef->setObjectName(QStringLiteral("coRef"));
    for (const auto& f : searchFields())
        coRef->addItem(f.caption);
    // Index 1 is 상품명, so a search goes by name unless the user picks another field.
    coRef->setCurrentIndex(1);
    edRef = new QLineEdit(ref);
    edRef->setObjectName(QStringLiteral("edRef"));
    sbRef = new QPushButton(QStringLiteral("검색"), ref);
    sbRef->setObjectName(QStringLiteral("sbRef"));
    if (names.searchLabel)
        line->addWidget(new QLabel(QStringLiteral("검색"), ref));
    line->addWidget(coRef);
    line->addWidget(edRef, 1);
    line->addWidget(sbRef);
    stProdR = productGrid(ref, "stProdR", columns);
    laLineR = new QLabel(QStringLiteral("0 / 0"), ref);
    laLineR->setObjectName(QLatin1String(names.countFound));
    r->addLayout(line);
    r->addWidget(stProdR, 1);
    r->addWidget(laLineR);
    addTab(ref, QStringLiteral("검색"));

    for (auto [g, label] : {std::pair{stProd, laLine}, std::pair{stProdR, laLineR}}) {
        // Plain copies are made because a lambda cannot capture a structured binding before C++20.
        ListGrid* grid = g;
        QLabel* l = label;
        // The selection model is replaced by setModel, so this connection relies on productGrid
        // having set the model already.
        onSignal(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [grid, l] { showCount(grid, l); });
        // chosen is tested when the signal arrives, not here, so the owner may set it after
        // construction; until then a click does nothing more.
        onSignal(grid, &QAbstractItemView::clicked, this, [this, grid](const QModelIndex& i) {
            if (chosen)
                chosen(grid, i.row());
        });
        onSignal(grid, &ListGrid::opened, this, [this, grid](int row) {
            if (chosen)
                chosen(grid, row);
        });
    }
    onSignal(sbRef, &QPushButton::clicked, this, [this] { search(); });
    onSignal(edRef, &QLineEdit::returnPressed, this, [this] { search(); });
}

void ProductLists::showAll()
{
    Query q(frmDM1->main());
    q.add(QStringLiteral("select * from Prod1 order by pd_code, pd_name"));
    q.open();
    load(stProd, q);
    // A reload can change the number of rows without a change of current row, so the label is
    // refreshed here as well.
    showCount(stProd, laLine);
}

// Returns false when the text is blank, leaving the rows found earlier in place, and true once the
// query has run, even if it found nothing.
bool ProductLists::search()
{
    // value() gives an empty field instead of reading out of range if the combo has no current
    // entry.
    const auto& field = searchFields().value(coRef->currentIndex());
    ListFilter f;
    f.searchColumn = field.column;
    f.searchText = edRef->text();
    // Trimming serves this test only: the filter keeps the text with its outer spaces.
    if (f.searchText.trimmed().isEmpty()) {
        Msg::show(QStringLiteral("검색할 [") + field.caption + QStringLiteral("]의 일부를 입력하십시오."));
        edRef->setFocus();
        return false;
    }
    // The text is bound: quotes, '%' and '_' are found as typed.
    Query q(frmDM1->main());
    q.add(QStringLiteral("select * from Prod1 where ") + f.searchCondition() + QStringLiteral(" order by pd_code, pd_name"));
    // The same filter writes the condition and binds its value, so the binding comes after the SQL
    // is added and before the query opens.
    f.bindSearch(q);
    q.open();
    load(stProdR, q);
    stProdR->setFocus();
    showCount(stProdR, laLineR);
    return true;
}
