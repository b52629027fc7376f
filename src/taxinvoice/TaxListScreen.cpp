/*
 * One window class serves four lists: taxed and tax-free invoices, each for sales or purchases,
 * told apart by m_kind and m_side. The constructor describes two pages, one by period and one by
 * customer, and the base class builds their widgets and runs their queries through TaxInvoiceList.
 * The button handlers read the key from column 0 of the current page's model, act on the invoice,
 * and list the page again after a change. The result query works on the period page alone: it
 * loads every row, asks the service twice, shows the answers and then stores them.
 */
#include "taxinvoice/TaxListScreen.h"
#include "core/ShownText.h"
#include "taxinvoice/AmendOpeners.h"

#include "books/StaleCopy.h"
#include "taxinvoice/TaxSaleStore.h"

#include "core/AmountText.h"
#include "core/ServiceText.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "data/Topics.h"
#include "master/CallerRegistry.h"
#include "report/Report.h"
#include "service/ServiceLibrary.h"
#include "shell/DbErrorMessage.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"
#include "taxinvoice/TaxInvoiceList.h"
#include "taxinvoice/TaxSaleEdit.h"
#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

namespace {

// The opening size, and also the least size FormShow assumes when it centres the window.
const int kWidth = 1340, kHeight = 640;
// More results than this are no answer to a month's query.
const int kMostResults = 100000;

// Gives a column the name a report template reads it by: me(c, 3) makes it Me3.
ListColumn me(ListColumn c, int n)
{
    return c.reportAs(QStringLiteral("Me%1").arg(n));
}

// Turns the stored value of ts_result into the wording shown in the grid, so the column's text and
// the database value can differ.
QString resultText(const QVariant& v)
{
    return TaxResultMessage(v.toString());
}

// The heading holds Korean and must be read as UTF-8; field names are plain ASCII, so Latin-1 is
// enough for them.
ListColumn text(const char* heading, int width, const char* field)
{
    return ListColumn::text(QString::fromUtf8(heading), width, QString::fromLatin1(field));
}

ListColumn money(const char* heading, int width, const char* field)
{
    return ListColumn::money(QString::fromUtf8(heading), width, QString::fromLatin1(field));
}

// The hidden columns after the shown ones: the amendment's reason and the
// letter of credit's mark, which the list and its report read. A purchase
// invoice has no amendment chain to mark.
void addHiddenColumns(QList<ListColumn>& c, bool taxed, bool purchase)
{
    // A taxed sale gets two hidden columns, a tax-free sale one, a tax-free purchase one empty
    // one, and a taxed purchase none. They come last, so the positions of the shown columns do not
    // depend on the side.
    if (!purchase)
        c << ListColumn::hidden(QStringLiteral("ts_amendCode"), QString::fromUtf8(taxed ? "수정세금" : "수정계산"));
    else if (!taxed)
        c << ListColumn::hidden(QString());   // the last variable a report may ask for: empty
    if (taxed && !purchase)
        c << ListColumn::hidden(QStringLiteral("ts_local"));
}

// The period grid: reportAs numbers follow the printed columns.
QList<ListColumn> dateColumns(bool taxed, bool purchase)
{
    // Order matters here: issueIdColumn() and resultColumn() hold fixed positions in this list,
    // and the report numbers are given by position. A column added or moved must be carried over
    // to both and to the templates.
    QList<ListColumn> c = {ListColumn::hidden(QStringLiteral("ts_pk"), QStringLiteral("ts_pk")),
                           text("작성일자", 90, "ts_date"),
                           text("전송일자", 90, "ts_sendDate"),
                           text("사업자/주민번호", 120, "cust_ein"),
                           text("상호", 100, "cust_name"),
                           text("성명", taxed ? 60 : 64, "cust_ceo"),
                           text("상품", 80, "pd_name"),
                           money("공급가액", taxed ? 100 : 110, "ts_supply")};
    if (taxed)
        c << money("세액", 95, "ts_tax");
    c << money("합계", taxed ? 100 : 110, "ts_total") << text("승인번호", 80, "ts_issueId")
      << text("전송결과", 80, "ts_result").mapped(resultText) << text("비고", taxed ? 70 : 97, "ts_memo");
    addHiddenColumns(c, taxed, purchase);
    const int printed = taxed ? 12 : 12;   // the tax-free report also reads the reason as Me12
    // Column 0, the key, gets no number. A taxed list has twelve shown columns, so Me12 is the
    // memo; a tax-free one has eleven, so Me12 falls on the first hidden column, which is empty
    // for purchases.
    for (int i = 1; i <= printed && i < c.size(); ++i)
        c[i] = me(c[i], i);
    return c;
}

QList<ListColumn> custColumns(bool taxed, bool purchase)
{
    // Compared with the period grid, the customer's number, name and representative are left out,
    // since one customer is chosen for the whole page. Everything from the product on therefore
    // sits three positions lower.
    QList<ListColumn> c = {ListColumn::hidden(QStringLiteral("ts_pk"), QStringLiteral("ts_pk")),
                           text("작성일자", taxed ? 100 : 90, "ts_date"),
                           text("전송일자", taxed ? 120 : 90, "ts_sendDate"),
                           text("상품", 70, "pd_name"),
                           money("공급가액", 80, "ts_supply")};
    if (taxed)
        c << money("세액", 80, "ts_tax");
    c << money("합계", 64, "ts_total") << text("승인번호", taxed ? 64 : 120, "ts_issueId")
      << text("전송결과", taxed ? 60 : 70, "ts_result").mapped(resultText) << text("비고", 80, "ts_memo");
    addHiddenColumns(c, taxed, purchase);
    // Nine numbers again reach the memo of a taxed list, while in a tax-free list the memo is Me8
    // and Me9 is the hidden column after it.
    for (int i = 1; i <= 9 && i < c.size(); ++i)
        c[i] = me(c[i], i);
    return c;
}

// Colours the rows of amended invoices. The reason is looked up by field name because its position
// differs between the pages and kinds; a code of blanks counts as none, and the empty value
// returned then sets no colour.
QVariant amendedRed(const ListModel& m, int row)
{
    if (m.value(row, QStringLiteral("ts_amendCode")).toString().trimmed().isEmpty())
        return {};
    return QColor(Qt::red);
}

// Keeps the digits alone, as the result request needs them: "123-45-67890" becomes "1234567890". A
// text without digits gives an empty string.
QString digitsOf(const QString& text)
{
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

}

// The order inside is binding: the tool buttons are added from left to right, the customer page
// starts as a copy of the finished period page, and the widget pointers can be looked up only
// after addPage has built both pages.
TaxListScreen::TaxListScreen(InvoiceKind kind, QWidget* parent, TradeSide side)
    : PeriodListScreen(parent), m_kind(kind), m_side(side)
{
    const bool taxed = kind == InvoiceKind::Taxed;
    const bool purchase = side == TradeSide::Purchase;
    // Gives frmTaxSale, frmTaxFreeSale, frmTaxPurc or frmTaxFreePurc. The same name serves as
    // object name and as the key in CallerRegistry.
    const QString form = QStringLiteral("frmTax") + (taxed ? QString() : QStringLiteral("Free"))
        + (purchase ? QStringLiteral("Purc") : QStringLiteral("Sale"));
    setObjectName(form);
    if (purchase)
        setWindowTitle(taxed ? QStringLiteral("매입 세금계산서 자료") : QStringLiteral("매입 계산서 자료"));
    else
        setWindowTitle(taxed ? QStringLiteral("매출 세금계산서") : QStringLiteral("매출 계산서"));
    resize(kWidth, kHeight);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);
    CallerRegistry::add(form, this);

