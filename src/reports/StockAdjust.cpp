/*
 * Lists stock adjustments on two pages, by period and by product, and lets the user add, delete
 * and print them. The history function describes both pages to ReportFrame, whose constructor runs
 * first; the constructor body then finds the widgets it needs and adds warehouse boxes and a
 * product list. Picking a product stores its key in m_pdPk, which the second page's query reads
 * through a pointer each time it runs. Deleting checks where a row came from before touching the
 * database. Hidden columns carry the keys, so their positions matter to sbDelClick.
 */
#include "reports/StockAdjust.h"
#include "core/ShownText.h"

#include "core/SessionDate.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Topics.h"
#include "report/Report.h"
#include "reports/ProductLists.h"
#include "reports/StockAdjustAdd.h"
#include "reports/StockReports.h"
#include "shell/DbErrorMessage.h"
#include "shell/SessionState.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// A QPointer turns null by itself when the window is destroyed, so it doesn't dangle after a close
// that deletes the form.
QPointer<TfrmStockAdjust> frmStockAdjust;

namespace {

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The three hidden columns come first: entry key, product key and origin. sbDelClick reads them as
// 0, 1 and 2 on this page.
QList<ListColumn> periodColumns()
{
    QList<ListColumn> c{ListColumn::hidden(QStringLiteral("sb_pk")),
                        ListColumn::hidden(QStringLiteral("pd_pk")),
                        ListColumn::hidden(QStringLiteral("sb_origin"), QStringLiteral("분류")),
                        ListColumn::date(QStringLiteral("작성일자"), 100, QStringLiteral("sb_date")),
                        ListColumn::text(QStringLiteral("상품코드"), 90, QStringLiteral("pd_code")),
                        ListColumn::text(QStringLiteral("상품명"), 150, QStringLiteral("pd_name")),
                        ListColumn::text(QStringLiteral("규격"), 90, QStringLiteral("pd_size")),
                        ListColumn::text(QStringLiteral("단위"), 90, QStringLiteral("pd_unit")),
                        ListColumn::money(QStringLiteral("단가"), 100, QStringLiteral("pd_price")),
                        ListColumn::quantity(QStringLiteral("조정수량"), 100, QStringLiteral("pd_qty")),
                        ListColumn::text(QStringLiteral("비고"), 90, QStringLiteral("sb_memo")),
                        ListColumn::text(QStringLiteral("창고"), 98, QStringLiteral("hq2_name"))};
    // Numbers the visible columns for the printout from 1: column 3 becomes Me1 and column 11, the
    // last, Me9. A new hidden column in front has to move both the start and the offset.
    for (int i = 3; i < c.size(); ++i)
        c[i] = c[i].reportAs(QStringLiteral("Me%1").arg(i - 2));
    return c;
}

// No product key here, since all rows belong to the product in m_pdPk. That puts the origin in
// column 1 instead of 2, a difference sbDelClick allows for.
QList<ListColumn> productColumns()
{
    QList<ListColumn> c{ListColumn::hidden(QStringLiteral("sb_pk")),
                        ListColumn::hidden(QStringLiteral("sb_origin"), QStringLiteral("분류")),
                        ListColumn::date(QStringLiteral("작성일자"), 100, QStringLiteral("sb_date")),
                        ListColumn::money(QStringLiteral("단가"), 100, QStringLiteral("pd_price")),
                        ListColumn::quantity(QStringLiteral("조정수량"), 100, QStringLiteral("pd_qty")),
                        ListColumn::text(QStringLiteral("비고"), 100, QStringLiteral("sb_memo")),
                        ListColumn::text(QStringLiteral("창고"), 100, QStringLiteral("hq2_name"))};
    // With two hidden columns the offset is one less: column 2 becomes Me1 and column 6 Me5.
    for (int i = 2; i < c.size(); ++i)
        c[i] = c[i].reportAs(QStringLiteral("Me%1").arg(i - 1));
    return c;
}

QString companyName()
{
    return Session::state().company ? Session::state().company->cname : QString();
}

// Runs before the base class and the members of the form are constructed. Both pointers may only
// be stored here; reading through them has to wait until the closures are called.
ReportDefinition history(TfrmStockAdjust* self, const QString* pdPk)
{
    ReportDefinition d;
    d.form = QStringLiteral("frmStockAdjust");
    d.caption = QStringLiteral("상품재고 조정");
    d.templateFile = QStringLiteral("ListTStockAdjust.fr3");
    d.outputs = ListOutput::Print;
    d.grid = QStringLiteral("stListDate");
    d.counter = QStringLiteral("laListDate");
    d.positionOnClick = true;
    d.columns = periodColumns();
    // The warehouse box is read at each query, so a changed choice takes effect with the next run.
    d.rows = [self](Query& q, const ListFilter& f) {
        StockReports::adjustmentsOfPeriod(q, f.date1, f.date2, self->warehouseOf(self->coWareHouse));
    };

    ListPage prod;
    prod.caption = QStringLiteral("상품별 재고조정 이력");
    prod.name = QStringLiteral("paListProd");
    prod.grid = QStringLiteral("stListProd");
    prod.counter = QStringLiteral("laListProd");
    prod.columns = productColumns();
    prod.period = {QStringLiteral("dpProd1"), QStringLiteral("dpProd2"), false, {}};
    prod.queryButton = QStringLiteral("sbProd");
    // No product is chosen when the form opens, so this page waits for a choice.
    prod.runOnShow = false;
    prod.sortable = true;
    prod.positionOnClick = true;
    // Dereferences the pointer at query time and so gets the product chosen last, not the one
    // known when the page was declared.
    prod.query = [self, pdPk](Query& q, const ListFilter& f) {
        StockReports::rowsOfProduct(q, *pdPk, f.date1, f.date2, self->warehouseOf(self->coWareHouseP));
    };
    prod.reportTemplate = QStringLiteral("ListCStockAdjust.fr3");
    // Takes the product's name and code from the hidden boxes that chooseProduct fills, and the
    // dates from the edits as they stand when printing.
    prod.fillReport = [self](Report& r) {
        r.object(QStringLiteral("meCom")).setText(companyName());
        r.object(QStringLiteral("meReg")).setText(self->edName->text());
        r.object(QStringLiteral("meCom2")).setText(self->edEin->text());
        r.object(QStringLiteral("meDate1")).setText(ShownMasked(self->dpProd1->maskedText()));
        r.object(QStringLiteral("meDate2")).setText(ShownMasked(self->dpProd2->maskedText()));
    };
    d.morePages = {prod};
    return d;
}

// The owner becomes the Qt parent and deletes the box with the form.
QComboBox* warehouseBox(QWidget* owner, const char* name)
{
    auto* b = new QComboBox(owner);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(110);
    return b;
}

}

