/*
 * Shows the stock ledger in one window with two pages, one for a chosen product and one for a
 * chosen customer. byProduct() describes both pages to ReportFrame as a set of callbacks, which
 * read the window's product key and write its two sums when a search runs. Choosing a product
 * stores its key and starts the search; the fill callback then loads the rows and keeps the sums
 * that totalsText() turns into the line for screen, sheet and print. Printing and saving work on
 * the current page and are refused while it has no rows.
 */
#include "reports/Inventory.h"
#include "core/ShownText.h"
#include "core/AmountText.h"

#include "core/SessionDate.h"
#include "data/DM1.h"
#include "report/Report.h"
#include "reports/ProductLists.h"
#include "shell/SessionState.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QColor>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

QPointer<TfrmInventory> frmInventory;

namespace {

// Both ledgers share one field list; only the headings of col3 and col4 differ, since each page
// names the other party: the product page shows the company, the customer page the product.
QList<ListColumn> ledgerColumns(bool byProduct)
{
    // The two hidden columns must stay first: openRow() reads the key from column 0 and the origin
    // from column 1, and kindColour() reads the origin there too.
    QList<ListColumn> c{ListColumn::hidden(QStringLiteral("sb_pk"), QStringLiteral("sb_PK")),
                        ListColumn::hidden(QStringLiteral("sb_origin"), QStringLiteral("sb_origin")),
                        ListColumn::date(QStringLiteral("날짜"), 90, QStringLiteral("sb_date")),
                        ListColumn::text(byProduct ? QStringLiteral("사업자번호") : QStringLiteral("상품코드"), 130,
                                         QStringLiteral("col3")),
                        ListColumn::text(byProduct ? QStringLiteral("회사명") : QStringLiteral("상품명"), 161,
                                         QStringLiteral("col4")),
                        ListColumn::text(QStringLiteral("규격"), 70, QStringLiteral("pd_size")),
                        ListColumn::text(QStringLiteral("단위"), 70, QStringLiteral("pd_unit")),
                        ListColumn::money(QStringLiteral("거래가격"), 100, QStringLiteral("pd_price")),
                        ListColumn::quantity(QStringLiteral("수량"), 73, QStringLiteral("pd_qty")),
                        ListColumn::text(QStringLiteral("구분"), 75, QStringLiteral("kind"))};
    // "Me1" to "Me8" are the columns from the date on.
    for (int i = 2; i < c.size(); ++i)
        c[i] = c[i].reportAs(QStringLiteral("Me%1").arg(i - 1));
    return c;
}

QVariant kindColour(const ListModel& m, int row)
{
    // By the row's origin: receipts, adjustments and carried-forward stock.
    const QString origin = m.text(row, 1);
    if (origin == QLatin1String("TRP"))
        return QColor(255, 251, 240);
    if (origin == QLatin1String("SAD"))
        return QColor(209, 227, 248);
    if (origin == QLatin1String("SAI"))
        return QColor(250, 226, 211);
    // Other origins, TRS among them, get an empty QVariant instead of a colour.
    return {};
}

// Runs before the frame and its widgets exist, so the callbacks keep pointers and look at them
// only when called. `sums` points to an array of two, element 0 for the product page and element 1
// for the customer page; both it and `pdPk` must live as long as the window.
ReportDefinition byProduct(TfrmInventory* self, const QString* pdPk, StockReports::LedgerSums* sums)
{
    ReportDefinition d;
    d.form = QStringLiteral("frmInventory");
    d.caption = QStringLiteral("재고수불장");
    d.periodCode = QStringLiteral("IV2");
    d.templateFile = QStringLiteral("Inventory.fr3");
    d.stem = QStringLiteral("재고수불장_품목별_");
    d.pdfStem = QStringLiteral("재고수불장-품목별_");
    d.exportTitle = QStringLiteral("재고수불장 - 품목별");
    d.grid = QStringLiteral("stListProd");
    d.counter = QStringLiteral("laListProd");
    d.sortable = false;
    d.columns = ledgerColumns(true);
    // The product key is read through the pointer at each search rather than taken from the
    // filter. With no product chosen an empty ledger is loaded, which also replaces the sums of
    // the previous product.
    d.fill = [pdPk, sums](ListModel& m, const ListFilter& f) {
        StockReports::Ledger l = pdPk->isEmpty() ? StockReports::Ledger{}
                                                 : StockReports::productLedger(frmDM1->main(), *pdPk, f.date1, f.date2);
        *sums = l.sums;
        m.loadValues(StockReports::ledgerFields(), l.rows);
    };
    d.totalsLabel = QStringLiteral("laListProdTotal");
    // The sums the frame offers are ignored; the line is made from the ledger sums stored by the
    // last fill.
    d.totalsText = [self](const ListPage::Sums&) { return self->totalsText(0); };
    d.sheetCells = [self](const ReportFrame& f) {
        // The totals line one row below the table (its heading on row 3).
        return QList<XlsxSheet::Cell>{{0, 0, self->edPdCode->text() + QStringLiteral(" ") + self->edPdName->text()},
                                      {0, 2, f.periodText()},
                                      {self->model(0)->rowCount() + 4, 0, self->totalsText(0)}};
    };
    // Serves both pages, because the customer page's fillReport calls it as well. It picks the
    // texts by the current page, so the page being printed must be the current one.
    d.reportObjects = [self](const ReportFrame&, Report& r) {
        const bool prod = self->currentPage() == 0;
        r.object(QStringLiteral("MemoName")).setText(prod ? QStringLiteral("상품정보: ") : QStringLiteral("거래처정보: "));
        r.object(QStringLiteral("MeSUM")).setText(self->totalsText(self->currentPage()));
        r.object(QStringLiteral("meHead2")).setText(prod ? QStringLiteral("사업자번호") : QStringLiteral("상품코드"));
        r.object(QStringLiteral("meHead3")).setText(prod ? QStringLiteral("회사명") : QStringLiteral("상품명"));
        // The product page ends here and leaves meDate1 and meDate2 untouched; the customer page
        // sets them from its own period boxes.
        if (prod) {
            r.object(QStringLiteral("meCom2")).setText(self->edPdCode->text() + QStringLiteral("  ") + self->edPdName->text());
            return;
        }
        // The customer boxes are found by the names given to the customer page below, so a renamed
        // box must be renamed here and in the sheet callback too.
        const QString ein = self->findChild<QLineEdit*>(QStringLiteral("edEin"))->text();
        const QString name = self->findChild<QLineEdit*>(QStringLiteral("edName"))->text();
        r.object(QStringLiteral("meCom2")).setText(ein + QStringLiteral("  ") + name);
        r.object(QStringLiteral("meDate1")).setText(ShownMasked(self->dpCust1->maskedText()));
        r.object(QStringLiteral("meDate2")).setText(ShownMasked(self->dpCust2->maskedText()));
    };

    ListPage cust;
    cust.caption = QStringLiteral("거래처별");
    cust.name = QStringLiteral("paCust");
    cust.grid = QStringLiteral("stListCust");
    cust.counter = QStringLiteral("laListCust");
    cust.totalsLabel = QStringLiteral("laListCustTotal");
    cust.columns = ledgerColumns(false);
    cust.period = {QStringLiteral("dpCust1"), QStringLiteral("dpCust2"), true, {QStringLiteral("sbSelDate1"), QStringLiteral("IV1")}};
    cust.queryButton = QStringLiteral("sbCust");
    cust.runOnShow = false;
    CustomerChooser chooser;
    chooser.ein = QStringLiteral("edEin");
    cust.customerChooser = chooser;
    cust.customer = {QStringLiteral("edCustPK"), QStringLiteral("edName")};
    // Mirrors the product fill, except that the key comes from the filter and the sums go to
    // element 1. Without a customer the ledger is empty.
    cust.fill = [sums](ListModel& m, const ListFilter& f) {
        StockReports::Ledger l = f.customerKey.isEmpty()
                                     ? StockReports::Ledger{}
                                     : StockReports::customerLedger(frmDM1->main(), f.customerKey, f.date1, f.date2);
        sums[1] = l.sums;
        m.loadValues(StockReports::ledgerFields(), l.rows);
    };
    cust.totalsText = [self](const ListPage::Sums&) { return self->totalsText(1); };
    cust.reportTemplate = QStringLiteral("Inventory.fr3");
    cust.reportSource = QStringLiteral("UserSet");
    cust.fillReport = [self](Report& r) {
        // Without a company in the session the heading is left blank rather than dereferencing
        // nothing.
        r.object(QStringLiteral("meCom")).setText(Session::state().company ? Session::state().company->cname : QString());
        self->definition().reportObjects(*self, r);
    };
    cust.output.stem = QStringLiteral("재고수불장_거래처별_");
    cust.output.pdfStem = QStringLiteral("재고수불장-거래처별_");
    cust.output.sheetName = QStringLiteral("재고수불장 - 거래처별");
    cust.output.emptyRow = true;
    cust.output.sheet = [self](int rows) {
        XlsxSheet::Frame f;
        f.headingRow = 2;
        const QString ein = self->findChild<QLineEdit*>(QStringLiteral("edEin"))->text();
        const QString name = self->findChild<QLineEdit*>(QStringLiteral("edName"))->text();
        f.before = {{0, 0, ShownMasked(ein) + QStringLiteral(" ") + name},
                    {0, 2, ShownMasked(self->dpCust1->maskedText()) + QStringLiteral(" ~ ") + ShownMasked(self->dpCust2->maskedText())}};
        // Uses the same offset as the product sheet: with 10 rows the totals go to row 14, counted
        // like headingRow, which is 2.
        f.after = {{rows + 4, 0, self->totalsText(1)}};
        return f;
    };
    d.morePages = {cust};
    return d;
}

}