    addToolStretch();
    sbAdd = addButton("sbAdd", QStringLiteral("입력"));
    sbEdit = addButton("sbEdit", QStringLiteral("수정"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    addOutputButtons(ListOutput::Print);
    sbPrint = findChild<QPushButton*>(QStringLiteral("sbPrint"));
    sbExit = addButton("sbExit", QStringLiteral("종료"));

    // The indexes follow the order of `sums` below. With tax they are 0 supply, 1 tax, 2 total;
    // without it the total moves up to 1, so the two must be changed together.
    const auto totalsText = [taxed](const ListPage::Sums& s) {
        QString t = QStringLiteral("공급가액 ") + ListPage::shown(s.value(0)) + QStringLiteral("   ");
        if (taxed)
            t += QStringLiteral("세액 ") + ListPage::shown(s.value(1)) + QStringLiteral("   ");
        return t + QStringLiteral("합계금액 ") + ListPage::shown(s.value(taxed ? 2 : 1)) + QLatin1Char(' ');
    };
    const QStringList sums = taxed ? QStringList{QStringLiteral("ts_supply"), QStringLiteral("ts_tax"), QStringLiteral("ts_total")}
                                   : QStringList{QStringLiteral("ts_supply"), QStringLiteral("ts_total")};
    // Each page of each list gets its own code for the period presets: taxed sales use TXS1 and
    // TXS2, tax-free purchases TFP1 and TFP2.
    const QString code = QString::fromLatin1(taxed ? "TX" : "TF") + QLatin1Char(purchase ? 'P' : 'S');
    const QString sideWord = purchase ? QStringLiteral("매입") : QStringLiteral("매출");

    ListPage date;
    date.caption = sideWord + QStringLiteral("자료");
    date.name = QStringLiteral("paDate");
    date.grid = QStringLiteral("stTaxDate");
    date.counter = QStringLiteral("laTaxDate");
    date.totalsLabel = QStringLiteral("laTaxDateTotal");
    date.columns = dateColumns(taxed, purchase);
    if (!purchase)
        date.rowColour = amendedRed;
    date.period = {QStringLiteral("dpDate1"), QStringLiteral("dpDate2"), false, {QStringLiteral("sbSelDate1"), code + QLatin1Char('1')}};
    date.queryButton = QStringLiteral("sbDate");
    // Opening the window runs no query; the page stays empty until the user asks for a period or
    // refresh() lists it.
    date.runOnShow = false;
    // Years of invoices: the first rows show at once.
    date.batchRows = 1000;
    date.totals = sums;
    date.totalsText = totalsText;
    date.buttons = {{QStringLiteral("sbShowResult"), QStringLiteral("결과조회"),
                     taxed ? QStringLiteral("서버에서 전자(세금)계산서의 처리결과를 조회합니다.")
                           : QStringLiteral("전자(세금)계산서의 처리결과를 조회합니다."),
                     ListPage::Button::Push, [this] { sbShowResultClick(); }}};
    // Purchases have no results to fetch. Without this button the later lookup leaves sbShowResult
    // null on a purchase list, so code using that pointer must allow for it.
    if (purchase)
        date.buttons.clear();
    // Kind and side are captured by value because the query runs long after the constructor's
    // parameters are gone.
    date.query = [kind, side](Query& q, const ListFilter& f) { TaxInvoiceList::byPeriod(q, kind, f.date1, f.date2, side); };
    if (purchase)
        date.reportTemplate = taxed ? QStringLiteral("ListTaxTPurc.fr3") : QStringLiteral("ListTFreePurc.fr3");
    else
        date.reportTemplate = taxed ? QStringLiteral("ListTaxTSale.fr3") : QStringLiteral("ListTaxTFree.fr3");
    date.fillReport = [this](Report& r) { fillReport(PageDate, r); };
    addPage(date);

    // The copy carries over the batch size, the totals, the row colour and the rule not to run on
    // show. Whatever belongs to the period page alone has to be replaced below, above all the
    // widget names, the query and the report.
    ListPage cust = date;
    cust.caption = QStringLiteral("거래처별 ") + sideWord + QStringLiteral("자료");
    cust.name = QStringLiteral("paCust");
    cust.grid = QStringLiteral("stTaxCust");
    cust.counter = QStringLiteral("laTaxCust");
    cust.totalsLabel = QStringLiteral("laTaxCustTotal");
    cust.columns = custColumns(taxed, purchase);
    cust.period = {QStringLiteral("dpCust1"), QStringLiteral("dpCust2"), false, {QStringLiteral("sbSelDate2"), code + QLatin1Char('2')}};
    cust.customer = {QStringLiteral("edCustPk"), QStringLiteral("edName")};
    const QStringList kinds = purchase ? CustomerChooser::purchases() : CustomerChooser::sales();
    cust.customerChooser = CustomerChooser{.kinds = kinds, .searchKinds = kinds, .ein = QStringLiteral("edEin")};
    // The page gets no query button of its own: sbCust goes through sbCustClick, which makes sure
    // a customer is chosen before the page runs. Replacing the button list also drops the copied
    // result button.
    cust.queryButton.clear();
    cust.buttons = {{QStringLiteral("sbCust"), QStringLiteral("조회"), {}, ListPage::Button::Push, [this] { sbCustClick(); }}};
    cust.query = [kind, side](Query& q, const ListFilter& f) {
        TaxInvoiceList::ofCustomer(q, kind, f.customerKey, f.date1, f.date2, side);
    };
    if (purchase)
        cust.reportTemplate = taxed ? QStringLiteral("ListTaxCPurc.fr3") : QStringLiteral("ListCFreePurc.fr3");
    else
        cust.reportTemplate = taxed ? QStringLiteral("ListTaxCSale.fr3") : QStringLiteral("ListTaxCFree.fr3");
    cust.fillReport = [this](Report& r) { fillReport(PageCust, r); };
    addPage(cust);
    // The customer topic is included because the rows show the customer's number and name, which
    // change when the customer is edited.
    refreshOn({TaxInvoiceList::topic(kind, side), Topic::Cust});

    // These lookups go by object name, so each name must match the one given in the page
    // descriptions above; a mismatch leaves a null pointer, not a build error.
    apList = findChild<QTabWidget*>(QStringLiteral("apList"));
    dpDate1 = findChild<MaskEdit*>(QStringLiteral("dpDate1"));
    dpDate2 = findChild<MaskEdit*>(QStringLiteral("dpDate2"));
    dpCust1 = findChild<MaskEdit*>(QStringLiteral("dpCust1"));
    dpCust2 = findChild<MaskEdit*>(QStringLiteral("dpCust2"));
    sbDate = findChild<QPushButton*>(QStringLiteral("sbDate"));
    sbCust = findChild<QPushButton*>(QStringLiteral("sbCust"));
    sbShowResult = findChild<QPushButton*>(QStringLiteral("sbShowResult"));
    edCustPk = findChild<QLineEdit*>(QStringLiteral("edCustPk"));
    edName = findChild<QLineEdit*>(QStringLiteral("edName"));
    stTaxDate = grid(PageDate);
    stTaxCust = grid(PageCust);
    laTaxDate = counterLabel(PageDate);
    laTaxCust = counterLabel(PageCust);
    laTaxDateTotal = totalsLabel(PageDate);
    laTaxCustTotal = totalsLabel(PageCust);
    sbSelDate1 = presetsButton(PageDate);
    sbSelDate2 = presetsButton(PageCust);
    // The dereference relies on the customer page having been given a customerChooser above.
    const CustomerLists& c = *customerLists(PageCust);
    c.exposeTo(*this);
    sbR = c.find;
    edEin = c.ein;

    auto* keys = new FieldChain(this);
    keys->chainPeriod(dpDate1, dpDate2, sbDate);
    keys->chainPeriod(dpCust1, dpCust2, sbCust);

    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbEdit, &QPushButton::clicked, this, [this] { sbEditClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
}

// Position of the approval number on the period page, counted from the hidden key as 0. A taxed
// list has the tax column before it, hence 10 against 9. On the customer page the same column is
// three lower.
int TaxListScreen::issueIdColumn() const
{
    return m_kind == InvoiceKind::Taxed ? 10 : 9;
}

// Holds because both kinds place the result directly after the approval number. The callers use it
// with the period page's model only.
int TaxListScreen::resultColumn() const
{
    return issueIdColumn() + 1;
}

void TaxListScreen::refresh()
{
    // A save lists the invoice even when 조회 was never pressed; the customer
    // page only reads its chosen customer again.
    if (currentPage() == PageDate)
        rerun(PageDate, true);
    else
        reload(currentPage());
}

// Starts at column 1, leaving the hidden key alone: {90, 80} makes column 1 90 wide and column 2
// 80.
void TaxListScreen::setWidths(ListGrid* grid, std::initializer_list<int> widths)
{
    int c = 1;
    for (int w : widths)
        grid->setColumnWidth(c++, w);
}

void TaxListScreen::FormShow()
{
    // Only when the screen sits in an MDI subwindow. A subwindow still smaller than the design is
    // centred as if it had full size: 800 by 500 counts as 1340 by 640.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        WindowRegistry::centreChild(this, std::max(sub->width(), kWidth), std::max(sub->height(), kHeight));
    ListScreen::FormShow();
    // Dates, products and the 24-digit approval number seen whole in the program's font.
    for (ListGrid* g : {stTaxDate, stTaxCust}) {
        // Runs first, so that the minimum widths below are applied to its result; the max calls
        // only ever widen a column.
        g->fitColumnsToFont();
        // The customer grid lacks three columns ahead of this one: 10 becomes 7 for taxed lists, 9
        // becomes 6 for tax-free ones.
        const int issue = g == stTaxDate ? issueIdColumn() : issueIdColumn() - 3;
        const int wide = g->fontMetrics().horizontalAdvance(QStringLiteral("000000000000000000000000")) + 12;
        g->setColumnWidth(issue, std::max(g->columnWidth(issue), wide));
        const int date = g->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 12;
        // Columns 1 and 2 are the invoice date and the sending date on both pages.
        for (int c : {1, 2})
            g->setColumnWidth(c, std::max(g->columnWidth(c), date));
    }
    setCurrentPage(PageDate);
    // Comes after the loop because the window is widened to the columns' final widths.
    widenToColumns(PageDate);
    stTaxDate->setFocus();
}

// ---- entry, change, deletion

void TaxListScreen::sbAddClick()
{
    const bool taxed = m_kind == InvoiceKind::Taxed;
    if (m_side == TradeSide::Purchase)
        ScreenRegistry::open(taxed ? QStringLiteral("frmTaxPurcAdd") : QStringLiteral("frmTaxFreePurcAdd"));
    else
        ScreenRegistry::open(taxed ? QStringLiteral("frmTaxSaleAdd") : QStringLiteral("frmTaxFreeSaleAdd"));
}

void TaxListScreen::openRow(int page, int row)
{
    editRow(page, row);
}

void TaxListScreen::sbEditClick()
{
    editRow(currentPage(), currentRow(currentPage()));
}

// Opens the window that fits the invoice: the ordinary edit window when there is no amendment
// reason or it is a purchase, otherwise the amendment opener for that reason. Both the edit button
// and openRow end here.
void TaxListScreen::editRow(int page, int row)
{
    const ListModel* m = model(page);
    const QString key = m->text(row, 0);
    // An empty key is taken as no row selected.
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("수정할 자료를 선택해 주십시오."));
        return;
    }
    const QString code = m->value(row, QStringLiteral("ts_amendCode")).toString().trimmed();
    // A purchase invoice's reason is a plain attribute: every one opens here.
    if (code.isEmpty() || m_side == TradeSide::Purchase) {
        openTaxInvoiceEdit(m_kind, key, m_side);
        return;
    }
    // The two sets differ in 05, which is accepted for taxed invoices only. A code outside its set
    // ends the click without a window or message.
    static const QStringList taxedCodes = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                           QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06")};
    static const QStringList freeCodes = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                          QStringLiteral("04"), QStringLiteral("06")};
    if (!(m_kind == InvoiceKind::Taxed ? taxedCodes : freeCodes).contains(code))
        return;
    // The opener is a replaceable hook and may be unset, so it is tested before the call; the user
    // is then told the function is not available yet.
    if (const auto& open = AmendOpeners::get().change)
        open(m_kind, key, code);
    else
        Msg::show(QStringLiteral("본 기능은 곧 업데이트될 예정입니다."));
}

