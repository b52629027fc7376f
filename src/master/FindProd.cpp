/*
 * Lists products in two grids, one for the whole book and one for search hits, and hands the
 * chosen row to the screen that the caller code names. Both grids are filled by list(), which
 * reads a first block of rows on the windows' thread and, if that block came back full, reads the
 * complete listing beside it. m_asked and m_rest tie each such read to its grid, so a late result
 * cannot replace a newer listing. takeTypedProduct does the same hand-over without the window, for
 * a code or name typed into a line, and shares productChoiceOf with the grids.
 */
#include "master/FindProd.h"
#include "master/CallerCode.h"
#include "core/ShownText.h"
#include "master/PickerStore.h"
#include "books/StockBook.h"
#include "frames/PackedRows.h"
#include "master/ProdAddMini.h"
#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/ReadBeside.h"
#include "shell/DbErrorMessage.h"
#include "shell/SessionPc.h"
#include "shell/SessionState.h"
#include "ui/MainWindow.h"
#include "ui/Named.h"
#include "ui/ColumnSamples.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>

QPointer<TfrmFindProd> frmFindProd;

namespace {
// The order must match the PickerStore column numbers, since cells are written and read back by
// those numbers. Each header needs its width at the same place in widths().
const QStringList kHeaders{QString(), "상품코드", "상품명", "규격", "판매단가", "구매단가", "단위",
                           "안전재고", "면세", "org_pk", "현재고", "메모", "판매여부"};

// The unnamed first column, 면세 and org_pk get width 0 but must stay in the grid, because choose()
// reads them from there. enable is the width of the last column, 판매여부.
QVector<int> widths(const QFontMetrics& fm, int enable)
{
    const int size = ColumnSamples::width(fm, QStringLiteral("규격"), ColumnSamples::productSize(), 60);
    return {0, 90, 150, size, 80, 80, 60, 70, 0, 0, 70, 140, enable};
}
}

TfrmFindProd::TfrmFindProd(QWidget* owner)
    : PickerGrids(DialogKind::ProductPicker, owner, "frmFindProd", QStringLiteral("상품 선택"))
{
    sbCallAdd->setToolTip(QStringLiteral("[간편 추가]\r\n상품 정보를 간단히 추가합니다."));
    Label1 = named(new QLabel(QStringLiteral("검색"), this), "Label1");
    Label1->hide();
    coRef->addItems(PickerStore::prodSearchCaptions());
    coRef->setCurrentText(QStringLiteral("상품명"));
    stProd = addGrid("paProd", QStringLiteral("상품"), "stProd", "laLine", kHeaders, widths(fontMetrics(), 70));
    stProdR = addGrid("paRef", QStringLiteral("검색"), "stProdR", "laLineR", kHeaders, widths(fontMetrics(), 78));
    laLine = labelOf(stProd);
    laLineR = labelOf(stProdR);
    laLine->setText(QStringLiteral("0 / 0"));
    laLineR->setText(QStringLiteral("0 / 0"));
    // Texts sort without regard to case, prices as amounts; the stock cell in
    // the tooltip colour.
    QVector<ColumnLook> looks(PickerStore::PcCount);
    for (int c : {int(PickerStore::PcCode), int(PickerStore::PcName), int(PickerStore::PcSize),
                  int(PickerStore::PcUnit)})
        looks[c].sort = SortAs::TextIgnoringCase;
    for (int c : {int(PickerStore::PcPrcOut), int(PickerStore::PcPrcIn)})
        looks[c].sort = SortAs::Amount;
    for (int c : {int(PickerStore::PcPrcOut), int(PickerStore::PcPrcIn), int(PickerStore::PcSafety),
                  int(PickerStore::PcStock)})
        looks[c].alignment = Qt::AlignRight | Qt::AlignVCenter;
    looks[PickerStore::PcStock].background = QGuiApplication::palette().color(QPalette::ToolTipBase);
    // Both grids get the same looks because their columns are the same. Columns not named above
    // keep the defaults of ColumnLook.
    for (StringGrid* g : {stProd, stProdR}) {
        for (int c = 0; c < looks.size(); ++c)
            g->setColAlignment(c, looks[c].alignment);
        setColumnLooks(g, looks);
    }
    resize(722, 491);
    setFixedSize(722, 491);
}

