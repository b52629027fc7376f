/*
 * Lists the stored estimates on three pages, each a ListPage of settings and a query lambda handed
 * to LetterListScreen. The queries share one select and one period condition and differ in what
 * else they filter by. The second and third pages start as copies of the first, so a setting made
 * before the copy reaches all three. Adding and changing open the entry and change screens, the
 * latter being told its estimate through edPK. Deleting reads the estimate afresh, asks, and
 * passes on the version the question was built from.
 */
#include "sales/Estim.h"
#include "data/Topics.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "master/CallerRegistry.h"
#include "books/MoneySql.h"
#include "report/Report.h"
#include "sales/EstimAdd.h"
#include "sales/EstimEdit.h"
#include "sales/EstimStore.h"
#include "shell/DbErrorMessage.h"
#include "shell/ScreenRegistry.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/WindowRegistry.h"
#include "ui/SafeConnect.h"

#include <QMdiSubWindow>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// A guarded pointer: the window deletes itself on closing, and this then reads as null instead of
// dangling.
QPointer<TfrmEstim> frmEstim;

namespace {

// The period as typed; a reversed one lists what the period put right lists.
void addPeriod(Query& q, const ListFilter& f, const char* joiner)
{
    // The dates are texts with the year first, so the smaller text is the earlier day: a period
    // typed from the 31st back to the 1st runs from the 1st to the 31st, both days included.
    const QString from = std::min(f.date1, f.date2), to = std::max(f.date1, f.date2);
    // The joiner is "where" when the period is the query's first condition and "and" when another
    // one stands before it; only its first condition takes it.
    if (from == to) {
        q.add(QString::fromLatin1(joiner) + QStringLiteral(" es_date = :es_date"));
        q.param(QStringLiteral("es_date"), from);
    } else {
        q.add(QString::fromLatin1(joiner) + QStringLiteral(" es_date >= :es_date1"));
        q.add(QStringLiteral("   and es_date <= :es_date2"));
        q.param(QStringLiteral("es_date1"), from);
        q.param(QStringLiteral("es_date2"), to);
    }
}

QList<ListColumn> estimateColumns(bool withCustomer)
{
    QList<ListColumn> c{ListColumn::hidden(QStringLiteral("es_pk"), QStringLiteral("ES_PK")),
                        ListColumn::date(QStringLiteral("발행일"), 70, QStringLiteral("es_date"))};
    if (withCustomer)
        c << ListColumn::text(QStringLiteral("거래처"), 180, QStringLiteral("cust_name"))
          << ListColumn::text(QStringLiteral("상품"), 150, QStringLiteral("pd_name"));
    else
        c << ListColumn::text(QStringLiteral("상품"), 130, QStringLiteral("pd_name"));
    // The Me numbers assigned below follow the position, with the hidden key at 0 and the memo
    // last left out. With the customer they run to Me7 and Me3 is the product; without it they end
    // at Me6 and Me3 is already the supply amount. Adding or moving a column therefore shifts the
    // names its print template reads.
    c << ListColumn::money(QStringLiteral("공급가액"), 85, QStringLiteral("es_supply"))
      << ListColumn::money(QStringLiteral("세액"), 75, QStringLiteral("es_tax"))
      << ListColumn::money(QStringLiteral("할인"), withCustomer ? 75 : 74, QStringLiteral("es_discount"))
      << ListColumn::money(QStringLiteral("합계액"), 85, QStringLiteral("es_total"))
      << ListColumn::text(QStringLiteral("메모"), withCustomer ? 187 : 143, QStringLiteral("es_memo"));
    // The printout reads the shown columns but the memo as Me1, Me2, ...
    for (int i = 1; i < c.size() - 1; ++i)
        c[i] = c[i].reportAs(QStringLiteral("Me%1").arg(i));
    return c;
}

// Every estimate query starts so; amounts read exactly.
QString selectEstimates()
{
    // The statement ends at the table name, so each page appends its own conditions, and these
    // have to begin with a blank.
    QStringList money;
    for (const char* c : {"es_supply", "es_tax", "es_discount", "es_total"})
        money << MoneySql::column(QLatin1String(c), QLatin1String(c));
    return QStringLiteral("select es_pk, es_date, cust_name, pd_name, es_memo, ") + money.join(QStringLiteral(", "))
           + QStringLiteral(" from Estim1");
}

}