// The base class is built before m_pdPk and m_sums are, so their addresses may be stored during
// its construction but not read or written through. The body then gives the frame's widgets their
// product page names and adds the product boxes and lists.
TfrmInventory::TfrmInventory(QWidget* parent) : ReportFrame(byProduct(this, &m_pdPk, m_sums), parent)
{
    // The frame's period and search are the product page's.
    dpProd1 = dpDate1;
    dpProd2 = dpDate2;
    dpProd1->setObjectName(QStringLiteral("dpProd1"));
    dpProd2->setObjectName(QStringLiteral("dpProd2"));
    // The customer page's period already uses the name sbSelDate1, so the product page's button
    // takes another to keep lookups by name distinct. The button may be absent, hence the test.
    if (sbSelDate1)
        sbSelDate1->setObjectName(QStringLiteral("sbSelDate2"));
    sbProd = sbDate;
    sbProd->setObjectName(QStringLiteral("sbProd"));
    stListProd = stList;
    stListCust = grid(1);
    dpCust1 = findChild<MaskEdit*>(QStringLiteral("dpCust1"));
    dpCust2 = findChild<MaskEdit*>(QStringLiteral("dpCust2"));
    sbCust = findChild<QPushButton*>(QStringLiteral("sbCust"));
    if (auto* tabs = findChild<QTabWidget*>()) {
        tabs->setObjectName(QStringLiteral("apList"));
        tabs->setTabBarAutoHide(false);
        tabs->setTabText(0, QStringLiteral("품목별"));
    }
    stListProd->setItemDelegate(new RowBackground(stListProd, kindColour));

    edPdPk = hiddenBox(this, "edPdPk");
    edPdCode = new QLineEdit(this);
    edPdCode->setObjectName(QStringLiteral("edPdCode"));
    edPdName = new QLineEdit(this);
    edPdName->setObjectName(QStringLiteral("edPdName"));
    for (QLineEdit* e : {edPdCode, edPdName})
        e->setReadOnly(true);
    edPdCode->setFixedWidth(90);
    // Inserting at 0, 1 and 2 puts the product boxes ahead of the filters already in the row; the
    // stretch of 1 lets the name take the spare width.
    QHBoxLayout* row = filters();
    row->insertWidget(0, new QLabel(QStringLiteral("상품"), this));
    row->insertWidget(1, edPdCode);
    row->insertWidget(2, edPdName, 1);

    apProd = new ProductLists(this, ledgerProductColumns());
    apProd->setObjectName(QStringLiteral("apProd"));
    apProd->setFixedWidth(400);
    besideGrid(0)->insertWidget(0, apProd);
    // A choice in any of the product lists ends in chooseProduct(), which gets the list itself
    // because the row number only has meaning there.
    apProd->chosen = [this](ListGrid* list, int r) { chooseProduct(list, r); };
}

