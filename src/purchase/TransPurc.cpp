/*
 * The purchase list screen, with three tabs: statements of a period, of one supplier, and found by
 * a search. The constructor describes each tab as a ListPage with its columns, query and report
 * filler, and the base screen runs them. Edit and delete take the statement key from the hidden
 * first column of the current row. The period tab can show totals per customer instead; those rows
 * stand for no single statement, so the row actions are switched off. Changes announced for
 * purchases or customers refresh the lists.
 */
#include "purchase/TransPurc.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Topics.h"
#include "documents/StatementList.h"
#include "master/CallerRegistry.h"
#include "documents/PurcStatementStore.h"
#include "purchase/TransPurcAdd.h"
#include "purchase/TransPurcEdit.h"
#include "report/Report.h"
#include "shell/DbErrorMessage.h"
#include "shell/SessionState.h"
#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

// Becomes null by itself when the form is destroyed, which matters because the form deletes itself
// on closing.
QPointer<TfrmTransPurc> frmTransPurc;

namespace {

const StatementList::Table kPurchases{QStringLiteral("TransPurc1"), {}};
const int kWidth = 1180, kHeight = 660;

using C = ListColumn;

// A date never typed is its mask's blanks and dashes: shown empty.
QString typedDate(const QVariant& v)
{
    // An untouched date is four blanks, a dash, two blanks, a dash and two blanks; trimmed, "-  -"
    // remains.
    const QString t = v.toString();
    return t.trimmed() == QLatin1String("-  -") ? QString() : t;
}

// The grid's columns in order with their widths; the printout reads column k as "Mek".
QList<ListColumn> numbered(QList<ListColumn> c)
{
    // Starts at 1 because column 0 is the hidden key, which is not printed. The eleven statement
    // columns thus give "Me1" to "Me10".
    for (int k = 1; k < c.size(); ++k)
        c[k] = c[k].reportAs(QStringLiteral("Me%1").arg(k));
    return c;
}

// The position of a column decides its name in the printout, so inserting or moving one shifts the
// names after it and the report template has to follow. The two widths differ between the period
// and search tabs.
QList<ListColumn> statementColumns(int dateWidth, int discountWidth)
{
    return numbered({C::hidden(QStringLiteral("ts_pk"), QStringLiteral("TS_PK")),
                     C::date(QStringLiteral("발행일"), dateWidth, QStringLiteral("ts_date")),
                     C::text(QStringLiteral("거래처"), 137, QStringLiteral("cust_name")),
                     C::text(QStringLiteral("사업자번호"), 99, QStringLiteral("cust_ein")).mapped(C::typedOnly),
                     C::text(QStringLiteral("상품"), 90, QStringLiteral("pd_name")),
                     C::money(QStringLiteral("공급가액"), 90, QStringLiteral("ts_supply")),
                     C::money(QStringLiteral("세액"), 80, QStringLiteral("ts_tax")),
                     C::money(QStringLiteral("할인"), discountWidth, QStringLiteral("ts_discount")),
                     C::money(QStringLiteral("합계액"), 100, QStringLiteral("ts_total")),
                     C::date(QStringLiteral("입고일"), 109, QStringLiteral("ts_shipdate")).mapped(typedDate),
                     C::text(QStringLiteral("창고"), 64, QStringLiteral("hq2_name"))});
}

// Leaves out the supplier's name and number, which are the same for the whole tab. The numbering
// therefore differs from statementColumns, and this tab has a report template of its own.
QList<ListColumn> supplierStatementColumns()
{
    return numbered({C::hidden(QStringLiteral("ts_pk"), QStringLiteral("TS_PK")),
                     C::date(QStringLiteral("발행일"), 90, QStringLiteral("ts_date")),
                     C::text(QStringLiteral("상품"), 110, QStringLiteral("pd_name")),
                     C::money(QStringLiteral("공급가액"), 80, QStringLiteral("ts_supply")),
                     C::money(QStringLiteral("세액"), 80, QStringLiteral("ts_tax")),
                     C::money(QStringLiteral("할인"), 80, QStringLiteral("ts_discount")),
                     C::money(QStringLiteral("합계액"), 85, QStringLiteral("ts_total")),
                     C::date(QStringLiteral("입고일"), 90, QStringLiteral("ts_shipdate")).mapped(typedDate),
                     C::text(QStringLiteral("창고"), 90, QStringLiteral("hq2_name"))});
}

// Reads the sums by position, in the order statementPage lists them in `totals`: supply, tax,
// discount, total. Change both together.
QString totalsText(const ListPage::Sums& s)
{
    return QStringLiteral("공급가액: %1   세액: %2   할인: %3   합계금액: %4 ")
        .arg(ListPage::shown(s.value(0)), ListPage::shown(s.value(1)), ListPage::shown(s.value(2)),
             ListPage::shown(s.value(3)));
}

// What every tab shares: whole-row grid sorted by a heading, the four sums.
ListPage statementPage(const char* caption, const char* name, const char* grid, const char* counter,
                       const char* totals, const char* queryButton, ListPage::Period period)
{
    // The names given here become the widgets' names, so they must agree with the members and
    // lookups that use them. The report template set here is the default, which the supplier tab
    // replaces.
    ListPage p;
    p.caption = QString::fromUtf8(caption);
    p.name = QLatin1String(name);
    p.grid = QLatin1String(grid);
    p.counter = QLatin1String(counter);
    p.totalsLabel = QLatin1String(totals);
    p.queryButton = QLatin1String(queryButton);
    p.period = std::move(period);
    p.runOnShow = false;
    p.sortable = true;
    p.totals = {QStringLiteral("ts_supply"), QStringLiteral("ts_tax"), QStringLiteral("ts_discount"),
                QStringLiteral("ts_total")};
    p.totalsText = totalsText;
    p.reportTemplate = QStringLiteral("ListTermTPurc.fr3");
    return p;
}

ListPage::Period periodOf(const char* from, const char* to, const char* button, const char* code)
{
    return {QLatin1String(from), QLatin1String(to), true, {QLatin1String(button), QLatin1String(code)}};
}

}