TfrmEstim::TfrmEstim(QWidget* parent)
    : LetterListScreen(QStringLiteral("es_pk"), QStringLiteral("인쇄를 완료하지 못했습니다."), parent)
{
    setObjectName(QStringLiteral("frmEstim"));
    setWindowTitle(QStringLiteral("견적서"));
    setAttribute(Qt::WA_DeleteOnClose);

    addDocumentButtons();

    // ---- 기간 조회
    ListPage date;
    date.caption = QStringLiteral("기간 조회");
    date.name = QStringLiteral("paDate");
    date.grid = QStringLiteral("stEstimDate");
    date.counter = QStringLiteral("laEstimDate");
    date.columns = estimateColumns(true);
    date.period = {QStringLiteral("dpDate1"), QStringLiteral("dpDate2"), false,
                   {QStringLiteral("sbSelDate1"), QStringLiteral("ES1"), true}};
    date.allButton = QStringLiteral("sbDateAll");
    date.queryButton = QStringLiteral("sbDate");
    date.runOnShow = false;
    date.sortable = true;
    date.query = [](Query& q, const ListFilter& f) {
        q.add(selectEstimates());
        // With the "all" button the period is left out entirely, so the statement has no condition
        // and lists every estimate.
        if (!f.all)
            addPeriod(q, f, " where");
        // The key breaks ties, so estimates of one day keep the same order from one query to the
        // next.
        q.add(QStringLiteral(" order by es_date, es_pk"));
    };
    date.reportTemplate = QStringLiteral("EstimListDate.fr3");
    date.reportSource = QStringLiteral("usEstimList");
    // The page constant is captured here, so a page copied from this one has to set its own
    // fillReport, or it would ask for this page's values.
    date.fillReport = [this](Report& r) { letterValues(DatePage, r); };
    addPage(date);

    // ---- 거래처별 조회
    ListPage cust = date;
    // The copy brings along sortable, runOnShow and the report source. The "all" button is taken
    // out because this page's query does not look at f.all.
    cust.allButton.clear();
    cust.caption = QStringLiteral("거래처별 조회");
    cust.name = QStringLiteral("paCust");
    cust.grid = QStringLiteral("stEstimCust");
    cust.counter = QStringLiteral("laEstimCust");
    cust.columns = estimateColumns(false);
    cust.period = {QStringLiteral("dpCust1"), QStringLiteral("dpCust2"), false,
                   {QStringLiteral("sbSelDate2"), QStringLiteral("ES2"), true}};
    cust.customer = {QStringLiteral("edCustPK"), QStringLiteral("lbCustName")};
    // The search finds every customer, also purchase-only ones, and takes a text of blanks.
    CustomerChooser chooser;
    chooser.kinds = CustomerChooser::sales();
    chooser.blankSearchRefused = false;
    chooser.searchNameFromCeo = true;
    cust.customerChooser = chooser;
    cust.queryButton = QStringLiteral("sbCust");
    cust.query = [](Query& q, const ListFilter& f) {
        q.add(selectEstimates());
        // The customer is the first condition, which is why the period is joined with "and" below.
        q.add(QStringLiteral(" where cust_pk = :cust_pk"));
        q.param(QStringLiteral("cust_pk"), f.customerKey);
        addPeriod(q, f, "   and");
        q.add(QStringLiteral(" order by es_date, es_pk"));
    };
    cust.reportTemplate = QStringLiteral("EstimListCust.fr3");
    cust.fillReport = [this](Report& r) { letterValues(CustPage, r); };
    addPage(cust);

    // ---- 검색조건 조회
    ListPage ref = date;
    ref.allButton.clear();
    ref.caption = QStringLiteral("검색조건 조회");
    ref.name = QStringLiteral("paRef");
    ref.grid = QStringLiteral("stEstimR");
    ref.counter = QStringLiteral("laEstimR");
    ref.period = {QStringLiteral("dpRef1"), QStringLiteral("dpRef2"), false,
                  {QStringLiteral("sbSelDate3"), QStringLiteral("ES3"), true}};
    // Each caption stands beside its column of Estim1. A searched column need not be a selected
    // one: emp_name and cust_cp_name are not in the select.
    ref.search.fields = {{QStringLiteral("회사명"), QStringLiteral("cust_name")},
                         {QStringLiteral("관리담당자"), QStringLiteral("emp_name")},
                         {QStringLiteral("거래처 담당자"), QStringLiteral("cust_cp_name")},
                         {QStringLiteral("메모"), QStringLiteral("es_memo")}};
    ref.search.label = QStringLiteral("검색");
    ref.queryButton = QStringLiteral("sbRef");
    ref.query = [](Query& q, const ListFilter& f) {
        // The typed text is bound and matched literally: quotes, '%' and '_' included.
        q.add(selectEstimates());
        q.add(QStringLiteral(" where") + f.searchCondition());
        f.bindSearch(q);
        addPeriod(q, f, "   and");
        q.add(QStringLiteral(" order by es_date, es_pk"));
    };
    ref.reportTemplate = QStringLiteral("EstimListRef.fr3");
    ref.fillReport = [this](Report& r) { letterValues(RefPage, r); };
    addPage(ref);

    refreshOn({Topic::Estim});

    takePageWidgets();

    CallerRegistry::add(QStringLiteral("frmEstim"), this);
}