// Deletes in three stages: a plan tells what the key stands for, the user confirms, and remove()
// checks everything again in its transaction. The second check is needed because another PC may
// send or change the invoice while the question is open.
void TaxListScreen::sbDelClick()
{
    const int page = currentPage();
    const QString key = model(page)->text(currentRow(page), 0);
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("삭제할 자료를 선택해 주십시오."));
        return;
    }
    const QSqlDatabase db = frmDM1->main();
    const TaxInvoiceList::DeletePlan plan = TaxInvoiceList::planDelete(db, m_kind, key, m_side);
    if (plan.kind == TaxInvoiceList::DeletePlan::Ignored)
        return;
    if (plan.kind != TaxInvoiceList::DeletePlan::Delete) {
        Msg::show(plan.message(m_kind));
        return;
    }
    // For a two-sheet amendment the plan holds both sheets, so both keys are passed on although
    // the user selected one row.
    QStringList keys;
    for (const auto& s : plan.sheets)
        keys << s.pk;
    // A link under a later amendment is told before the question; the delete
    // decides again under the chain's lock.
    if (m_side == TradeSide::Sale)
        if (const std::optional<QString> later = ChainRows::laterLinks(db, m_kind, keys)) {
            Msg::show(*later);
            return;
        }
    if (!Msg::askYesNo(plan.question(), Msg::Kind::Warning))
        return;
    // Left unset on purpose of the try block: it is read only after remove() has returned, as the
    // catch leaves the method.
    TaxInvoiceList::Removal done;
    QString why;
    try {
        done = TaxInvoiceList::remove(db, m_kind, keys, m_side, &why);
    } catch (const DbError& e) {
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 삭제해 주십시오."), e);
        return;
    }
    if (done == TaxInvoiceList::Removal::Changed) {
        Msg::show(StaleCopy::removeChangedMessage(TaxSaleStore::documentName(m_kind)));
        return;
    }
    if (done == TaxInvoiceList::Removal::Later) {
        Msg::show(why);
        return;
    }
    // Only NotFound and Issued are left at this point.
    if (done != TaxInvoiceList::Removal::Removed) {
        TaxInvoiceList::DeletePlan why;
        // Removal has a single value for an issued invoice, while the plan tells an issued one
        // from one whose document id is still at the service. Planning again picks the right
        // wording.
        why.kind = done == TaxInvoiceList::Removal::Issued ? TaxInvoiceList::planDelete(db, m_kind, key, m_side).kind
                                                          : TaxInvoiceList::DeletePlan::NotFound;
        // Whatever else the new plan says, remove() refused the invoice as issued, so that message
        // is shown. If the plan now said Delete, for example, there would be no message for it.
        if (done == TaxInvoiceList::Removal::Issued && why.kind != TaxInvoiceList::DeletePlan::AtService)
            why.kind = TaxInvoiceList::DeletePlan::Issued;
        Msg::show(why.message(m_kind));
        return;
    }
    rerun(page, true);
}

