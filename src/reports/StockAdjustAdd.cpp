#include "reports/StockAdjustAdd.h"
#include "core/ShownText.h"

#include "core/AmountText.h"
#include "core/SessionDate.h"
#include "data/DM1.h"
#include "data/ReadBeside.h"
#include "data/DbError.h"
#include "data/Keys.h"
#include "data/Query.h"
#include "reports/StockReports.h"
#include "shell/DbErrorMessage.h"
#include "ui/FieldChain.h"
#include "ui/InputGuard.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QElapsedTimer>
#include <memory>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QSqlDatabase>
#include <QTimer>
#include <QVBoxLayout>

QPointer<TfrmStockAdjustAdd> frmStockAdjustAdd;

namespace {
// Rows of a listing put in at once, and per pass of the event loop after them.
constexpr int kFirstRows = 200;
constexpr int kBatchRows = 2000;

// The remark and the quantity take no more than the book keeps.
class LimitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (index.column() == TfrmStockAdjustAdd::ColMemo)
                e->setMaxLength(kMemoLength);
            else if (index.column() == TfrmStockAdjustAdd::ColQty)
                e->setMaxLength(kQtyLength);
        }
        return w;
    }
    static constexpr int kMemoLength = 200;   // StockBook.SB_MEMO
    static constexpr int kQtyLength = 24;     // the largest quantity with its separators, sign and decimals
};
}

TfrmStockAdjustAdd::TfrmStockAdjustAdd(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmStockAdjustAdd"));
    setWindowTitle(QStringLiteral("상품 재고조정 입력"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnDesktop);

    auto* tools = new QHBoxLayout;
    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    tools->addWidget(sbIns);
    tools->addStretch();
    tools->addWidget(sbExit);

    auto* filter = new QHBoxLayout;
    dpDate = named(MaskEdit::dateBox(this), "dpDate");
    coWareHouse = named(new QComboBox(this), "coWareHouse");
    coWareHouse->setMinimumWidth(140);
    edHQ2PK = hiddenBox(this, "edHQ2PK");
    edPK = hiddenBox(this, "edPK");
    sbDate = namedButton(this, "sbDate", QStringLiteral("상품목록"));
    laList = named(new QLabel(this), "laList");
    filter->addWidget(new QLabel(QStringLiteral("작성일자"), this));
    filter->addWidget(dpDate);
    filter->addWidget(new QLabel(QStringLiteral("창고"), this));
    filter->addWidget(coWareHouse);
    filter->addWidget(sbDate);
    filter->addStretch();
    filter->addWidget(laList);

    stList = named(new StringGrid(this), "stList");
    stList->setColCount(10);
    stList->setHeaders({QStringLiteral("PK"), QStringLiteral("상품그룹"), QStringLiteral("상품코드"), QStringLiteral("상품명"),
                        QStringLiteral("규격"), QStringLiteral("단위"), QStringLiteral("단가"), QStringLiteral("재고량"),
                        QStringLiteral("조정수량"), QStringLiteral("비고")});
    const int widths[] = {0, 0, 100, 150, 90, 90, 100, 100, 100, 117};
    for (int c = 0; c < 10; ++c)
        stList->setColWidth(c, widths[c]);
    for (int c : {ColPrice, ColStock, ColQty})
        stList->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    stList->setRowCountWithHeader(21);
    stList->setSelectionMode(QAbstractItemView::SingleSelection);
    stList->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed);
    stList->setMinimumSize(100 + 150 + 90 * 2 + 100 * 3 + 117 + 50, 440);
    stList->installEventFilter(this);
    stList->setItemDelegate(new LimitDelegate(stList));
    // Enter in a quantity's editor takes the quantity and goes on as Enter on
    // the cell does: the editor keeps the key from the grid.
    onSignal(stList->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
             [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                 if (hint == QAbstractItemDelegate::SubmitModelCache)
                     enterOnQty();
             });

    auto* l = new QVBoxLayout(this);
    l->addLayout(tools);
    l->addLayout(filter);
    l->addWidget(stList);

    // Enter leads from the date through the warehouse to 상품목록 (a button takes Enter).
    auto* keys = new FieldChain(this);
    keys->setNext(dpDate, coWareHouse);
    coWareHouse->installEventFilter(this);

    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(sbDate, &QPushButton::clicked, this, [this] { ShowProd(); });
    onSignal(coWareHouse, &QComboBox::activated, this, [this](int) { edHQ2PK->setText(coWareHouse->currentData().toString()); });
}

void TfrmStockAdjustAdd::FormShow()
{
    ShowHQ2();
    dpDate->setMaskedText(Session::today().toString(QStringLiteral("yyyy-MM-dd")));
    dpDate->setFocus();
}

