/*
 * Lists sales statements on three pages: by period, by customer and by search condition. The
 * constructor describes each page as a ListPage with columns, a query and a report hook, and the
 * tool bar's handlers then act on the current page. Each query notes the period it listed in
 * m_listed1 and m_listed2, from which fillReport prints, so paper follows the rows and not later
 * edits of the date fields. The period page can also list sums per customer; those rows carry
 * customer keys, so openRow, sbEditClick and sbDelClick ask groupedShown before using a key on a
 * statement.
 */
#include "sales/TransSale.h"
#include "data/Topics.h"

#include "core/AmountText.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "master/CallerRegistry.h"
#include "report/Report.h"
#include "sales/SaleOpeners.h"
#include "sales/SaleStatementList.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementStock.h"
#include "shell/DbErrorMessage.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"
#include "shell/UserLog.h"
#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

// A QPointer turns null by itself when the screen is destroyed, so its users must test it before
// use.
QPointer<TfrmTransSale> frmTransSale;

namespace {

const QString kForm = QStringLiteral("TransSale");
// Width of the memo column in both column sets and also the step by which chMemoClick resizes the
// window; the two have to stay equal.
const int kMemoWidth = 165;
const int kWidth = 1240, kHeight = 680;

// The order is a contract: sumsText reads positions 0 to 3 and statementTotals position 4. The
// grouped totals take the first four by mid(0, 4), so the collected amount has to stay last.
QStringList sumFields()
{
    return {QStringLiteral("ts_supply"), QStringLiteral("ts_tax"), QStringLiteral("ts_discount"),
            QStringLiteral("ts_total"), QStringLiteral("cb_total")};
}

QString sumsText(const ListPage::Sums& s)
{
    return QStringLiteral("공급가액: ") + ListPage::shown(s.value(0)) + QStringLiteral("   세액: ")
        + ListPage::shown(s.value(1)) + QStringLiteral("   할인: ") + ListPage::shown(s.value(2))
        + QStringLiteral("   합계금액: ") + ListPage::shown(s.value(3));
}

QString statementTotals(const ListPage::Sums& s)
{
    // Position 4 is cb_total, which is summed only for single statements.
    return sumsText(s) + QStringLiteral(" / 수금: ") + ListPage::shown(s.value(4));
}

// The grouped line has no collection part and ends in a blank.
QString groupedTotals(const ListPage::Sums& s)
{
    return sumsText(s) + QLatin1Char(' ');
}

// The number is given by hand because not every column has a report name. In statementColumns the
// warehouse is the thirteenth column but Me10, since the key, the spare column and the ship date
// take no number.
ListColumn me(ListColumn c, int n)
{
    return c.reportAs(QStringLiteral("Me%1").arg(n));
}

// stTransDate and stTransR.
QList<ListColumn> statementColumns()
{
    return {ListColumn::hidden(QStringLiteral("ts_pk"), QStringLiteral("TS_PK")),
            me(ListColumn::date(QStringLiteral("발행일"), 84, QStringLiteral("ts_date")), 1),
            me(ListColumn::text(QStringLiteral("거래처"), 137, QStringLiteral("cust_name")), 2),
            me(ListColumn::text(QStringLiteral("사업자번호"), 99, QStringLiteral("cust_ein")).mapped(ListColumn::typedOnly), 3),
            me(ListColumn::text(QStringLiteral("상품"), 90, QStringLiteral("pd_name")), 4),
            me(ListColumn::money(QStringLiteral("공급가액"), 90, QStringLiteral("ts_supply")), 5),
            me(ListColumn::money(QStringLiteral("세액"), 80, QStringLiteral("ts_tax")), 6),
            me(ListColumn::money(QStringLiteral("할인"), 80, QStringLiteral("ts_discount")), 7),
            me(ListColumn::money(QStringLiteral("합계액"), 90, QStringLiteral("ts_total")), 8),
            me(ListColumn::money(QStringLiteral("수금"), 80, QStringLiteral("cb_total")), 9),
            ListColumn::hidden(QString(), QStringLiteral("(예비)")),
            ListColumn::date(QStringLiteral("출고일"), 84, QStringLiteral("ts_shipdate")).mapped(ListColumn::typedOnly),
            me(ListColumn::text(QStringLiteral("창고"), 80, QStringLiteral("hq2_name")), 10),
            ListColumn::text(QStringLiteral("비고"), kMemoWidth, QStringLiteral("ts_memo"))};
}

// stTransCust: the customer is the tab's.
QList<ListColumn> customerStatementColumns()
{
    // Without the customer's name and business number the report names move up: the supply amount
    // is Me3 here and Me5 in statementColumns. This set therefore goes with its own template,
    // ListTermCSale.fr3, and a renumbering has to be made in both.
    return {ListColumn::hidden(QStringLiteral("ts_pk"), QStringLiteral("TS_PK")),
            me(ListColumn::date(QStringLiteral("발행일"), 84, QStringLiteral("ts_date")), 1),
            me(ListColumn::text(QStringLiteral("상품"), 110, QStringLiteral("pd_name")), 2),
            me(ListColumn::money(QStringLiteral("공급가액"), 85, QStringLiteral("ts_supply")), 3),
            me(ListColumn::money(QStringLiteral("세액"), 75, QStringLiteral("ts_tax")), 4),
            me(ListColumn::money(QStringLiteral("할인"), 75, QStringLiteral("ts_discount")), 5),
            me(ListColumn::money(QStringLiteral("합계액"), 85, QStringLiteral("ts_total")), 6),
            me(ListColumn::money(QStringLiteral("수금"), 80, QStringLiteral("cb_total")), 7),
            ListColumn::hidden(QString(), QStringLiteral("(예비)")),
            ListColumn::date(QStringLiteral("출고일"), 84, QStringLiteral("ts_shipdate")).mapped(ListColumn::typedOnly),
            me(ListColumn::text(QStringLiteral("창고"), 70, QStringLiteral("hq2_name")), 8),
            ListColumn::text(QStringLiteral("비고"), kMemoWidth, QStringLiteral("ts_memo"))};
}


}