// Resets both pages to the month so far: on 2024-05-17 they get 2024-05-01 to 2024-05-17. The
// dates are set before the lists are shown, and the window starts on the product page.
void TfrmInventory::FormShow()
{
    ReportFrame::FormShow();
    // The lists beside the ledger need the width of the whole window area.
    WindowRegistry::centreChild(this, 1366, 640);
    const QDate today = Session::today();
    for (MaskEdit* e : {dpProd1, dpCust1})
        e->setMaskedText(today.toString(QStringLiteral("yyyy-MM-01")));
    for (MaskEdit* e : {dpProd2, dpCust2})
        e->setMaskedText(today.toString(QStringLiteral("yyyy-MM-dd")));
    apProd->showAll();
    setCurrentPage(0);
}

// Page 0 gives the product line, any other number the customer line. The figures are those of the
// last fill, not of a period typed since.
QString TfrmInventory::totalsText(int page) const
{
    return page == 0 ? StockReports::productTotalsLine(m_sums[0]) : StockReports::customerTotalsLine(m_sums[1]);
}

// Rows outside the list are ignored. A row with an empty key clears the code and name boxes.
void TfrmInventory::chooseProduct(ListGrid* list, int row)
{
    if (row < 0 || row >= list->dataRowCount())
        return;
    list->setCurrentRow(row);
    // The key must be stored before sbDateClick(), because the fill callback reads m_pdPk during
    // that search.
    m_pdPk = list->listModel()->text(row, 0);
    edPdPk->setText(m_pdPk);
    edPdCode->setText(m_pdPk.isEmpty() ? QString() : list->listModel()->text(row, 1));
    edPdName->setText(m_pdPk.isEmpty() ? QString() : list->listModel()->text(row, 2));
    sbDateClick();
}