void TfrmStockAdjustAdd::ShowHQ2()
{
    coWareHouse->clear();
    for (const StockReports::Warehouse& w : StockReports::warehouses(frmDM1->main()))
        coWareHouse->addItem(w.name, w.key);
    coWareHouse->setCurrentIndex(-1);
    edHQ2PK->clear();
}

void TfrmStockAdjustAdd::ShowProd()
{
    // Listing again empties the grid: quantities typed and not saved are not
    // thrown away without a word.
    bool typed = false;
    for (int row = 1; row < stList->rowCountWithHeader() && !typed; ++row) {
        const QString q = stList->cell(ColQty, row).trimmed();
        typed = !stList->cell(ColPk, row).isEmpty() && !q.isEmpty() && q != QLatin1String("-") && q != QLatin1String("0");
    }
    if (typed) {
        if (!Msg::askYesNo(QStringLiteral("상품목록을 다시 읽으면 입력한 조정수량이 지워집니다.\r\r상품목록을 다시 읽으시겠습니까?")))
            return;
        if (InputGuard* g = inputGuard())
            g->markClean();
    }
    const QString key = edHQ2PK->text();
    const std::optional<QString> warehouse = key.isEmpty() ? std::nullopt : std::optional<QString>(key);
    // While the kept sums owe a comparison the stock is summed from the book's rows.
    readRowsBeside(warehouse, !StockReports::adjustEntriesFromKept(frmDM1->main()));
}

void TfrmStockAdjustAdd::readRowsBeside(const std::optional<QString>& warehouse, bool fromRows)
{
    // Beside the windows, even from the kept sums (the products of a large
    // book take a while to read): the window is never held still, and the
    // first screenful shows as soon as it is read.
    ++m_listing;
    if (m_stockStop)
        m_stockStop->store(true);
    m_stockStop.reset();
    m_rows.clear();
    m_filled = 0;
    m_over = false;
    m_reading = true;
    m_begun = false;
    stList->clearContents();
    stList->setRowCountWithHeader(2);
    stList->clearRow(1);
    laList->setText(QStringLiteral("상품목록을 읽는 중입니다."));
    auto rest = std::make_shared<std::vector<StockReports::AdjustEntry>>();
    auto keys = std::make_shared<QStringList>();
    ReadBeside::run(
        this, frmDM1->main(),
        [this, rest, keys, warehouse, fromRows, listing = m_listing](const QSqlDatabase& db, const ReadBeside::Post& post) {
            bool first = true;
            const auto each = [&](StockReports::AdjustEntry&& e) {
                if (fromRows)
                    keys->push_back(e.pdPk);
                rest->push_back(std::move(e));
                if (first && rest->size() == static_cast<size_t>(kFirstRows)) {
                    first = false;
                    post([this, listing, rows = std::move(*rest)] { rowsRead(listing, rows, false); });
                    rest->clear();
                }
            };
            // While owed the products come first and their stock after them:
            // the book's rows grouped would hold back the first row for seconds.
            if (fromRows)
                StockReports::readAdjustProducts(db, warehouse, each);
            else
                StockReports::readAdjustEntries(db, warehouse, false, each);
        },
        [this, rest, keys, warehouse, fromRows, listing = m_listing](const std::optional<DbError>& error) {
            if (listing != m_listing)
                return;
            if (error) {
                m_reading = false;
                laList->clear();
                showDbError(QStringLiteral("상품목록을 읽는 중에 오류가 발생했습니다."), *error);
                return;
            }
            if (!fromRows || keys->isEmpty()) {
                rowsRead(listing, *rest, true);
                return;
            }
            rowsRead(listing, *rest, true, true);
            readStockBeside(warehouse, *keys);
        });
}

void TfrmStockAdjustAdd::readStockBeside(const std::optional<QString>& warehouse, const QStringList& keys)
{
    auto stop = std::make_shared<std::atomic_bool>(false);
    m_stockStop = stop;
    struct Figure {
        int at;
        QString stock;
        bool over;
    };
    ReadBeside::run(
        this, frmDM1->main(),
        [this, stop, warehouse, keys, listing = m_listing](const QSqlDatabase& db, const ReadBeside::Post& post) {
            // Handed over a screenful at a time, and at least every tenth of a
            // second, so that the figures in sight come first and the windows'
            // thread takes them in small passes.
            std::vector<Figure> figures;
            QElapsedTimer since;
            since.start();
            const auto hand = [&] {
                if (figures.empty())
                    return;
                post([this, listing, f = std::move(figures)] {
                    if (listing != m_listing)
                        return;
                    std::vector<std::pair<int, QString>> cells;
                    for (const Figure& x : f) {
                        m_rows[static_cast<size_t>(x.at)][ColStock] = x.stock;
                        m_over = m_over || x.over;
                        cells.emplace_back(x.at, x.stock);
                    }
                    stockRead(cells);
                });
                figures.clear();
                since.restart();
            };
            StockReports::readAdjustStocks(
                db, warehouse, keys,
                [&](int at, const QString& stock, bool over) {
                    figures.push_back({at, stock, over});
                    if (figures.size() >= static_cast<size_t>(kFirstRows) || since.elapsed() >= 100)
                        hand();
                },
                [&stop] { return !stop->load(); });
            hand();
        },
        [this, listing = m_listing](const std::optional<DbError>& error) {
            if (listing != m_listing)
                return;
            if (error) {
                m_reading = false;
                laList->setText(QStringLiteral("%1 건").arg(FormatCount(static_cast<int>(m_rows.size()))));
                showDbError(QStringLiteral("재고량을 읽는 중에 오류가 발생했습니다."), *error);
                return;
            }
            stockDone(listing);
        });
}

