/*
 * Sets up three list pages over the stored purchase orders and passes the chosen order's key on to
 * the change screen or to deletion. The page queries are put together from the same pieces: a
 * common select, the page's own conditions and a common sort order, with the values bound as
 * parameters. Select and grid columns are tied by field name, so both have to change together.
 * Deletion does not rely on the list: it reads the order again and hands the version it read to
 * the store.
 */
#include "purchase/PurcOrder.h"

#include <algorithm>

#include "books/MoneySql.h"
#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Topics.h"
#include "master/CallerRegistry.h"
#include "purchase/PurcOrderAdd.h"
#include "purchase/PurcOrderEdit.h"
#include "purchase/PurcOrderStore.h"
#include "report/Report.h"
#include "shell/DbErrorMessage.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

// A QPointer turns null when its object is destroyed, which WA_DeleteOnClose brings about once the
// window closes.
QPointer<TfrmPurcOrder> frmPurcOrder;

namespace {

using C = ListColumn;

// Every order query starts so; amounts read exactly.
void selectOrders(Query& q)
{
    // orderColumns() looks these up by name, so a field added to the grid has to be selected here
    // too.
    QStringList cols{QStringLiteral("po_pk"), QStringLiteral("po_date"), QStringLiteral("po_date2"),
                     QStringLiteral("cust_name"), QStringLiteral("pd_name"), QStringLiteral("po_memo")};
    for (const char* m : {"po_supply", "po_tax", "po_total"})
        cols << MoneySql::column(QLatin1String(m), QLatin1String(m));
    q.add(QStringLiteral("select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from POrder1"));
}

// The page's period, its dates in either order; "and" or "where" before it.
void period(Query& q, const ListFilter& f, const char* joiner)
{
    q.add(QLatin1String(joiner) + QStringLiteral(" po_date >= :po_date1 and po_date <= :po_date2"));
    // Dates entered as 2024-05-31 and 2024-05-01 are bound as 2024-05-01 and 2024-05-31; left as
    // typed, they would match no order. Both end days belong to the period.
    q.param(QStringLiteral("po_date1"), std::min(f.date1, f.date2));
    q.param(QStringLiteral("po_date2"), std::max(f.date1, f.date2));
}

void ordered(Query& q)
{
    // The key settles the order among purchase orders of the same date, so a repeated query lists
    // them alike.
    q.add(QStringLiteral(" order by po_date, po_pk"));
}

QList<ListColumn> orderColumns(bool withSupplier, int memoWidth)
{
    QList<ListColumn> c{C::hidden(QStringLiteral("po_pk"), QStringLiteral("PO_PK")),
                        C::date(QStringLiteral("발행일"), 80, QStringLiteral("po_date")),
                        C::date(QStringLiteral("납기일"), 80, QStringLiteral("po_date2"))};
    if (withSupplier)
        c << C::text(QStringLiteral("거래처"), 150, QStringLiteral("cust_name"));
    c << C::text(QStringLiteral("상품"), 120, QStringLiteral("pd_name"))
      << C::money(QStringLiteral("공급가액"), 90, QStringLiteral("po_supply"))
      << C::money(QStringLiteral("세액"), 90, QStringLiteral("po_tax"))
      << C::money(QStringLiteral("합계"), 90, QStringLiteral("po_total"))
      << C::text(QStringLiteral("메모"), memoWidth, QStringLiteral("po_memo"));
    // Report names are numbered by position, leaving out the hidden key at 0. With the supplier
    // column the list has nine entries, Me1 to Me8, and the product is Me4. Without it there are
    // eight, Me1 to Me7, and the product is Me3. A column inserted or removed therefore renumbers
    // those after it, and the page's report template has to follow.
    for (int k = 1; k < c.size(); ++k)
        c[k] = c[k].reportAs(QStringLiteral("Me%1").arg(k));
    return c;
}

ListPage orderPage(const char* caption, const char* name, const char* grid, const char* counter,
                   const char* from, const char* to, const char* presets, const char* code, const char* templ)
{
    ListPage p;
    // The caption is Korean text and has to be decoded as UTF-8; the other arguments are plain
    // ASCII names, for which Latin-1 is enough.
    p.caption = QString::fromUtf8(caption);
    p.name = QLatin1String(name);
    p.grid = QLatin1String(grid);
    p.counter = QLatin1String(counter);
    // A start after the end is taken the other way round.
    p.period = {QLatin1String(from), QLatin1String(to), false, {QLatin1String(presets), QLatin1String(code)}};
    p.runOnShow = false;
    p.sortable = true;
    p.reportTemplate = QLatin1String(templ);
    p.reportSource = QStringLiteral("usOrderList");
    return p;
}

}