// Builds the tool bar first, then the three pages, then the connections. The page lambdas capture
// this and read members such as chGroup only when they run, so they can be written before those
// members are used.
TfrmTransSale::TfrmTransSale(QWidget* parent) : StatementListScreen(parent)
{
    setObjectName(QStringLiteral("frmTransSale"));
    setWindowTitle(QStringLiteral("매출거래"));
    resize(kWidth, kHeight);
    CallerRegistry::add(QStringLiteral("frmTransSale"), this);

    // ---- tool bar
    sbInsTs = addButton("sbInsTs", QStringLiteral("(세금)계산서"));
    sbInsTs->setToolTip(QStringLiteral("거래명세서를 세금계산서로 변환합니다."));
    chMemo = addCheck("chMemo", QStringLiteral("비고 보기"));
    addToolStretch();
    addOutputButtons(ListOutput::Preview | ListOutput::Print);
    // addOutputButtons hands back no pointers here, so the buttons are looked up by object name.
    // The names must match exactly: findChild gives null otherwise, and sbPreview is used on the
    // next lines.
    sbPreview = findChild<QPushButton*>(QStringLiteral("sbPreview"));
    sbPrint = findChild<QPushButton*>(QStringLiteral("sbPrint"));
    sbPreview->hide();
    sbAdd = addButton("sbAdd", QStringLiteral("입력"));
    sbEdit = addButton("sbEdit", QStringLiteral("수정"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    sbExit = addButton("sbExit", QStringLiteral("종료"));

    // ---- the three tabs, alike but for their filters
    ListPage date;
    date.caption = QStringLiteral("기간 조회");
    date.name = QStringLiteral("paDate");
    date.grid = QStringLiteral("stTransDate");
    date.counter = QStringLiteral("laTransDate");
    date.totalsLabel = QStringLiteral("laTaxDateTotal");
    date.columns = statementColumns();
    date.queryButton = QStringLiteral("sbDate");
    date.runOnShow = false;
    date.sortable = true;
    // "전체" over years of statements: the first rows show at once, the rest follows.
    date.batchRows = 1000;
    date.totals = sumFields();
    date.totalsText = statementTotals;
    date.reportTemplate = QStringLiteral("ListTermTSale.fr3");

    // The copies are taken at this point on purpose: what is set above is common to all three
    // pages, what is set on date below stays with the period page. The search page keeps the
    // columns, totals text and template copied here, while the customer page replaces its columns
    // and template.
    ListPage cust = date;
    ListPage ref = date;
    // "전체" of years of statements is read as shown beyond 20,000 rows, with its
    // count and totals from the database, and sorts by a heading in the database.
    date.heldRows = 20000;
    date.sortInDatabase = true;

    date.period = {QStringLiteral("dpDate1"), QStringLiteral("dpDate2"), true, {QStringLiteral("sbSelDate1"), QStringLiteral("TS1")}};
    // "전체" takes every statement, also those with a date that is no date.
    date.allButton = QStringLiteral("sbDateAll");
    // Toggling the box runs the period query again, so the rows change between single statements
    // and customer sums at once.
    date.buttons = {{QStringLiteral("chGroup"), QStringLiteral("거래처별 합계"), {}, ListPage::Button::Check,
                     [this] { run(PageDate); }}};
    // The text is chosen each time totals are shown, because the same page holds either kind of
    // row.
    date.totalsText = [this](const ListPage::Sums& s) { return groupedShown() ? groupedTotals(s) : statementTotals(s); };
    date.query = [this](Query& q, const ListFilter& f) {
        // The whole-period case comes first and ignores chGroup, so it lists single statements.
        // Both noted dates are cleared, which fillReport takes as the sign to print the whole
        // period.
        if (f.all) {
            SaleStatementList::all(q);
            m_listed1[PageDate].clear();
            m_listed2[PageDate].clear();
            return;
        }
        if (chGroup->isChecked())
            SaleStatementList::perCustomer(q, f.date1, f.date2);
        else
            SaleStatementList::byPeriod(q, f.date1, f.date2);
        // The dates are noted in ascending text order, so a period entered backwards is still
        // printed with the smaller value first. For year-first dates, 2024-03-31 and 2024-03-01
        // are kept as 2024-03-01 and 2024-03-31.
        m_listed1[PageDate] = std::min(f.date1, f.date2);
        m_listed2[PageDate] = std::max(f.date1, f.date2);
    };
    // The grouped rows are summed as listed (they carry no collected amount).
    date.totalsQuery = [this, query = date.query](Query& q, const ListFilter& f) {
        // This condition mirrors the choice made in the query; if the two differed, the totals
        // would belong to other rows than those listed. The four fields passed are supply, tax,
        // discount and total.
        if (!f.all && chGroup->isChecked())
            sumsOverStatement(q, f, query, sumFields().mid(0, 4));
        else
            SaleStatementList::sums(q, f.all, f.date1, f.date2);
    };
    date.fillReport = [this](Report& r) { fillReport(PageDate, r); };
    addPage(date);

    cust.caption = QStringLiteral("거래처별 조회");
    cust.name = QStringLiteral("paCust");
    cust.grid = QStringLiteral("stTransCust");
    cust.counter = QStringLiteral("laTransCust");
    cust.totalsLabel = QStringLiteral("laTaxCustTotal");
    cust.columns = customerStatementColumns();
    cust.period = {QStringLiteral("dpCust1"), QStringLiteral("dpCust2"), true, {QStringLiteral("sbSelDate2"), QStringLiteral("TS2")}};
    cust.customer = {QStringLiteral("edCustPK"), QStringLiteral("edName")};
    cust.customerChooser = CustomerChooser{.kinds = CustomerChooser::sales(),
                                           .searchKinds = CustomerChooser::sales(),
                                           .ein = QStringLiteral("edEin"),
                                           .sortable = true};
    cust.queryButton = QStringLiteral("sbCust");
    // Nothing here clears the noted dates, as this page is given no button for the whole period;
    // each run replaces both with the dates it used.
    cust.query = [this](Query& q, const ListFilter& f) {
        SaleStatementList::ofCustomer(q, f.customerKey, f.date1, f.date2);
        m_listed1[PageCust] = std::min(f.date1, f.date2);
        m_listed2[PageCust] = std::max(f.date1, f.date2);
    };
    cust.reportTemplate = QStringLiteral("ListTermCSale.fr3");
    cust.fillReport = [this](Report& r) { fillReport(PageCust, r); };
    addPage(cust);

    ref.caption = QStringLiteral("검색조건 조회");
    ref.name = QStringLiteral("paRef");
    ref.grid = QStringLiteral("stTransR");
    ref.counter = QStringLiteral("laTransR");
    ref.totalsLabel = QStringLiteral("laTaxRefTotal");
    ref.period = {QStringLiteral("dpRef1"), QStringLiteral("dpRef2"), true, {QStringLiteral("sbSelDate3"), QStringLiteral("TS3")}};
    // Each caption shown to the user is paired with its column, and the chosen column comes back
    // to the query as f.searchColumn. A new search field therefore belongs in
    // statementSearchFields.
    for (const auto& f : SaleStatementList::statementSearchFields())
        ref.search.fields << ListPage::SearchField{f.caption, f.column};
    ref.queryButton = QStringLiteral("sbRef");
    // The typed text is bound, % and _ standing for themselves; the column is
    // one of the fixed choices.
    ref.query = [this](Query& q, const ListFilter& f) {
        SaleStatementList::matching(q, f.searchColumn, f.searchText, f.date1, f.date2);
        m_listed1[PageRef] = std::min(f.date1, f.date2);
        m_listed2[PageRef] = std::max(f.date1, f.date2);
    };
    ref.fillReport = [this](Report& r) { fillReport(PageRef, r); };
    addPage(ref);
    // Customers count too, since the lists show customer names and business numbers beside the
    // statements.
    refreshOn({Topic::TransSale, Topic::Cust});

    takePageWidgets();

    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbEdit, &QPushButton::clicked, this, [this] { sbEditClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { sbExitClick(); });
    onSignal(sbInsTs, &QPushButton::clicked, this, [this] { sbInsTsClick(); });
    onSignal(chMemo, &QCheckBox::clicked, this, [this] { chMemoClick(); });
}

void TfrmTransSale::FormShow()
{
    // Only inside an MDI window is the screen centred. The size asked for is at least 1240 by 680,
    // and a larger window keeps its size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        WindowRegistry::centreChild(this, std::max(sub->width(), kWidth), std::max(sub->height(), kHeight));
    ListScreen::FormShow();
    // A ten-digit amount with its minus is seen whole in every money column.
    for (ListGrid* g : {stTransDate, stTransCust, stTransR}) {
        // The sample is measured in the grid's own font, with 12 pixels to spare. If it measures
        // 95, wide is 107: an 80-pixel tax column grows to 107, and one already at 120 stays,
        // because the width is only ever raised.
        const int wide = g->fontMetrics().horizontalAdvance(QStringLiteral("-0,000,000,000")) + 12;
        const ListModel* m = g->listModel();
        // The test of m is in the loop condition, so a grid without a model is passed over. Hidden
        // columns keep their stored width.
        for (int c = 0; m && c < m->columnCount(); ++c)
            if (m->columns()[c].kind == ColumnKind::Money && !g->isColumnHidden(c))
                g->setColumnWidth(c, std::max(g->columnWidth(c), wide));
    }
    setCurrentPage(PageDate);
    dpDate1->setFocus();
}

// ---- opening, deleting

QString TfrmTransSale::selectedKey(int page) const
{
    // An empty result is what callers take as nothing selected. On the grouped period list the key
    // is a customer's, so a caller has to rule that case out itself.
    return model(page)->text(currentRow(page), ColPk);
}

// Works on the row passed in, which need not be the current one. Grouped rows are ignored without
// a message, as they stand for no single statement. The log entry is written only when
// openTransSaleEdit reports success.
void TfrmTransSale::openRow(int page, int row)
{
    if (page == PageDate && groupedShown())
        return;
    const QString key = model(page)->text(row, ColPk);
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 조회할 자료를 선택하십시오."));
        return;
    }
    if (openTransSaleEdit(key))
        WriteUserLog(kForm, QStringLiteral("수정"), key);
}

// Does for the current row of the current page what openRow does for a given row, with its own
// message when nothing is selected.
void TfrmTransSale::sbEditClick()
{
    const int page = currentPage();
    if (page == PageDate && groupedShown())
        return;
    const QString key = selectedKey(page);
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 수정할 자료를 선택하십시오."));
        return;
    }
    if (openTransSaleEdit(key))
        WriteUserLog(kForm, QStringLiteral("수정"), key);
}