namespace {

// The customer the chooser's shown list has as its current row, chosen as a
// click chooses it (the page runs); false when the list shows none.
bool chooseShownCustomer(const CustomerLists* c)
{
    if (!c || !c->tabs || !c->tabs->currentWidget())
        return false;
    const QWidget* shown = c->tabs->currentWidget();
    for (ListGrid* g : {c->companies, c->persons, c->found}) {
        // The tab's current widget may be the grid itself or a container around it, so both cases
        // are matched; grids on other tabs are passed over.
        if (!g || (g != shown && !shown->isAncestorOf(g)))
            continue;
        const int row = g->currentRow();
        // A grid without a current row has -1, and the row may also lie past the data; neither
        // names a customer.
        if (row < 0 || row >= g->dataRowCount())
            return false;
        // Emitting the grid's own signal sends the choice through the same handlers as a real
        // click, so the key is not filled in separately here.
        emit g->clicked(g->listModel()->index(row, 0));
        return true;
    }
    return false;
}

}

void TaxListScreen::sbCustClick()
{
    // With no key yet, the customer selected in the lists is tried first. That choice already runs
    // the page, so this branch returns without a run of its own; the message appears only when
    // nothing could be chosen.
    if (edCustPk->text().isEmpty()) {
        // The customer the lists show selected is the one chosen.
        if (!chooseShownCustomer(customerLists(PageCust)))
            Msg::show(QStringLiteral("거래처를 선택해 주십시오."));
        return;
    }
    run(PageCust);
}