TfrmPurcOrder::TfrmPurcOrder(QWidget* parent)
    : LetterListScreen(QStringLiteral("po_pk"), QStringLiteral("인쇄가 완료되지 못했습니다."), parent)
{
    setObjectName(QStringLiteral("frmPurcOrder"));
    setWindowTitle(QStringLiteral("발주서"));
    setAttribute(Qt::WA_DeleteOnClose);

    addDocumentButtons();

    ListPage date = orderPage("기간 조회", "paDate", "stOrderDate", "laOrderDate", "dpDate1", "dpDate2", "sbSelDate1",
                              "PO1", "OrderListDate.fr3");
    date.columns = orderColumns(true, 206);
    date.allButton = QStringLiteral("sbDateAll");
    date.queryButton = QStringLiteral("sbDate");
    date.query = [](Query& q, const ListFilter& f) {
        selectOrders(q);
        // With f.all set the query gets no condition and lists the whole table. Otherwise the
        // period is the only condition, so it brings the "where" itself.
        if (!f.all)
            period(q, f, " where");
        ordered(q);
    };
    date.fillReport = [this](Report& r) { letterValues(DatePage, r); };
    addPage(date);

    ListPage cust = orderPage("거래처별 조회", "paCust", "stOrderCust", "laOrderCust", "dpCust1", "dpCust2",
                              "sbSelDate2", "PO2", "OrderListCust.fr3");
    cust.columns = orderColumns(false, 113);
    cust.customer = {QStringLiteral("edCustPK"), QStringLiteral("lbCustName")};
    // The search finds suppliers of every kind; one without a name goes by its representative.
    CustomerChooser suppliers;
    suppliers.kinds = CustomerChooser::purchases();
    suppliers.searchNameFromCeo = true;
    cust.customerChooser = suppliers;
    cust.queryButton = QStringLiteral("sbCust");
    cust.query = [](Query& q, const ListFilter& f) {
        selectOrders(q);
        // The supplier condition opens the where clause, so the period below has to be joined with
        // "and".
        q.add(QStringLiteral(" where cust_pk = :cust_pk"));
        q.param(QStringLiteral("cust_pk"), f.customerKey);
        period(q, f, "   and");
        ordered(q);
    };
    cust.fillReport = [this](Report& r) { letterValues(CustPage, r); };
    addPage(cust);

    ListPage ref = orderPage("검색조건 조회", "paRef", "stOrderR", "laOrderR", "dpRef1", "dpRef2", "sbSelDate3", "PO3",
                             "OrderListRef.fr3");
    ref.columns = orderColumns(true, 207);
    ref.search.fields = {{QStringLiteral("회사명"), QStringLiteral("cust_name")},
                         {QStringLiteral("관리담당자"), QStringLiteral("emp_name")},
                         {QStringLiteral("거래처 담당자"), QStringLiteral("cust_cp_name")},
                         {QStringLiteral("메모"), QStringLiteral("po_memo")}};
    ref.queryButton = QStringLiteral("sbRef");
    // The typed text is bound and found literally; the column is one of the fixed four.
    ref.query = [](Query& q, const ListFilter& f) {
        selectOrders(q);
        // The condition and bindSearch() belong together: the first puts the placeholder for the
        // typed text into the statement, the second gives it its value.
        q.add(QStringLiteral(" where") + f.searchCondition());
        f.bindSearch(q);
        period(q, f, "   and");
        ordered(q);
    };
    ref.fillReport = [this](Report& r) { letterValues(RefPage, r); };
    addPage(ref);
    refreshOn({Topic::POrder});

    // Grids and counters are fetched by page, so these lines have to come after the three
    // addPage() calls.
    stOrderDate = grid(DatePage);
    stOrderCust = grid(CustPage);
    stOrderR = grid(RefPage);
    laOrderDate = counterLabel(DatePage);
    laOrderCust = counterLabel(CustPage);
    laOrderR = counterLabel(RefPage);
    takePageWidgets();

    CallerRegistry::add(QStringLiteral("frmPurcOrder"), this);
}

void TfrmPurcOrder::FormShow()
{
    showFirstPage(1040, 600);
}

void TfrmPurcOrder::sbAddClick()
{
    openFromList(frmPurcOrderAdd, [] { return new TfrmPurcOrderAdd; });
}

void TfrmPurcOrder::openChange(const QString& key)
{
    // The change screen takes its order through edPK: setting the text there leads to
    // loadDocument() with this key.
    openFromList(frmPurcOrderEdit, [] { return new TfrmPurcOrderEdit; })->edPK->setText(key);
}

// Reads the order afresh, asks with the details just read, and deletes only after a yes. The
// question thus shows what the database holds now, even if the list row is older, and an order
// that is already gone ends with a message instead of a question.
void TfrmPurcOrder::removeChosen(const QString& key)
{
    // The last argument is the VAT rate; 0 will do, since nothing below reads the rate or
    // recalculates an amount.
    const auto o = PurcOrderStore::load(frmDM1->main(), key, 0);
    if (!o) {
        Msg::show(QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
        return;
    }
    // The question names the first line's product. An order without lines can still be deleted;
    // the product is then left empty.
    const QString product = o->lines.empty() ? QString() : o->lines.front().name;
    if (!Msg::askYesNo(deleteQuestion(o->custName, o->date, product, o->total), Msg::Kind::Warning))
        return;
    // The version read before the question goes along with the key, so an order changed while the
    // question stood open comes back as Changed and the user is told.
    try {
        // What is removed is what the question showed.
        if (PurcOrderStore::remove(frmDM1->main(), key, o->storedVersion) == PurcOrderStore::Outcome::Changed)
            Msg::show(PurcOrderStore::removeChangedMessage());
    } catch (const DbError& e) {
        showDbError(PurcOrderStore::removeFailedMessage(), e);
    }
}