void TfrmInventory::sbDateClick()
{
    // The masked dates compare as text, which matches date order for yyyy-MM-dd: "2024-05-01" is
    // greater than "2024-04-30", so that pair is turned down. Equal dates pass as a period of one
    // day.
    if (dpProd1->maskedText() > dpProd2->maskedText()) {
        Msg::show(QStringLiteral(" 조회기간을 확인해주십시오."));
        return;
    }
    ReportFrame::sbDateClick();
}

void TfrmInventory::openRow(int page, int row)
{
    // The row is tested first so that a negative one never reaches the model; a row without a key
    // has no record to open.
    if (row < 0 || model(page)->text(row, 0).isEmpty()) {
        Msg::show(QStringLiteral("먼저 조회할 자료를 선택하십시오."));
        return;
    }
    // Statement rows open their statement; other kinds open nothing.
    const QString origin = model(page)->text(row, 1);
    if (origin == QLatin1String("TRS") || origin == QLatin1String("TRP"))
        openBookRow(origin, model(page)->text(row, 0));
}

// Returns true when the current page is empty and the message has been shown; the caller must then
// stop.
bool TfrmInventory::refusedEmpty(const QString& text)
{
    if (model(currentPage())->rowCount() > 0)
        return false;
    Msg::show(text);
    return true;
}

void TfrmInventory::PrintList()
{
    if (refusedEmpty(QStringLiteral("인쇄할 자료가 없습니다.\r먼저 자료를 조회하십시오.")))
        return;
    if (print(currentPage()))
        Msg::show(QStringLiteral("보고서가 인쇄되었습니다."));
    else
        Msg::show(QStringLiteral("인쇄를 완료하지 못했습니다."));
}

// An empty result tells the caller that there was nothing to save.
QString TfrmInventory::SavePdf()
{
    if (refusedEmpty(QStringLiteral("저장할 자료가 없습니다.\r먼저 자료를 조회하십시오.")))
        return {};
    return savePdf(currentPage());
}

QString TfrmInventory::SaveXls()
{
    if (refusedEmpty(QStringLiteral("저장할 자료가 없습니다.\r먼저 자료를 조회하십시오.")))
        return {};
    return saveXlsx(currentPage());
}