void TfrmFindProd::showEvent(QShowEvent* e)
{
    PickerGrids::showEvent(e);
    if (!m_loaded) {
        // Set before the load, so that a later show event does not start another one, even if this
        // one failed.
        m_loaded = true;
        runGuarded([this] { load(); });
    }
}

namespace {
// Shown at once with their stock: a screenful and more, read by one short
// statement. The rest, with the stock of each, is read beside the windows.
constexpr size_t kShownAtOnce = 300;

std::function<QStringList(int)> rowsOf(const PickerStore::ProductRows& rows)
{
    // The lambda holds its own copy of rows, because the grid may ask for rows after the caller's
    // variable is gone.
    return [rows](int r) { return PickerStore::productRow(*rows.rows, size_t(r), rows.stock); };
}
}

bool TfrmFindProd::restToCome() const
{
    // m_rest covers a listing still being read, filling() one already read whose rows are still
    // going into the grid.
    return !m_rest.empty() || filling(stProd) || filling(stProdR);
}

void TfrmFindProd::load()
{
    list(stProd, {}, {});
    apList->setCurrentIndex(0);
    // A blank setting keeps the caption that the constructor chose.
    const QString field = Session::state().sw.findProd.trimmed();
    if (!field.isEmpty())
        coRef->setCurrentText(field);
    edRef->setFocus();
}

void TfrmFindProd::list(StringGrid* grid, const QString& column, const QString& text)
{
    // The first rows on the windows' thread, so that keys typed ahead (Down,
    // Enter) act on the rows the user asked for; however large the book or
    // slow the engine, nothing more is read there.
    const QSqlDatabase db = frmDM1->main();
    const QString today = Session::today().toString("yyyy-MM-dd");
    const PickerStore::ProductRows first = PickerStore::productsWithStock(db, today, column, text, kShownAtOnce);
    // A full block means there may be more: 300 rows start the second read, even if the book holds
    // exactly 300, while 299 are the complete listing.
    const bool more = first.rows->size() == kShownAtOnce;
    // One counter serves both grids, but m_rest keeps an entry for each. If the product list asked
    // as 1 and a search as 2, both stay valid; a second search, 3, makes only the result of 2
    // stale.
    const quint64 asked = ++m_asked;
    // Dropped before the early return below, so that an older read still under way is ignored even
    // when the new listing is short and starts no read of its own.
    m_rest.erase(grid);
    fillLazily(grid, int(first.rows->size()), rowsOf(first), QStringLiteral("0 / 0"), more);
    if (!more)
        return;
    m_rest[grid] = asked;
    // The reading function captures only values and uses the connection it is given; the grid is
    // touched only in the two functions that take the result or the error.
    ReadBeside::read<PickerStore::ProductRows>(
        this, db,
        [today, column, text](const QSqlDatabase& own) {
            return column.isEmpty() ? PickerStore::allProducts(own, today)
                                    : PickerStore::productsWithStock(own, today, column, text);
        },
        [this, grid, asked](PickerStore::ProductRows&& all) {
            if (!restOf(grid, asked))
                return;
            // The second read starts again from the first product, so the count and the row
            // function given here stand for the whole listing, not for the rows after the first
            // 300.
            refill(grid, int(all.rows->size()), rowsOf(all), QStringLiteral("0 / 0"));
        },
        [this, grid, asked](const DbError& e) {
            // An error of a superseded read is dropped silently, as its rows would have been.
            if (!restOf(grid, asked))
                return;
            showDbError(QStringLiteral("상품목록을 읽는 중에 오류가 발생했습니다."), e);
        });
}

bool TfrmFindProd::restOf(StringGrid* grid, quint64 asked)
{
    // A stale number leaves the entry alone, because it belongs to the later listing. A match
    // removes it, which lets restToCome() turn false.
    const auto it = m_rest.find(grid);
    if (it == m_rest.end() || it->second != asked)
        return false;   // a later listing of the grid took its place
    m_rest.erase(it);
    return true;
}