TfrmTransPurc::TfrmTransPurc(QWidget* parent) : StatementListScreen(parent)
{
    setObjectName(QStringLiteral("frmTransPurc"));
    setWindowTitle(QStringLiteral("매입거래"));
    // Closing destroys the form, so the next opening builds a new one with fresh filters.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kWidth, kHeight);
    CallerRegistry::add(QStringLiteral("frmTransPurc"), this);

    sbAdd = addButton("sbAdd", QStringLiteral("입력"));
    sbEdit = addButton("sbEdit", QStringLiteral("수정"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    addOutputButtons(ListOutput::Preview | ListOutput::Print);
    // addOutputButtons creates these two, so they are fetched by their object names afterwards.
    sbPreview = findChild<QPushButton*>(QStringLiteral("sbPreview"));
    sbPrint = findChild<QPushButton*>(QStringLiteral("sbPrint"));
    // The preview button exists but is kept out of sight; printing is what this screen offers.
    sbPreview->hide();
    addToolStretch();
    sbExit = addExitButton();

    ListPage date = statementPage("매입거래", "paDate", "stTransDate", "laTransDate", "laTaxDateTotal", "sbDate",
                                  periodOf("dpDate1", "dpDate2", "sbSelDate1", "TP1"));
    date.columns = statementColumns(84, 82);
    date.allButton = QStringLiteral("sbDateAll");
    date.batchRows = 1000;
    // "전체" of years of statements is read as shown beyond 20,000 rows, with its
    // count and totals from the database, and sorts by a heading in the database.
    date.heldRows = 20000;
    date.sortInDatabase = true;
    // Ticking or clearing the box runs the period query at once, so the rows do not lag behind the
    // box.
    date.buttons = {{QStringLiteral("chGroup"), QStringLiteral("거래처별 합계"), {}, ListPage::Button::Check,
                     [this] { run(PageDate); }}};
    // Listing everything comes first: with it the grouping box has no effect, and the period
    // matters in the other two cases alone.
    date.query = [this](Query& q, const ListFilter& f) {
        if (f.all)
            StatementList::all(q, kPurchases);
        else if (chGroup->isChecked())
            StatementList::perCustomer(q, kPurchases, f.date1, f.date2);
        else
            StatementList::byPeriod(q, kPurchases, f.date1, f.date2);
    };
    // Captures a copy of date.query, so it must be set after it. Grouped rows are summed over that
    // same query, while single statements are summed directly from the table; the branches must
    // mirror those of the query, or the totals would not belong to the rows shown.
    date.totalsQuery = [this, query = date.query](Query& q, const ListFilter& f) {
        if (!f.all && chGroup->isChecked())
            sumsOverStatement(q, f, query, {QStringLiteral("ts_supply"), QStringLiteral("ts_tax"),
                                            QStringLiteral("ts_discount"), QStringLiteral("ts_total")});
        else
            StatementList::sums(q, kPurchases, f.all, f.date1, f.date2);
    };
    date.fillReport = [this](Report& r) { fillReport(PageDate, r); };
    addPage(date);

    ListPage cust = statementPage("거래처별 매입거래", "paCust", "stTransCust", "laTransCust", "laTaxCustTotal",
                                  "sbCust", periodOf("dpCust1", "dpCust2", "sbSelDate2", "TP2"));
    cust.columns = supplierStatementColumns();
    cust.customer = {QStringLiteral("edCustPK"), QStringLiteral("edName")};
    // Both the chooser and its search are limited to the kinds of customer that purchases use.
    cust.customerChooser = CustomerChooser{.kinds = CustomerChooser::purchases(),
                                           .searchKinds = CustomerChooser::purchases(),
                                           .ein = QStringLiteral("edEin")};
    cust.query = [](Query& q, const ListFilter& f) {
        StatementList::ofCustomer(q, kPurchases, f.customerKey, f.date1, f.date2);
    };
    cust.reportTemplate = QStringLiteral("ListTermCPurc.fr3");
    cust.fillReport = [this](Report& r) { fillReport(PageCust, r); };
    addPage(cust);

    ListPage ref = statementPage("매입거래 검색", "paRef", "stTransR", "laTransR", "laTaxRefTotal", "sbRef",
                                 periodOf("dpRef1", "dpRef2", "sbSelDate3", "TP3"));
    ref.columns = statementColumns(88, 90);
    // Caption and column come from the same entry, so the choice the user sees and the column
    // searched cannot drift apart.
    for (const auto& f : StatementList::searchFields())
        ref.search.fields << ListPage::SearchField{f.caption, f.column};
    // The typed text is bound; the column is one of the fixed choices.
    ref.query = [](Query& q, const ListFilter& f) {
        StatementList::matching(q, kPurchases, f.searchColumn, f.searchText, f.date1, f.date2);
    };
    ref.fillReport = [this](Report& r) { fillReport(PageRef, r); };
    addPage(ref);
    // The store announces TransPurc when it saves or removes a statement, so work done in the
    // entry and edit screens reaches this list without a call from them.
    refreshOn({Topic::TransPurc, Topic::Cust});

    // Comes after the last addPage, when the tabs' widgets exist, and before the tab control is
    // used below.
    takePageWidgets();
    onSignal(apList, &QTabWidget::currentChanged, this, [this] { enableRowButtons(); });

    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbEdit, &QPushButton::clicked, this, [this] { sbEditClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
}

void TfrmTransPurc::FormShow()
{
    // Inside an MDI window the form is centred at no less than 1180 by 660; a larger window keeps
    // its size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        WindowRegistry::centreChild(this, std::max(sub->width(), kWidth), std::max(sub->height(), kHeight));
    // The base class prepares the lists first; the tab and focus are set afterwards so that they
    // are not undone.
    ListScreen::FormShow();
    setCurrentPage(PageDate);
    dpDate1->setFocus();
}

// A finished query may have switched between single statements and totals per customer, so the
// buttons are set again.
void TfrmTransPurc::loaded(int)
{
    enableRowButtons();
}

void TfrmTransPurc::enableRowButtons()
{
    // Grouping concerns the period tab alone; the other two tabs list single statements, so their
    // buttons stay on.
    const bool statements = !(currentPage() == PageDate && groupedShown());
    sbEdit->setEnabled(statements);
    sbDel->setEnabled(statements);
}

// Empty means there is nothing to act on: a totals row, or a row without a key. Callers test for
// that before going further.
QString TfrmTransPurc::statementKey(int page, int row) const
{
    if (page == PageDate && groupedShown())
        return QString();
    return model(page)->text(row, ColPk);
}

void TfrmTransPurc::sbAddClick()
{
    openFromList(frmTransPurcAdd, [] { return new TfrmTransPurcAdd; });
}

// Checks the key itself so that the message speaks of viewing; the same check in sbEditClick
// speaks of editing. After that both take the same path.
void TfrmTransPurc::openRow(int page, int row)
{
    if (page == PageDate && groupedShown())
        return;
    if (statementKey(page, row).isEmpty()) {
        Msg::show(QStringLiteral("먼저 조회할 자료를 선택하십시오."));
        return;
    }
    sbEditClick();
}

void TfrmTransPurc::sbEditClick()
{
    const int page = currentPage();
    if (page == PageDate && groupedShown())
        return;
    const QString key = statementKey(page, currentRow(page));
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 수정할 자료를 선택하십시오."));
        return;
    }
    TfrmTransPurcEdit* f = openFromList(frmTransPurcEdit, [] { return new TfrmTransPurcEdit; });
    // The edit form is given the key, not the row's values, so nothing the list shows is taken
    // over as data.
    f->edPK->setText(key);
}

// Reads the statement's version before asking and hands it to the removal. A change made elsewhere
// while the question is open thus ends as Changed, and the user is told that nothing was deleted.
void TfrmTransPurc::sbDelClick()
{
    const int page = currentPage();
    if (page == PageDate && groupedShown())
        return;
    const QString key = statementKey(page, currentRow(page));
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 삭제할 자료를 선택하십시오."));
        return;
    }
    try {
        // Gone since it was listed (another PC): said before anyone is asked to delete it.
        const QByteArray shown = PurcStatementStore::version(frmDM1->main(), key);
        // The list is refreshed here too, so the vanished row disappears.
        if (shown.isEmpty()) {
            Msg::show(QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
            refresh();
            return;
        }
        if (!Msg::askYesNo(QStringLiteral("선택한 거래명세서 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?"),
                           Msg::Kind::Information))
            return;
        // What is removed is what stood there when the user was asked.
        const auto removed = PurcStatementStore::remove(frmDM1->main(), key, shown, stockBookWriter());
        if (removed == PurcStatementStore::Outcome::NotFound)
            Msg::show(QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
        else if (removed == PurcStatementStore::Outcome::Changed)
            Msg::show(PurcStatementStore::removeChangedMessage());
    } catch (const DbError& e) {
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오."), e);
    }
    // Reached after success, a refused removal or a database error alike, so the list shows what
    // is really stored. Answering no leaves earlier and keeps the list as it is.
    refresh();
}

// Fills the report's named fields, so the names must match the template's. The supplier's number
// and name are set for the supplier tab alone, which prints with its own template.
void TfrmTransPurc::fillReport(int page, Report& r)
{
    const auto& s = Session::state();
    const ListFilter f = filter(page);
    r.object(QStringLiteral("meCom")).setText(s.company ? s.company->cname : QString());
    r.object(QStringLiteral("meDate1")).setText(f.date1);
    r.object(QStringLiteral("meDate2")).setText(f.date2);
    // Taken from the label on the screen, so the printed totals are the ones the user sees.
    r.object(QStringLiteral("MeSUM")).setText(totalsLabel(page)->text());
    // The period tab prints both kinds of list with one template; the title tells them apart.
    if (page == PageDate && groupedShown())
        r.object(QStringLiteral("meTitle")).setText(QStringLiteral("거래처별 매입 합계표"));
    if (page == PageCust) {
        r.object(QStringLiteral("meReg")).setText(edEin->text());
        r.object(QStringLiteral("meCom2")).setText(edName->text());
    }
}

// Prints the tab in front. A row count alone does not show that something is listed, because a
// grid may hold one blank row, so the first row's key is tested as well.
void TfrmTransPurc::sbPrintClick()
{
    const int page = currentPage();
    // Nothing listed: nothing printed, nothing said.
    if (model(page)->rowCount() == 0 || model(page)->text(0, ColPk).isEmpty())
        return;
    // The message appears when print reports success; otherwise this method adds nothing.
    if (print(page))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
}