// ---- printing

void TaxListScreen::fillReport(int page, Report& r)
{
    // Fills the heading fields of both pages' reports. Without a signed-in company the name is
    // printed empty, and the sum is taken from the label, so paper and screen show the same text.
    const auto& s = Session::state();
    r.object(QStringLiteral("meCom")).setText(s.company ? s.company->cname : QString());
    r.object(QStringLiteral("meDate1")).setText(page == PageDate ? ShownMasked(dpDate1->maskedText()) : ShownMasked(dpCust1->maskedText()));
    r.object(QStringLiteral("meDate2")).setText(page == PageDate ? ShownMasked(dpDate2->maskedText()) : ShownMasked(dpCust2->maskedText()));
    r.object(QStringLiteral("MeSUM")).setText(totalsLabel(page)->text());
    if (page == PageCust) {
        r.object(QStringLiteral("meReg")).setText(edEin->text());
        r.object(QStringLiteral("meCom2")).setText(edName->text());
    }
}

void TaxListScreen::sbPrintClick()
{
    const int page = currentPage();
    // The pages load 1000 rows at first. Without fetching the rest, a list of 2500 invoices would
    // be printed with only the rows loaded so far.
    fetchAllRows(page);
    if (m_side == TradeSide::Purchase && model(page)->rowCount() == 0) {
        // Nothing printed is not reported as printed.
        Msg::show(QStringLiteral("인쇄할 자료가 없습니다.\r\r자료를 조회한 후 인쇄해 주십시오."));
        return;
    }
    // Said only when the engine printed; otherwise it has said why.
    if (print(page))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
}