void TfrmStockAdjustAdd::stockRead(const std::vector<std::pair<int, QString>>& cells)
{
    // Only the rows already in the grid: the others take their figure from
    // the listing when they go in.
    QAbstractItemModel* model = stList->model();
    int low = -1, high = -1;
    {
        const QSignalBlocker quiet(model);
        for (const auto& [at, text] : cells) {
            if (at >= m_filled)
                continue;
            if (QTableWidgetItem* it = stList->item(at, ColStock))
                it->setText(text);
            low = low < 0 ? at : std::min(low, at);
            high = std::max(high, at);
        }
    }
    if (low < 0)
        return;
    emit model->dataChanged(model->index(low, ColStock), model->index(high, ColStock));
    // Figures coming in are no input: row by row, as the grouped figures come
    // in the products' key order, spread over the whole list.
    if (InputGuard* g = inputGuard())
        for (const auto& [at, text] : cells)
            if (at < m_filled)
                g->rowsCameIn(stList, at, at);
}

void TfrmStockAdjustAdd::rowsRead(quint64 listing, const std::vector<StockReports::AdjustEntry>& entries, bool done,
                                  bool stockToCome)
{
    if (listing != m_listing)
        return;
    for (const StockReports::AdjustEntry& e : entries) {
        m_rows.push_back({e.pdPk, e.orgPk, e.code, e.name, e.size, e.unit, e.price, e.stock, QStringLiteral("0"), QString()});
        m_over = m_over || e.over;
    }
    if (done && !stockToCome)
        m_reading = false;
    const int n = static_cast<int>(m_rows.size());
    if (!m_begun) {
        if (n <= 0) {
            laList->clear();
            return;
        }
        m_begun = true;
        stList->setRowCountWithHeader(n + 1);
        // A screenful at once; the rest from the event loop, so that a book of
        // many products never holds the window still.
        fillRows(std::min(n, kFirstRows));
        stList->setCurrentCell(0, ColQty);
        stList->setFocus();
        markSaved();
    } else {
        stList->setRowCountWithHeader(n + 1);
    }
    if (!done)
        return;
    laList->setText(stockToCome ? QStringLiteral("%1 건, 재고량을 읽는 중입니다.").arg(FormatCount(n))
                                : QStringLiteral("%1 건").arg(FormatCount(n)));
    if (rowsToCome() > 0)
        fillLater();
    if (m_over && !stockToCome)
        overMessage();
}

void TfrmStockAdjustAdd::stockDone(quint64 listing)
{
    if (listing != m_listing)
        return;
    m_reading = false;
    laList->setText(QStringLiteral("%1 건").arg(FormatCount(static_cast<int>(m_rows.size()))));
    if (m_over)
        overMessage();
}

void TfrmStockAdjustAdd::overMessage()
{
    Msg::show(QStringLiteral("다음 금액은 표시할 수 있는 금액의 범위를 넘은 행에서 비워 두었습니다: [재고량]\r\r"
                             "나머지 행과 금액은 그대로 표시됩니다."));
}