void TfrmFindProd::search()
{
    const QString text = searchText();
    if (text.isEmpty())
        return;
    const QString column = PickerStore::prodSearchColumn(coRef->currentText());
    if (column.isEmpty())
        return;
    list(stProdR, column, text);
    apList->setCurrentIndex(1);
    // An empty result can still show a blank row, so the key is tested as well as the row count.
    // Without a hit the focus is not moved to the grid.
    if (stProdR->rowCountWithHeader() > 1 && !stProdR->cell(PickerStore::PcKey, 1).isEmpty())
        stProdR->setFocus();
}

ProductChoice productChoiceOf(const QStringList& cells)
{
    using namespace PickerStore;
    // A row with too few cells gives empty texts instead of an index out of range.
    const auto at = [&cells](int c) { return c < cells.size() ? cells[c] : QString(); };
    ProductChoice p;
    p.key = at(PcKey);
    p.code = at(PcCode);
    p.name = at(PcName);
    p.size = at(PcSize);
    p.unit = at(PcUnit);
    p.groupKey = at(PcOrg);
    p.salePrice = FormatAmountText(at(PcPrcOut));
    p.purchasePrice = FormatAmountText(at(PcPrcIn));
    // Only the exact text 면세 gives "T"; an empty cell or any other text gives "F".
    p.taxFree = at(PcDuty) == QStringLiteral("면세") ? QStringLiteral("T") : QStringLiteral("F");
    return p;
}

void TfrmFindProd::choose(StringGrid* grid, int row)
{
    using namespace PickerStore;
    // A row without a key holds no product, so nothing is delivered.
    if (grid->cell(PcKey, row).isEmpty())
        return;
    QStringList cells;
    // Every column is copied in order, hidden ones too, so that productChoiceOf can index the list
    // by the same column numbers.
    for (int c = 0; c < PcCount; ++c)
        cells << grid->cell(c, row);
    showPlace(grid, row);
    deliverProduct(productChoiceOf(cells));
}

TypedProduct takeTypedProduct(const QString& lineCode, bool byName, const QString& text)
{
    using namespace PickerStore;
    const CallerRoute route = routeFor(DialogKind::ProductPicker, lineCode);
    auto* line = route.target<ProductLineTarget>();
    // The code must lead to a product line; any other target ends here before the database is
    // read.
    if (!line)
        return TypedProduct::NoLine;
    // The picker's own search, then only the rows that hold the text whole.
    const QString column = byName ? QStringLiteral("pd_name") : QStringLiteral("pd_code");
    const ProductRows found =
        productsWithStock(frmDM1->main(), Session::today().toString("yyyy-MM-dd"), column, text.toUpper());
    const int field = byName ? PcName : PcCode;
    std::vector<QStringList> same;
    for (size_t r = 0; found.rows && r < found.rows->size(); ++r) {
        QStringList cells = productRow(*found.rows, r, found.stock);
        // The search also returns partial hits, so the whole cell is compared. With "A1" and "A10"
        // found, typing "a1" keeps only "A1".
        if (cells.value(field).compare(text, Qt::CaseInsensitive) == 0)
            same.push_back(std::move(cells));
    }
    if (same.empty())
        return TypedProduct::NotFound;
    // Two products with the same name leave the line as it was, since nothing here can tell which
    // one was meant.
    if (same.size() > 1)
        return TypedProduct::Several;
    line->setProductLine(route.row, route.sheet, productChoiceOf(same.front()));
    // The follow-ups come after the line is written, so that they work with the new product.
    route.runFollowUps();
    return TypedProduct::Taken;
}

void TfrmFindProd::quickAdd()
{
    const QString code = callerCode();
    if (!checkQuickAdd(code))
        return;
    openProdAddMiniFromPicker(this, code);
}

bool openFindProd(QWidget* screen, const QString& code, std::function<void()> after)
{
    return openCallerDialog(frmFindProd, [screen] { return new TfrmFindProd(screen); }, code,
                            {[screen](QDialog* d) {
                                 // Without a main window the picker is centred on the calling
                                 // screen.
                                 QWidget* main = mainWindow();
                                 static_cast<TfrmFindProd*>(d)->centreOn(main ? main : screen);
                             },
                             std::move(after)});
}