// ---- the issuance results

void TaxListScreen::sbShowResultClick()
{
    // Needed before any row is counted: the success test below and the matching in ShowResult go
    // through the model's rows, and rows not loaded yet would be missed.
    fetchAllRows(PageDate);
    const ListModel* m = model(PageDate);
    TaxInvoiceList::QueryState s;
    s.listEmpty = m->rowCount() == 0;
    s.date1 = dpDate1->maskedText();
    s.date2 = dpDate2->maskedText();
    s.online = Session::state().online;
    s.issuanceOpen = ScreenRegistry::window(QStringLiteral("frmTaxDoc")) != nullptr;
    // Starts as false for an empty list, so that no rows does not count as all successful. The
    // loop stops at the first row showing anything but "성공".
    s.allSuccess = m->rowCount() > 0;
    for (int r = 0; r < m->rowCount() && s.allSuccess; ++r)
        s.allSuccess = m->text(r, resultColumn()) == QStringLiteral("성공");
    if (const auto refusal = TaxInvoiceList::checkResultQuery(m_kind, s)) {
        Msg::show(refusal->message);
        if (refusal->focus == 1)
            dpDate1->setFocus();
        else if (refusal->focus == 2)
            dpDate2->setFocus();
        return;
    }
    ShowResult();
}