void TfrmEstim::FormShow()
{
    showFirstPage(1000, 600);
}

// ---------------------------------------------------------------------------
// Estimates

void TfrmEstim::sbAddClick()
{
    openFromList(frmEstimAdd, [] { return new TfrmEstimAdd; });
}

void TfrmEstim::openChange(const QString& key)
{
    // The key is written after the screen exists, because writing it into edPK is what leads to
    // loadDocument and so to ShowEstim.
    openFromList(frmEstimEdit, [] { return new TfrmEstimEdit; })->edPK->setText(key);
}

void TfrmEstim::removeChosen(const QString& key)
{
    // Read again from the database rather than from the list's row, since the list may be older
    // than what is stored now.
    const auto e = EstimStore::load(mainDb(), key);
    if (!e) {
        Msg::show(QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
        return;
    }
    // The question names the first line's product, or an empty text when the estimate has no
    // lines.
    if (!Msg::askYesNo(deleteQuestion(e->custName, e->date, e->lines.empty() ? QString() : e->lines.front().name,
                                      e->total),
                       Msg::Kind::Warning))
        return;
    // The version was read before the question was asked. If the estimate is saved elsewhere while
    // the question stands open, the versions differ and the user is told of the change.
    try {
        // What is removed is what the question showed.
        if (EstimStore::remove(mainDb(), key, e->storedVersion) == EstimStore::Outcome::Changed)
            Msg::show(EstimStore::removeChangedMessage());
    } catch (const DbError& err) {
        showDbError(EstimStore::removeFailedMessage(), err);
    }
}

// ---------------------------------------------------------------------------

void registerEstimScreens()
{
    // The names have to agree with those the screens use for themselves: each takes its name as
    // object name and registers under it in CallerRegistry.
    ScreenRegistry::registerScreen(QStringLiteral("frmEstim"), [] { return new TfrmEstim; }, &frmEstim);
    ScreenRegistry::registerScreen(QStringLiteral("frmEstimAdd"), [] { return new TfrmEstimAdd; }, &frmEstimAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmEstimEdit"), [] { return new TfrmEstimEdit; }, &frmEstimEdit);
}
