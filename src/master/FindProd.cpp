#include "master/FindProd.h"
#include "core/ShownText.h"
#include "master/PickerStore.h"
#include "books/StockBook.h"
#include "frames/PackedRows.h"
#include "master/ProdAddMini.h"
#include "core/AmountText.h"
#include "data/DM1.h"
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
#include <QTimer>

QPointer<TfrmFindProd> frmFindProd;

namespace {
const QStringList kHeaders{QString(), "상품코드", "상품명", "규격", "판매단가", "구매단가", "단위",
                           "안전재고", "면세", "org_pk", "현재고", "메모", "판매여부"};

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
        m_loaded = true;
        runGuarded([this] { load(); });
    }
}

void TfrmFindProd::fillProducts(StringGrid* grid, const std::vector<QStringList>& rows)
{
    fillLazily(grid, int(rows.size()), [rows](int r) { return rows[size_t(r)]; }, QStringLiteral("0 / 0"));
}

namespace {
// Shown at once with their stock; the rest of the list and the stock of every
// product come while the event loop runs.
constexpr size_t kShownAtOnce = 300;
constexpr size_t kRowsPerTurn = 5000;
// Long enough for the window to paint its first rows before the rest is read.
constexpr int kPaintFirstMs = 30;
}

void TfrmFindProd::load()
{
    // The first rows with their stock by one statement, shown at once; the
    // whole list (kept from the last opening unless the products changed) and
    // the stock of every product come after them.
    const QSqlDatabase db = frmDM1->main();
    const auto leading = std::make_shared<const PickerStore::LeadingProducts>(
        PickerStore::leadingProducts(db, Session::today().toString("yyyy-MM-dd"), kShownAtOnce));
    const size_t shown = leading->rows->size();
    const bool more = shown == kShownAtOnce;
    fillLazily(stProd, int(shown),
               [leading](int r) { return PickerStore::productRow(*leading->rows, size_t(r), leading->stock); },
               QStringLiteral("0 / 0"), more);
    if (more)
        readRest(kPaintFirstMs);
    apList->setCurrentIndex(0);
    const QString field = Session::state().sw.findProd.trimmed();
    if (!field.isEmpty())
        coRef->setCurrentText(field);
    edRef->setFocus();
}

void TfrmFindProd::readRest(int afterMs)
{
    // Titles sort once every row is in.
    stProd->setSortingEnabled(false);
    QTimer::singleShot(afterMs, this, [this] {
        runGuarded([this] {
            const QSqlDatabase db = frmDM1->main();
            if (!m_reader)
                m_reader = std::make_unique<PickerStore::ProductListReader>(db);
            if (!m_reader->read(kRowsPerTurn)) {
                readRest(0);
                return;
            }
            const auto list = m_reader->rows();
            m_reader.reset();
            const auto stock = std::make_shared<const QHash<QString, Money>>(
                StockBook::currentStock(db, Session::today().toString("yyyy-MM-dd")));
            // The same rows lead the whole list: the user's place stays.
            const int row = stProd->currentRow();
            const int col = stProd->currentColumn();
            fillLazily(stProd, int(list->size()),
                       [list, stock](int r) { return PickerStore::productRow(*list, size_t(r), *stock); },
                       QStringLiteral("0 / 0"));
            if (row > 0) {
                stProd->setCurrentCell(row, std::max(col, 1));
                labelOf(stProd)->setText(QStringLiteral("%1 / %2").arg(FormatCount(row + 1), FormatCount(list->size())));
            }
        });
    });
}

void TfrmFindProd::search()
{
    const QString text = searchText();
    if (text.isEmpty())
        return;
    const QString column = PickerStore::prodSearchColumn(coRef->currentText());
    if (column.isEmpty())
        return;
    const auto rows = PickerStore::products(frmDM1->main(), Session::today().toString("yyyy-MM-dd"), column, text);
    apList->setCurrentIndex(1);
    fillProducts(stProdR, rows);
    if (!rows.empty())
        stProdR->setFocus();
}

void TfrmFindProd::choose(StringGrid* grid, int row)
{
    using namespace PickerStore;
    if (grid->cell(PcKey, row).isEmpty())
        return;
    ProductChoice p;
    p.key = grid->cell(PcKey, row);
    p.code = grid->cell(PcCode, row);
    p.name = grid->cell(PcName, row);
    p.size = grid->cell(PcSize, row);
    p.unit = grid->cell(PcUnit, row);
    p.groupKey = grid->cell(PcOrg, row);
    p.salePrice = FormatAmountText(grid->cell(PcPrcOut, row));
    p.purchasePrice = FormatAmountText(grid->cell(PcPrcIn, row));
    p.taxFree = grid->cell(PcDuty, row) == QStringLiteral("면세") ? QStringLiteral("T") : QStringLiteral("F");
    labelOf(grid)->setText(QStringLiteral("%1 / %2").arg(FormatCount(row), FormatCount(grid->rowCountWithHeader() - 1)));
    deliverProduct(p);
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
                                 QWidget* main = mainWindow();
                                 static_cast<TfrmFindProd*>(d)->centreOn(main ? main : screen);
                             },
                             std::move(after)});
}