// Asks the service for the number of results, then for the results themselves, because the reply
// size of the second call comes from the first. It expects the checks of sbShowResultClick to have
// passed and all rows to be loaded.
void TaxListScreen::ShowResult()
{
    const QString d1 = dpDate1->maskedText(), d2 = dpDate2->maskedText();
    const auto& st = Session::state();
    const QString ein = digitsOf(st.company ? st.company->ein : QString());
    const QString failed = QStringLiteral("처리결과를 조회할 수 없습니다.");
    QString reply;
    if (service().CustomF01(TaxInvoiceList::resultRequest(m_kind, ein, d1, d2, true), reply,
                            TaxInvoiceList::CountReplySize) <= 0) {
        Msg::show(failed);
        return;
    }
    // A reply that is no number counts as a failed query, whereas a number of zero or less is a
    // valid answer meaning no results; hence the two messages.
    const std::optional<int> n = TaxInvoiceList::parseCount(reply);
    if (!n) {
        Msg::show(failed);
        return;
    }
    if (*n <= 0) {
        Msg::show(QStringLiteral("조회된 결과값이 없습니다."));
        return;
    }
    // Limits the reply size: 250 results ask for 10,000 bytes, and the most possible is 4,000,000.
    // Unlimited, a count above 53,687,091 times 40 would overflow a 32-bit int. The message still
    // gives the number the service reported.
    const int count = std::min(*n, kMostResults);
    Msg::show(FormatCount(*n) + QStringLiteral("건의 결과값이 확인되었습니다.\r\r확인된 결과를 목록에 반영합니다."));
    if (service().CustomF01(TaxInvoiceList::resultRequest(m_kind, ein, d1, d2, false), reply,
                            count * TaxInvoiceList::LineReplySize) <= 0) {
        Msg::show(failed);
        return;
    }
    ListModel* m = model(PageDate);
    QList<TaxInvoiceList::ResultRow> rows;
    rows.reserve(m->rowCount());
    // Copies the rows before any text changes. applyResults returns one text per row in this
    // order, so the index ties text, key and grid row together, both here and in resultsToStore.
    for (int r = 0; r < m->rowCount(); ++r)
        rows << TaxInvoiceList::ResultRow{m->text(r, 0), m->text(r, issueIdColumn()), m->text(r, resultColumn())};
    const QStringList texts = TaxInvoiceList::applyResults(rows, TaxInvoiceList::parseResults(reply));
    // Changes the shown text only; the database is written further down.
    for (int r = 0; r < texts.size(); ++r)
        m->setShownText(r, resultColumn(), texts[r]);
    Msg::show(QStringLiteral("처리결과를 화면에 표시했습니다.\r결과를 DB에 반영하려면 [OK]를 클릭하십시오."));
    try {
        TaxInvoiceList::storeResults(frmDM1->main(), m_kind, TaxInvoiceList::resultsToStore(rows, texts));
    } catch (const DbError& e) {
        showDbError(QStringLiteral("처리결과를 저장하는 중에 오류가 발생했습니다."), e);
        // The results are stored in one transaction, so after an error the list is read again and
        // the texts that were not saved disappear from the screen.
        rerun(PageDate, true);
        return;
    }
    Msg::show(QStringLiteral("저장 완료"));
    // Lists what the database now holds. A row whose text was cleared above but got no new result
    // was not stored, so it shows its saved result again.
    rerun(PageDate, true);
}