void TfrmTransSale::sbAddClick()
{
    ScreenRegistry::open(QStringLiteral("frmTransSaleAdd"));
    WriteUserLog(kForm, QStringLiteral("입력"), QString());
}

// Deletes in two steps around the question to the user: the statement's version is read before it,
// and removeChecked receives that version after it. A change made by someone else while the
// question stood open can thus be told from an unchanged statement.
void TfrmTransSale::sbDelClick()
{
    const int page = currentPage();
    const QString key = selectedKey(page);
    // An empty key is handled before the grouped case, so a grouped list with no selection asks
    // for a selection first.
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 삭제할 자료를 선택하십시오."));
        return;
    }
    // A customer's row holds the customer's key, never to be taken for a statement's.
    if (page == PageDate && groupedShown()) {
        Msg::show(QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
        return;
    }
    // Gone since it was listed (another PC): said before anyone is asked to delete it.
    QByteArray shown;
    // A database error at this stage ends the attempt without a log entry, because no removal has
    // been tried yet. A failure in removeChecked below is logged.
    try {
        shown = SaleStatementStore::version(frmDM1->main(), key);
    } catch (const DbError& e) {
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오."), e);
        return;
    }
    // An empty version stands for a statement that no longer exists.
    if (shown.isEmpty()) {
        Msg::show(QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
        return;
    }
    if (!Msg::askYesNo(QStringLiteral("선택한 거래명세서 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?"),
                       Msg::Kind::Information))
        return;
    SaleStatementStore::Outcome removed = SaleStatementStore::Outcome::NotFound;
    try {
        // What is removed is what stood there when the user was asked.
        removed = SaleStatementStore::removeChecked(frmDM1->main(), key, shown, stockBookWriter());
    } catch (const DbError& e) {
        // After a failed removal the list is read again, so the user sees what the database now
        // holds before trying once more.
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오."), e);
        refresh();
        WriteUserLog(kForm, QStringLiteral("삭제-실패"), key);
        return;
    }
    // The list is reloaded so that the next attempt starts from the statement as it now stands; no
    // success is logged.
    if (removed == SaleStatementStore::Outcome::Changed) {
        Msg::show(SaleStatementStore::removeChangedMessage());
        refresh();
        return;
    }
    if (removed == SaleStatementStore::Outcome::NotFound) {
        Msg::show(QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
        return;
    }
    // Reached only when the outcome is neither Changed nor NotFound and nothing was thrown, so the
    // success entry is not written for an attempt that ended otherwise.
    refresh();
    WriteUserLog(kForm, QStringLiteral("삭제-성공"), key);
}

// ---- printing

void TfrmTransSale::fillReport(int page, Report& r)
{
    const auto& s = Session::state();
    // Without a company in the session the heading is set to an empty text, which also replaces
    // whatever the template holds there.
    r.object(QStringLiteral("meCom")).setText(s.company ? s.company->cname : QString());
    const QString from = m_listed1[page], to = m_listed2[page];
    // Both dates are empty after the whole-period query has cleared them. The phrase for the whole
    // period then stands in meDate1 alone, so the second date is blanked and the tilde between
    // them hidden.
    if (from.isEmpty() && to.isEmpty()) {
        r.object(QStringLiteral("meDate1")).setText(QStringLiteral("전체 기간"));
        r.object(QStringLiteral("meDate2")).setText(QString());
        r.object(QStringLiteral("meTilde")).hide();
    } else {
        r.object(QStringLiteral("meDate1")).setText(from);
        r.object(QStringLiteral("meDate2")).setText(to);
    }
    // The sums are taken from the label on screen, not worked out again, so print and screen
    // agree. Trimming drops the blank that groupedTotals adds at the end.
    r.object(QStringLiteral("MeSUM")).setText(totalsLabel(page)->text().trimmed());
    // The title is replaced only for customer sums; otherwise the template's own stays.
    if (page == PageDate && groupedShown())
        r.object(QStringLiteral("meTitle")).setText(QStringLiteral("거래처별 매출 합계표"));
    // These two objects are filled only for the customer page, which has its own template; its
    // rows do not name the customer, so the heading has to.
    if (page == PageCust) {
        r.object(QStringLiteral("meReg")).setText(edEin->text());
        r.object(QStringLiteral("meCom2")).setText(edName->text());
    }
}

// The log entry is written on every path, also when the list is empty or print returns false. The
// completion message appears only when print returns true.
void TfrmTransSale::sbPrintClick()
{
    const int page = currentPage();
    if (model(page)->rowCount() == 0)
        Msg::show(QStringLiteral("인쇄할 자료가 없습니다."));
    else if (print(page))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
    // Otherwise the engine has said why (no template, no printer).
    WriteUserLog(kForm, QStringLiteral("인쇄"), QString());
}

// Unlike printing, an empty list returns before the log entry, so only an attempted preview is
// recorded.
void TfrmTransSale::sbPreviewClick()
{
    const int page = currentPage();
    if (model(page)->rowCount() == 0) {
        Msg::show(QStringLiteral("인쇄할 자료가 없습니다."));
        return;
    }
    preview(page);
    WriteUserLog(kForm, QStringLiteral("미리보기"), QString());
}

// ---- the rest of the tool bar

void TfrmTransSale::chMemoClick()
{
    // The memo column lies past the grids' width: the window grows to show it.
    QWidget* w = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : static_cast<QWidget*>(this);
    // Inside an MDI window the frame is resized, not the screen within it. Checking takes 1240 to
    // 1405 and unchecking back to 1240, so each step must undo the other. The handler hangs on
    // clicked, which setChecked does not emit, so setting the box from code leaves the width
    // alone.
    w->resize(w->width() + (chMemo->isChecked() ? kMemoWidth : -kMemoWidth), w->height());
}

void TfrmTransSale::sbInsTsClick()
{
    Msg::show(QStringLiteral("본 기능은 곧 업데이트될 예정입니다."));
}

void TfrmTransSale::sbExitClick()
{
    // Logged before close(), so the entry stands whatever becomes of the window afterwards.
    WriteUserLog(kForm, QStringLiteral("종료"), QString());
    close();
}