TfrmStockAdjust::TfrmStockAdjust(QWidget* parent) : ReportFrame(history(this, &m_pdPk), parent)
{
    sbAdd = addButton("sbAdd", QStringLiteral("입력"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    // Entry and delete first, print and exit at the right as on every report.
    for (QHBoxLayout* bar : findChildren<QHBoxLayout*>())
        if (bar->indexOf(sbExit) >= 0) {
            bar->removeWidget(sbAdd);
            bar->removeWidget(sbDel);
            bar->insertWidget(0, sbAdd);
            bar->insertWidget(1, sbDel);
            break;
        }
    if (sbSelDate1)
        sbSelDate1->hide();
    stListDate = stList;
    stListProd = grid(1);
    // These names have to match the ones history gives to the page's period and query button, or
    // the lookups return null.
    dpProd1 = findChild<MaskEdit*>(QStringLiteral("dpProd1"));
    dpProd2 = findChild<MaskEdit*>(QStringLiteral("dpProd2"));
    sbProd = findChild<QPushButton*>(QStringLiteral("sbProd"));
    if (auto* tabs = findChild<QTabWidget*>()) {
        tabs->setObjectName(QStringLiteral("apList"));
        // Keeps the tab bar visible whatever the number of tabs.
        tabs->setTabBarAutoHide(false);
        tabs->setTabText(0, QStringLiteral("기간별 재고조정 이력"));
    }

    coWareHouse = warehouseBox(this, "coWareHouse");
    edHQ2PK = hiddenBox(this, "edHQ2PK");
    QHBoxLayout* row = filters();
    // Inserting right after the end date puts the label and then the box behind it; the index is
    // raised after each insert to keep that order.
    int at = row->indexOf(dpDate2) + 1;
    row->insertWidget(at++, new QLabel(QStringLiteral("창고"), this));
    row->insertWidget(at++, coWareHouse);

    coWareHouseP = warehouseBox(this, "coWareHouseP");
    edHq2pkP = hiddenBox(this, "edHq2pkP");
    edPdPK = hiddenBox(this, "edPdPK");
    edName = hiddenBox(this, "edName");
    edEin = hiddenBox(this, "edEin");
    if (QHBoxLayout* prodRow = filterRow(1)) {
        int p = prodRow->indexOf(dpProd2) + 1;
        prodRow->insertWidget(p++, new QLabel(QStringLiteral("창고"), this));
        prodRow->insertWidget(p++, coWareHouseP);
    }
    // The product list stands to the left of the second page's grid. A choice in it comes back
    // through the `chosen` callback.
    apProd = new ProductLists(this, adjustProductColumns(), "laProd", "laProdR");
    apProd->setObjectName(QStringLiteral("apProd"));
    apProd->setFixedWidth(400);
    besideGrid(1)->insertWidget(0, apProd);
    apProd->chosen = [this](ListGrid* list, int r) { chooseProduct(list, r); };

    for (auto [box, key] : {std::pair{coWareHouse, edHQ2PK}, std::pair{coWareHouseP, edHq2pkP}}) {
        // Plain local copies are captured by value, since the slot runs long after this loop has
        // ended.
        QComboBox* b = box;
        QLineEdit* k = key;
        // The activated signal comes from a user's choice only, so refilling the boxes in ShowHQ2
        // doesn't move the focus. The key is copied to the hidden box, while the queries read the
        // combo box itself.
        onSignal(b, &QComboBox::activated, this, [this, b, k](int) {
            k->setText(b->currentData().toString());
            (b == coWareHouse ? dpDate1 : dpProd1)->setFocus();
        });
    }
    // A saved adjustment is listed and selected, the period's even before 조회.
    refreshOn({Topic::StockBook});
    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
    if (sbProd) {
        // A product must be chosen first.
        sbProd->disconnect();
        // The argument-free disconnect removed every receiver of the button, so a click now
        // reaches showProductRows alone and can't query with an empty product key.
        onSignal(sbProd, &QPushButton::clicked, this, [this] { showProductRows(); });
    }
}

void TfrmStockAdjust::FormShow()
{
    ReportFrame::FormShow();
    WindowRegistry::centreChild(this, 1340, 640);
    // Refilling puts both boxes back on the blank item, so each showing starts with every
    // warehouse.
    ShowHQ2();
    apProd->showAll();
    const QDate today = Session::today();
    // The digits 01 in the format are literal text, which gives the first day of the month. Opened
    // on the 15th, both periods run from the 1st to the 15th.
    for (MaskEdit* e : {dpDate1, dpProd1})
        e->setMaskedText(today.toString(QStringLiteral("yyyy-MM-01")));
    for (MaskEdit* e : {dpDate2, dpProd2})
        e->setMaskedText(today.toString(QStringLiteral("yyyy-MM-dd")));
    setCurrentPage(0);
    dpDate1->setFocus();
}

// The period page can always run again. The product page is left alone until a product has been
// chosen, since its query needs m_pdPk.
void TfrmStockAdjust::refresh()
{
    const int page = currentPage();
    if (page == 0)
        rerun(0, true);
    else if (!m_pdPk.isEmpty())
        reload(page);
}

void TfrmStockAdjust::ShowHQ2()
{
    // A blank first item returns to every warehouse; items carry their keys.
    for (QComboBox* b : {coWareHouse, coWareHouseP}) {
        // Without clearing first, each showing of the form would append the warehouses again.
        b->clear();
        b->addItem(QString(), QString());
        for (const StockReports::Warehouse& w : StockReports::warehouses(frmDM1->main()))
            b->addItem(w.name, w.key);
    }
}

// No value means every warehouse: index 0 is the blank item and -1 an empty box. The index
// decides, not the key, so a listed warehouse with an empty key still counts as a choice.
std::optional<QString> TfrmStockAdjust::warehouseOf(const QComboBox* box) const
{
    if (box->currentIndex() <= 0)
        return std::nullopt;
    return box->currentData().toString();
}

void TfrmStockAdjust::chooseProduct(ListGrid* list, int row)
{
    // Clicks outside the data rows leave the present choice as it was.
    if (row < 0 || row >= list->dataRowCount())
        return;
    list->setCurrentRow(row);
    // The key has to be stored before showProductRows, because the query it starts reads m_pdPk.
    m_pdPk = list->listModel()->text(row, 0);
    edPdPK->setText(m_pdPk);
    edName->setText(list->listModel()->text(row, 1));
    edEin->setText(list->listModel()->text(row, 2));
    showProductRows();
}

void TfrmStockAdjust::showProductRows()
{
    if (m_pdPk.isEmpty()) {
        Msg::show(QStringLiteral("상품이 선택되지 않았습니다."));
        return;
    }
    run(1);
}

void TfrmStockAdjust::sbAddClick()
{
    WindowRegistry::showChild(frmStockAdjustAdd, [] { return new TfrmStockAdjustAdd; });
}

void TfrmStockAdjust::sbDelClick()
{
    const int page = currentPage();
    const int row = currentRow(page);
    // A missing selection becomes an empty key, so no row and a row without a key meet the same
    // refusal.
    const QString key = row < 0 ? QString() : model(page)->text(row, 0);
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 삭제할 자료를 선택하십시오."));
        return;
    }
    // The period page mixes products and takes the key from the row; the product page has it in
    // m_pdPk.
    const QString product = page == 0 ? model(page)->text(row, 1) : m_pdPk;
    const QString origin = model(page)->text(row, page == 0 ? 2 : 1);
    // Opening balances are refused first to point to their own screen. Any other origin but SAD is
    // then treated as coming from a statement, so only SAD rows get as far as the database.
    if (origin == QLatin1String("SAI")) {
        Msg::show(QStringLiteral("상품재고 초기이월 자료는 이 화면에서 삭제할 수 없습니다.\r\r[재고관리]-[상품재고 초기이월]화면을 이용해주십시오."));
        return;
    }
    if (origin != QLatin1String("SAD")) {
        Msg::show(QStringLiteral("거래명세서의 재고자료는 해당 거래명세서에서 수정해 주십시오."));
        return;
    }
    StockReports::DeleteOutcome r;
    try {
        // Gone since it was listed (another PC): said before anyone is asked to delete it.
        if (!StockReports::adjustmentStored(frmDM1->main(), key, product)) {
            Msg::show(QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
            return;
        }
        if (!Msg::askYesNo(QStringLiteral("선택한 상품재고조정 자료를 삭제하시겠습니까?")))
            return;
        // The entry can still vanish while the question is open, so the outcome is checked below
        // even though it was found a moment ago.
        r = StockReports::deleteAdjustment(frmDM1->main(), key, product, origin);
    } catch (const DbError& e) {
        // Returning here keeps the success message and the new listing from following a failed
        // delete.
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오."), e);
        return;
    }
    if (r == StockReports::DeleteOutcome::NotFound) {
        Msg::show(QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
        return;
    }
    Msg::show(QStringLiteral("상품재고조정 자료를 삭제했습니다."));
    // Lists the current page again so that the deleted row disappears from it.
    rerun(page, true);
}

void TfrmStockAdjust::PrintList()
{
    const int page = currentPage();
    // The test looks at the visible page only; rows on the other page don't count.
    if (model(page)->rowCount() == 0) {
        Msg::show(QStringLiteral("인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오."));
        return;
    }
    // The completion message appears only when print returns true.
    if (print(page))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
}