void TfrmStockAdjustAdd::fillRows(int to)
{
    const int from = m_filled;
    if (to <= from)
        return;
    const int cols = stList->colCount();
    QAbstractItemModel* model = stList->model();
    {
        // The grid hears of a batch as one change, not cell by cell.
        const QSignalBlocker quiet(model);
        for (int r = from; r < to; ++r) {
            const QStringList& cells = m_rows[static_cast<size_t>(r)];
            for (int c = 0; c < cells.size() && c < cols; ++c) {
                // A quantity or remark typed before its row came in stays, and
                // one being typed keeps its editor's text.
                if ((c == ColQty || c == ColMemo) && (stList->item(r, c) || stList->indexWidget(model->index(r, c))))
                    continue;
                auto* it = new QTableWidgetItem(cells[c]);
                it->setTextAlignment(c == ColPrice || c == ColStock || c == ColQty ? Qt::AlignRight | Qt::AlignVCenter
                                                                                   : Qt::AlignLeft | Qt::AlignVCenter);
                if (c != ColQty && c != ColMemo)
                    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
                stList->setItem(r, c, it);
            }
        }
    }
    m_filled = to;
    // The grid hears of the batch, all but a cell being typed into: the view
    // would put the cell's value back into its editor over what was typed.
    const QModelIndex typing = stList->currentIndex();
    const auto changed = [model](int r1, int c1, int r2, int c2) {
        if (r1 <= r2 && c1 <= c2)
            emit model->dataChanged(model->index(r1, c1), model->index(r2, c2));
    };
    if (typing.isValid() && stList->indexWidget(typing) && typing.row() >= from && typing.row() < to) {
        changed(from, 0, typing.row() - 1, cols - 1);
        changed(typing.row(), 0, typing.row(), typing.column() - 1);
        changed(typing.row(), typing.column() + 1, typing.row(), cols - 1);
        changed(typing.row() + 1, 0, to - 1, cols - 1);
    } else {
        changed(from, 0, to - 1, cols - 1);
    }
    // Rows coming in are no input: what was clean stays clean.
    if (InputGuard* g = inputGuard())
        g->rowsCameIn(stList, from, to - 1);
}

void TfrmStockAdjustAdd::fillLater()
{
    QTimer::singleShot(0, this, [this, listing = m_listing] {
        if (listing != m_listing || rowsToCome() <= 0)
            return;
        fillRows(std::min(static_cast<int>(m_rows.size()), m_filled + kBatchRows));
        if (rowsToCome() > 0)
            fillLater();
    });
}

void TfrmStockAdjustAdd::finishFilling()
{
    if (rowsToCome() > 0)
        fillRows(static_cast<int>(m_rows.size()));
}

void TfrmStockAdjustAdd::enterOnQty()
{
    const int row = stList->row();
    if (stList->currentColumn() != ColQty || row < 1)
        return;
    const QString q = stList->cell(ColQty, row);
    if (!q.isEmpty() && q != QLatin1String("0") && row < stList->rowCountWithHeader() - 1)
        stList->setCurrentCell(row, ColQty);   // rows of the widget count from 0: the next row
}

bool TfrmStockAdjustAdd::eventFilter(QObject* watched, QEvent* e)
{
    // Down and Up stay the warehouse list's own.
    if (watched == coWareHouse && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FieldChain::focusByKey(sbDate);
            return true;
        }
    }
    if (watched == stList && e->type() == QEvent::KeyPress && QApplication::focusWidget() == stList) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int row = stList->row();
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && stList->currentColumn() == ColQty && row >= 1) {
            enterOnQty();
            return true;
        }
        // The product's columns and its stock are not typed into.
        if (stList->currentColumn() < ColQty && !k->text().isEmpty() && k->text().at(0).isPrint())
            return true;
    }
    return ChildForm::eventFilter(watched, e);
}

void TfrmStockAdjustAdd::sbInsClick()
{
    // The stock date must be a date: a blank one would count in every period.
    const QString date = dpDate->maskedText();
    if (!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid()) {
        Msg::show(QStringLiteral("작성일자를 정확히 입력하십시오."));
        dpDate->setFocus();
        return;
    }
    finishFilling();
    if (edPK->text().isEmpty())
        edPK->setText(Keys::timeKey());
    QList<StockReports::AdjustLine> lines;
    for (int row = 1; row < stList->rowCountWithHeader(); ++row)
        lines.push_back({stList->cell(ColPk, row), stList->cell(ColOrg, row), stList->cell(ColCode, row),
                         stList->cell(ColName, row), stList->cell(ColSize, row), stList->cell(ColUnit, row),
                         stList->cell(ColPrice, row), stList->cell(ColQty, row), stList->cell(ColMemo, row)});
    const QString saveError =
        QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
    StockReports::AdjustResult r;
    try {
        const StockReports::Warehouse wh{coWareHouse->currentIndex() < 0 ? QString() : coWareHouse->currentData().toString(),
                                         coWareHouse->currentIndex() < 0 ? QString() : coWareHouse->currentText()};
        r = StockReports::saveAdjustment(frmDM1->main(), edPK->text(), date, wh, lines);
    } catch (const DbError& e) {
        showDbError(saveError, e);
        return;
    }
    if (r.badRow >= 0) {
        Msg::show(r.refusal.isEmpty() ? saveError : r.refusal);
        stList->setCurrentCell(r.badRow, r.badField == StockReports::AdjustField::Memo ? ColMemo : ColQty);
        stList->setFocus();
        return;
    }
    edPK->setText(r.key);
    if (r.written == 0) {
        Msg::show(QStringLiteral("저장할 조정수량이 없습니다."));
        return;
    }
    markSaved();
    close();
}
