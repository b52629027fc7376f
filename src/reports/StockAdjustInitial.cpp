/*
 * Lists products with their initial stock for one warehouse choice, takes a typed quantity per row
 * and saves the listing back for that choice. choice() turns the warehouse box into the value that
 * both the query and the save work with. ShowProd fills the grid and records in m_listed what it
 * was read for; sbInsClick compares that with the box and refuses to save when they differ, so a
 * listing has to come first. DelAll removes the initial stock and then lists again.
 */
#include "reports/StockAdjustInitial.h"
#include "core/ShownText.h"

#include "core/AmountText.h"
#include "core/SessionDate.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "shell/DbErrorMessage.h"
#include "ui/AmountColumn.h"
#include "ui/ColumnSamples.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TfrmStockAdjustInitial> frmStockAdjustInitial;

namespace {

const int kEmptyRows = 20;

QString saveError()
{
    return QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
}

// The name is left out, as two warehouses may share one. For All and Unassigned the key stays
// empty on both sides, so the kind alone decides.
bool sameChoice(const StockReports::InitialChoice& a, const StockReports::InitialChoice& b)
{
    return a.kind == b.kind && a.key == b.key;
}

}

TfrmStockAdjustInitial::TfrmStockAdjustInitial(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmStockAdjustInitial"));
    setWindowTitle(QStringLiteral("상품재고 초기이월"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnDesktop);

    auto* tools = new QHBoxLayout;
    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbZero = namedButton(this, "sbZero", QStringLiteral("초기화"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    tools->addWidget(sbIns);
    tools->addWidget(sbZero);
    tools->addStretch();
    tools->addWidget(sbExit);

    auto* filter = new QHBoxLayout;
    coWareHouse = named(new QComboBox(this), "coWareHouse");
    coWareHouse->setMinimumWidth(140);
    edHQ2PK = hiddenBox(this, "edHQ2PK");
    sbDate = namedButton(this, "sbDate", QStringLiteral("상품조회"));
    laList = named(new QLabel(this), "laList");
    filter->addWidget(new QLabel(QStringLiteral("창고"), this));
    filter->addWidget(coWareHouse);
    filter->addWidget(sbDate);
    filter->addStretch();
    filter->addWidget(laList);

    stList = named(new StringGrid(this), "stList");
    stList->setColCount(10);
    stList->setHeaders({QStringLiteral("PK"), QStringLiteral("상품그룹"), QStringLiteral("상품코드"), QStringLiteral("상품명"),
                        QStringLiteral("규격"), QStringLiteral("단위"), QStringLiteral("단가"), QStringLiteral("창고"),
                        QStringLiteral("초기 재고량"), QStringLiteral("창고PK")});
    const int size = ColumnSamples::width(stList->fontMetrics(), QStringLiteral("규격"), ColumnSamples::productSize(), 90);
    // Width 0 hides the product key, the group key and the warehouse key; the columns must stay,
    // because sbInsClick reads those keys back from the cells.
    const int widths[] = {0, 0, 100, 160, size, 90, 90, 100, 90, 0};
    for (int c = 0; c < 10; ++c)
        stList->setColWidth(c, widths[c]);
    for (int c : {ColPrice, ColQty})
        stList->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    stList->setRowCountWithHeader(kEmptyRows + 1);
    stList->setSelectionMode(QAbstractItemView::SingleSelection);
    stList->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed);
    // Rows are filled and addressed by number, and a sorting table could move a row while ShowProd
    // is still filling it.
    stList->setSortingEnabled(false);
    stList->setMinimumSize(100 + 160 + 90 * 4 + 100 + 50, 440);

    auto* l = new QVBoxLayout(this);
    l->addLayout(tools);
    l->addLayout(filter);
    l->addWidget(stList);

    // Only the quantity is typed: the product's columns are the master's.
    new AmountColumn(stList, ColQty, QStringLiteral("변환 오류 : 문자/숫자 입력 확인"));
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbZero, &QPushButton::clicked, this, [this] { DelAll(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(sbDate, &QPushButton::clicked, this, [this] { ShowProd(); });
    // activated comes only from the user's own pick, so filling the box in ShowHQ2 lists nothing
    // and the window opens with blank rows.
    onSignal(coWareHouse, &QComboBox::activated, this, [this](int) {
        edHQ2PK->setText(coWareHouse->currentData().toString());
        ShowProd();
    });
}

void TfrmStockAdjustInitial::FormShow()
{
    ShowHQ2();
}

void TfrmStockAdjustInitial::ShowHQ2()
{
    coWareHouse->clear();
    // Items carry the warehouse's key: two may share a name.
    coWareHouse->addItem(QString::fromUtf8(StockReports::kAllChoice), QString());
    // This must stay the second item: both fixed entries carry an empty key, and choice() tells
    // them apart by position.
    coWareHouse->addItem(QString::fromUtf8(StockReports::kUnassignedChoice), QString());
    for (const StockReports::Warehouse& w : StockReports::warehouses(frmDM1->main()))
        coWareHouse->addItem(w.name, w.key);
    coWareHouse->setCurrentIndex(0);
    edHQ2PK->clear();
}

StockReports::InitialChoice TfrmStockAdjustInitial::choice() const
{
    StockReports::InitialChoice c;
    const int i = coWareHouse->currentIndex();
    // No selection (-1) counts as All, like index 0. The warehouses start at index 2, so index 3
    // gives One with the second warehouse's key.
    c.kind = i <= 0 ? StockReports::InitialChoice::All
             : i == 1 ? StockReports::InitialChoice::Unassigned
                      : StockReports::InitialChoice::One;
    if (c.kind == StockReports::InitialChoice::One) {
        c.key = coWareHouse->currentData().toString();
        c.name = coWareHouse->currentText();
    }
    return c;
}

void TfrmStockAdjustInitial::ShowProd()
{
    const StockReports::InitialChoice c = choice();
    Query q(frmDM1->main());
    StockReports::initialList(q, c);
    q.open();
    // Set only after the query has opened, so if opening throws, m_listed still matches the rows
    // left in the grid. An empty result is recorded as well.
    m_listed = c;
    const int n = q.recordCount();
    if (n <= 0) {
        // The grid keeps its header and one blank row even when nothing was found.
        stList->setRowCountWithHeader(2);
        stList->clearRow(1);
        laList->clear();
        return;
    }
    laList->setText(QStringLiteral("%1 건").arg(FormatCount(n)));
    // The header counts as a row here: 3 products make 4 rows, filled at 1 to 3.
    stList->setRowCountWithHeader(n + 1);
    for (int row = 1; !q.eof(); q.next(), ++row) {
        const QString qty = q.text(QStringLiteral("pd_qty"));
        // The values stand in column order. A product without a quantity shows 0 rather than a
        // blank.
        const QStringList values = {q.text(QStringLiteral("pd_pk")),      q.text(QStringLiteral("pdo_org_pk")),
                                    q.text(QStringLiteral("pd_code")),    q.text(QStringLiteral("pd_name")),
                                    q.text(QStringLiteral("pd_size")),    q.text(QStringLiteral("pd_unit")),
                                    FormatAmountText(UnformatAmountText(q.text(QStringLiteral("pd_prc_out")))),
                                    q.text(QStringLiteral("hq2_name")),
                                    qty.isEmpty() ? QStringLiteral("0") : FormatAmountText(Money::parse(qty)),
                                    q.text(QStringLiteral("hq2_pk"))};
        stList->setRowCells(row, values);
        // The save takes the product's details from these cells, so they have to stay as the query
        // gave them.
        stList->lockRowExcept(row, {ColQty});
    }
    // setCurrentCell counts without the header: 0 is the first product, which cell() calls row 1.
    stList->setCurrentCell(0, ColQty);
    stList->setFocus();
    markSaved();
}

void TfrmStockAdjustInitial::sbInsClick()
{
    const StockReports::InitialChoice c = choice();
    // A save without the listing of this choice would delete its initial stock and write nothing.
    if (!m_listed || !sameChoice(*m_listed, c)) {
        Msg::show(QStringLiteral("저장할 상품 목록이 없습니다.\r\r[상품조회]로 상품을 불러온 후 저장하십시오."));
        sbDate->setFocus();
        return;
    }
    // Goes from the bottom up because deleting a row moves the ones below it up. With rows 2 and 3
    // blank, a walk downwards would delete 2, find the old 3 in its place and step past it.
    for (int row = stList->rowCountWithHeader() - 1; row >= 1; --row) {
        if (!stList->cell(ColPk, row).isEmpty())
            continue;
        // The last row left is cleared instead of deleted, so the grid never shrinks below its
        // header and one row.
        if (stList->rowCountWithHeader() > 2)
            stList->deleteRow(row);
        else
            stList->clearRow(row);
    }
    QList<StockReports::InitialLine> lines;
    for (int row = 1; row < stList->rowCountWithHeader(); ++row)
        lines.push_back({stList->cell(ColPk, row), stList->cell(ColOrg, row), stList->cell(ColCode, row),
                         stList->cell(ColName, row), stList->cell(ColSize, row), stList->cell(ColUnit, row),
                         stList->cell(ColPrice, row), stList->cell(ColWareHousePk, row), stList->cell(ColWareHouse, row),
                         stList->cell(ColQty, row)});
    StockReports::InitialResult r;
    try {
        r = StockReports::saveInitial(frmDM1->main(), c, lines, Session::today().toString(QStringLiteral("yyyy-MM-dd")));
    } catch (const DbError& e) {
        // Returns before markSaved, with the typed quantities still in the grid for another try.
        showDbError(saveError(), e);
        return;
    }
    // A refused line is reported by its index: badRow 2 puts the cursor on the third product's
    // quantity. Without a reason from the save, the general error text is shown.
    if (r.badRow >= 0) {
        Msg::show(r.refusal.isEmpty() ? saveError() : r.refusal);
        stList->setCurrentCell(r.badRow, ColQty);
        stList->setFocus();
        return;
    }
    markSaved();
    Msg::show(QStringLiteral("저장이 완료되었습니다."));
}

// The warehouse choice is not passed on, so it does not narrow the deletion. After a database
// error the grid is left as it was; otherwise ShowProd reads the quantities again for the current
// choice.
void TfrmStockAdjustInitial::DelAll()
{
    if (!Msg::askYesNo(QStringLiteral("데이터베이스에서 상품재고 초기이월 자료를 모두 삭제하시겠습니까?")))
        return;
    try {
        StockReports::removeAllInitial(frmDM1->main());
    } catch (const DbError& e) {
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오."), e);
        return;
    }
    ShowProd();
}
