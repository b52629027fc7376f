/*
 * Lists the collection or payment rows of CollectBook on two pages, one by period and one by
 * customer within a period, and adds, changes, deletes and prints from there. The namespace
 * functions append SQL and parameters to a Query; the screen's constructor hands them to the pages
 * as callbacks, along with columns and report settings. The buttons act on the active page, and
 * the key of its current row is read from the hidden first column. Deletion goes through
 * MoneyStore with the row version read before the user is asked.
 */
#include "money/MoneyList.h"
#include "core/ShownText.h"
#include "core/AmountText.h"

#include "books/MoneySql.h"
#include "core/SessionDate.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "data/Topics.h"
#include "master/CallerRegistry.h"
#include "money/CollectAdd.h"
#include "money/CollectEdit.h"
#include "money/PaymentAdd.h"
#include "money/PaymentEdit.h"
#include "report/Report.h"
#include "shell/DbErrorMessage.h"
#include "shell/SessionState.h"
#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

using Kind = MoneyStore::Kind;

namespace MoneyList {

// The size of this list steers kindsInPeriod: one code gives a plain condition, two give an
// either-or. A third code would need another branch there, since only the first two are bound.
QStringList origins(Kind k)
{
    return k == Kind::Collection ? QStringList{QStringLiteral("CBC"), QStringLiteral("CBI")}
                                 : QStringList{QStringLiteral("CBP")};
}

namespace {

// Binds the period's parameters and returns the condition that uses them. The bounds are sorted as
// text, which is date order for the yyyy-MM-dd form: 2024-03-31 and 2024-03-01 bind cb_date1 =
// 2024-03-01 and cb_date2 = 2024-03-31, both days included.
QString period(Query& q, const QString& date1, const QString& date2)
{
    if (date1 == date2) {
        q.param(QStringLiteral("cb_date"), date1);
        return QStringLiteral("cb_date = :cb_date");
    }
    q.param(QStringLiteral("cb_date1"), std::min(date1, date2)).param(QStringLiteral("cb_date2"), std::max(date1, date2));
    return QStringLiteral("cb_date >= :cb_date1 and cb_date <= :cb_date2");
}

// Each kind with the period, so that every kind reads one range of the index
// on kind and date rather than all its rows.
void kindsInPeriod(Query& q, Kind k, const QString& date1, const QString& date2)
{
    // The date parameters are bound once, here. The returned text may then stand twice in the
    // statement, the same names serving both kinds.
    const QString dates = period(q, date1, date2);
    const QStringList o = origins(k);
    if (o.size() == 1) {
        q.add(QStringLiteral(" where cb_origin = :cb_origin and ") + dates);
        q.param(QStringLiteral("cb_origin"), o[0]);
        return;
    }
    // The outer brackets keep the two kinds together, because ofCustomer appends its customer
    // condition with "and". Without them that condition would apply to the second kind alone, and
    // the first would list the rows of every customer.
    q.add(QStringLiteral(" where ((cb_origin = :cb_origin1 and ") + dates + QStringLiteral(")"));
    q.add(QStringLiteral("     or (cb_origin = :cb_origin2 and ") + dates + QStringLiteral("))"));
    q.param(QStringLiteral("cb_origin1"), o[0]).param(QStringLiteral("cb_origin2"), o[1]);
}

// Every column the listings show or hand on, the amounts as exact text.
QString listedColumns()
{
    // columns() refers to these columns by name, so a column added to a listing has to be selected
    // here as well.
    return QStringLiteral("select cb_pk, ts_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_memo, cb_memo,"
                          " emo_pk, emo_name, emp_pk, emp_name, ")
        + MoneySql::columns({QStringLiteral("ts_total"), QStringLiteral("ts_supply"), QStringLiteral("ts_tax"),
                             QStringLiteral("ts_receivable"), QStringLiteral("ts_discount"), QStringLiteral("ts_roundoff"),
                             QStringLiteral("cb_total"), QStringLiteral("cb_cash"), QStringLiteral("cb_card"),
                             QStringLiteral("cb_draft"), QStringLiteral("cb_discount")})
        + QStringLiteral(" from CollectBook");
}

}

void byPeriod(Query& q, Kind k, const QString& date1, const QString& date2)
{
    q.add(listedColumns());
    kindsInPeriod(q, k, date1, date2);
    // The key settles the order of rows with the same date, so a repeated search lists them alike.
    q.add(QStringLiteral(" order by cb_date, cb_pk"));
}

void ofCustomer(Query& q, Kind k, const QString& custPk, const QString& date1, const QString& date2)
{
    q.add(listedColumns());
    kindsInPeriod(q, k, date1, date2);
    q.add(QStringLiteral("   and cust_pk = :cust_pk"));
    q.param(QStringLiteral("cust_pk"), custPk);
    q.add(QStringLiteral(" order by cb_date, cb_pk"));
}

QString enteredWhere(const QVariant& tsPk)
{
    // A key of up to 16 characters, an empty one included, leaves the column blank; from 17
    // characters on the row is shown as typed into a statement.
    return tsPk.toString().length() > 16 ? QStringLiteral("거래명세서") : QString();
}

}

namespace {

ListColumn me(ListColumn c, int n)
{
    return c.reportAs(QStringLiteral("Me%1").arg(n));
}

// The eighteen columns of a collection listing (the payment listing stops before
// TS_PK); widths as given, 0 hides. The customer page has no customer column.
QList<ListColumn> columns(Kind k, bool customerPage)
{
    const bool pay = k == Kind::Payment;
    // Picks the width for the page being built: w(130, 0) shows the customer's name 130 wide on
    // the date page and hides it on the customer page, where one customer is listed.
    const auto w = [customerPage](int onDate, int onCust) { return customerPage ? onCust : onDate; };
    const int money = pay ? 90 : w(85, 80);
    QList<ListColumn> c{
        ListColumn::hidden(QStringLiteral("cb_pk"), QStringLiteral("CB_PK")),
        me(ListColumn::date(QStringLiteral("작성일"), 90, QStringLiteral("cb_date")), 1),
        ListColumn::hidden(QStringLiteral("cust_pk")),
        ListColumn::text(QStringLiteral("거래처"), w(130, 0), QStringLiteral("cust_name")),
        ListColumn::money(QStringLiteral("합계금액"), money, QStringLiteral("cb_total")),
        ListColumn::money(QStringLiteral("현금"), money, QStringLiteral("cb_cash")),
        ListColumn::money(QStringLiteral("카드"), money, QStringLiteral("cb_card")),
        ListColumn::money(QStringLiteral("어음"), pay ? 90 : w(85, 70), QStringLiteral("cb_draft")),
        ListColumn::money(QStringLiteral("할인"), pay ? 90 : w(80, 70), QStringLiteral("cb_discount")),
        ListColumn::text(QStringLiteral("메모"), pay ? 100 : w(100, 70), QStringLiteral("cb_memo")),
        ListColumn::hidden(QStringLiteral("emo_pk"), QStringLiteral("EMO_PK")),
        ListColumn::text(QStringLiteral("담당부서"), w(70, 60), QStringLiteral("emo_name")),
        ListColumn::hidden(QStringLiteral("emp_pk"), QStringLiteral("EMP_PK")),
        ListColumn::text(QStringLiteral("담당자"), w(67, 60), QStringLiteral("emp_name")),
        // The balance before a statement's collection, on the customer page only.
        customerPage ? ListColumn::money(QStringLiteral("전잔금"), 0, QStringLiteral("ts_receivable"))
                     : ListColumn::hidden(QString(), QStringLiteral("전잔금")),
        ListColumn::hidden(QStringLiteral("cb_origin"), QStringLiteral("CB_ORIGIN"))};
    // These two stand last so that the payment listing can do without them and still match the Col
    // values before them. ColTsPk and ColWhere are therefore valid for collections only. Both read
    // ts_pk, one keeping the key and the other turning it into a caption.
    if (!pay)
        c << ListColumn::hidden(QStringLiteral("ts_pk"), QStringLiteral("TS_PK"))
          << ListColumn::text(QStringLiteral("입력위치"), 80, QStringLiteral("ts_pk")).mapped(MoneyList::enteredWhere);
    // The printouts read the columns by the names the templates use.
    const QList<int> printed = customerPage ? QList<int>{1, 4, 5, 6, 7, 8, 9, 11, 13}
                                            : QList<int>{1, 3, 4, 5, 6, 7, 8, 9, 11, 13};
    // Starts at 1 because the date column already has Me1. On the date page column 3 becomes Me2
    // and column 13 Me10; the customer page leaves out the name, so column 4 becomes Me2 and
    // column 13 Me9. Adding a printed column in the middle renumbers those after it, and the
    // templates must follow.
    for (int i = 1; i < printed.size(); ++i)
        c[printed[i]] = me(c[printed[i]], i + 1);
    return c;
}

MaskEdit* dateBox(const QWidget* screen, const char* name)
{
    return screen->findChild<MaskEdit*>(QLatin1String(name));
}

}

// Describes both pages, adds them, and only then fills the widget fields, because findChild, grid
// and customerLists ask for what the added pages contain. The kind given here decides names,
// captions, columns, queries and templates together.
MoneyListScreen::MoneyListScreen(Kind kind, QWidget* parent) : PeriodListScreen(parent), m_kind(kind)
{
    const bool collection = kind == Kind::Collection;
    const QString form = collection ? QStringLiteral("frmCollect") : QStringLiteral("frmPayment");
    setObjectName(form);
    setWindowTitle(collection ? QStringLiteral("수금관리") : QStringLiteral("지급금관리"));
    resize(1060, 640);
    // The window menu and minimise box only: no maximise.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    CallerRegistry::add(form, this);

    sbAdd = addButton("sbAdd", QStringLiteral("입력"));
    sbEdit = addButton("sbEdit", QStringLiteral("수정"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    addToolStretch();
    addOutputButtons(ListOutput::Print);
    // The print button comes from addOutputButtons and not from addButton, so its field is filled
    // by looking up the object name.
    sbPrint = findChild<QPushButton*>(QStringLiteral("sbPrint"));
    sbExit = addButton("sbExit", QStringLiteral("종료"));

    // These two build the names that differ by kind: collections get the preset codes CO1 and CO2
    // and the templates ListTCollect.fr3 and ListCCollect.fr3, payments PA1, PA2, ListTPayment.fr3
    // and ListCPayment.fr3.
    const QString code = collection ? QStringLiteral("CO") : QStringLiteral("PA");
    const QString stem = collection ? QStringLiteral("Collect") : QStringLiteral("Payment");

    ListPage date;
    date.caption = QStringLiteral("기간 조회");
    date.name = QStringLiteral("paDate");
    date.grid = QStringLiteral("stTransDate");
    date.counter = QStringLiteral("laTransDate");
    date.counterText = [](int, int n) { return n > 0 ? QStringLiteral("%1 건").arg(FormatCount(n)) : QString(); };
    date.columns = columns(kind, false);
    // Dates typed the other way round list the same rows.
    date.period = {QStringLiteral("dpDate1"), QStringLiteral("dpDate2"), false, {QStringLiteral("sbSelDate1"), code + "1"}};
    date.queryButton = QStringLiteral("sbDate");
    date.queryCaption = QStringLiteral("검색");
    date.runOnShow = false;
    date.batchRows = 1000;
    // Captures the kind by value, since the callback runs after the constructor's parameter is
    // gone.
    date.query = [kind](Query& q, const ListFilter& f) { MoneyList::byPeriod(q, kind, f.date1, f.date2); };
    date.reportTemplate = QStringLiteral("ListT") + stem + QStringLiteral(".fr3");
    date.fillReport = [this](Report& r) { fillReport(PageDate, r); };

    // Starts as a copy, so the counter text, query caption, batch size and the choice not to
    // search on show are common to both pages. A setting made on date below this line would not
    // reach the customer page, and one that must differ has to be set again here.
    ListPage cust = date;
    cust.caption = QStringLiteral("거래처별 조회");
    cust.name = QStringLiteral("paCust");
    cust.grid = QStringLiteral("stTransCust");
    cust.counter = QStringLiteral("laTransCust");
    cust.columns = columns(kind, true);
    cust.period = {QStringLiteral("dpCust1"), QStringLiteral("dpCust2"), false, {QStringLiteral("sbSelDate2"), code + "2"}};
    cust.queryButton = QStringLiteral("sbCust");
    cust.customer = {QStringLiteral("edCustPK"), QStringLiteral("edName")};
    // Collections look for the customer on the sales side, payments on the purchase side; the same
    // list serves the chooser and its search.
    const QStringList side = collection ? CustomerChooser::sales() : CustomerChooser::purchases();
    cust.customerChooser = CustomerChooser{.kinds = side, .searchKinds = side, .ein = QStringLiteral("edEin")};
    cust.query = [kind](Query& q, const ListFilter& f) {
        MoneyList::ofCustomer(q, kind, f.customerKey, f.date1, f.date2);
    };
    cust.reportTemplate = QStringLiteral("ListC") + stem + QStringLiteral(".fr3");
    cust.fillReport = [this](Report& r) { fillReport(PageCust, r); };

    // Added in the order of the Page values, which serve as page numbers in the lookups below.
    addPage(date);
    addPage(cust);
    refreshOn({Topic::CollectBook});

    apList = findChild<QTabWidget*>(QStringLiteral("apList"));
    dpDate1 = dateBox(this, "dpDate1");
    dpDate2 = dateBox(this, "dpDate2");
    dpCust1 = dateBox(this, "dpCust1");
    dpCust2 = dateBox(this, "dpCust2");
    sbDate = findChild<QPushButton*>(QStringLiteral("sbDate"));
    sbCust = findChild<QPushButton*>(QStringLiteral("sbCust"));
    sbSelDate1 = presetsButton(PageDate);
    sbSelDate2 = presetsButton(PageCust);
    stTransDate = grid(PageDate);
    stTransCust = grid(PageCust);
    laTransDate = counterLabel(PageDate);
    laTransCust = counterLabel(PageCust);
    edCustPK = findChild<QLineEdit*>(QStringLiteral("edCustPK"));
    edName = findChild<QLineEdit*>(QStringLiteral("edName"));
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

void MoneyListScreen::FormShow()
{
    // Wide enough for every listed column at the grid's font.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        WindowRegistry::centreChild(this, std::max(sub->width(), 1180), std::max(sub->height(), 640));
    const QDate today = Session::today();
    const QString first = today.toString(QStringLiteral("yyyy-MM-01"));
    const QString now = today.toString(QStringLiteral("yyyy-MM-dd"));
    // Both pages start with the month to date: on 2024-03-17 the first boxes hold 2024-03-01 and
    // the second ones 2024-03-17.
    for (MaskEdit* d : {dpDate1, dpCust1})
        d->setMaskedText(first);
    for (MaskEdit* d : {dpDate2, dpCust2})
        d->setMaskedText(now);
    ListScreen::FormShow();
    setCurrentPage(PageDate);
    dpDate1->setFocus();
}

void MoneyListScreen::ShowListDate()
{
    rerun(PageDate);
}

void MoneyListScreen::ShowListCust()
{
    rerun(PageCust);
}

void MoneyListScreen::refresh()
{
    rerun(currentPage(), true);
}

// ---- opening, deleting

QString MoneyListScreen::chosenKey() const
{
    // Both pages keep cb_pk in column ColPk, so one lookup serves whichever page is active.
    const int page = currentPage();
    return model(page)->text(currentRow(page), ColPk);
}

void MoneyListScreen::sbAddClick()
{
    if (m_kind == Kind::Collection)
        openFromList(frmCollectAdd, [] { return new TfrmCollectAdd; });
    else
        openFromList(frmPaymentAdd, [] { return new TfrmPaymentAdd; });
}

void MoneyListScreen::openChange(const QString& key)
{
    // The two edit forms are different types; the casts give both branches the common base,
    // through which the key is set below.
    MoneyForm* f = m_kind == Kind::Collection
        ? static_cast<MoneyForm*>(openFromList(frmCollectEdit, [] { return new TfrmCollectEdit; }))
        : static_cast<MoneyForm*>(openFromList(frmPaymentEdit, [] { return new TfrmPaymentEdit; }));
    // The change screen takes the statement's key from the stored row it loads.
    f->edPK->setText(key);
    f->sbCallCust->hide();
}

void MoneyListScreen::sbEditClick()
{
    const QString key = chosenKey();
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 수정할 자료를 선택하십시오."));
        return;
    }
    openChange(key);
}

void MoneyListScreen::openRow(int page, int row)
{
    // Catches a row without a key before sbEditClick, which would ask for a row to change instead
    // of one to view.
    if (model(page)->text(row, ColPk).isEmpty()) {
        Msg::show(QStringLiteral("먼저 조회할 자료를 선택하십시오."));
        return;
    }
    sbEditClick();
}

void MoneyListScreen::sbDelClick()
{
    const bool collection = m_kind == Kind::Collection;
    const QString key = chosenKey();
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 삭제할 자료를 선택하십시오."));
        return;
    }
    try {
        // Gone since it was listed (another PC): said before anyone is asked to delete it.
        const QByteArray shown = MoneyStore::version(frmDM1->main(), key);
        // An empty version means the row no longer exists. Otherwise it is kept through the
        // question and passed to remove, so a change made by someone else while the question is
        // open is noticed.
        if (shown.isEmpty()) {
            Msg::show(QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
            return;
        }
        if (!Msg::askYesNo(collection ? QStringLiteral("선택한 수금 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?")
                                      : QStringLiteral("선택한 지급금 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?"),
                           Msg::Kind::Information))
            return;
        // What is removed is what stood there when the user was asked.
        const auto done = MoneyStore::remove(frmDM1->main(), m_kind, key, true, shown);
        // Changed gets its own message, as the row still exists but is no longer the one the user
        // agreed to delete. The true passed above lets an initial balance be deleted from the
        // collection list too, although MoneyStore::update refuses to change one.
        if (done != MoneyStore::Outcome::Done) {
            Msg::show(done == MoneyStore::Outcome::Changed ? MoneyStore::removeChangedMessage(m_kind)
                                                           : QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
            return;
        }
    } catch (const DbError& e) {
        showDbError(collection ? QStringLiteral("수금 자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오.")
                               : QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오."),
                    e);
    }
    // Reached after a deletion and also after a database error, so the list shows what is stored
    // now. The early returns above leave it as it was.
    refresh();
}

// ---- printing

void MoneyListScreen::fillReport(int page, Report& r)
{
    const auto& s = Session::state();
    // The session may have no company, in which case the heading is printed empty.
    r.object(QStringLiteral("meCom")).setText(s.company ? s.company->cname : QString());
    const bool cust = page == PageCust;
    r.object(QStringLiteral("meDate1")).setText(ShownMasked((cust ? dpCust1 : dpDate1)->maskedText()));
    r.object(QStringLiteral("meDate2")).setText(ShownMasked((cust ? dpCust2 : dpDate2)->maskedText()));
    // Only the customer page's template is asked for these two objects, the number and name of the
    // chosen customer.
    if (cust) {
        r.object(QStringLiteral("meReg")).setText(edEin->text());
        r.object(QStringLiteral("meCom2")).setText(edName->text());
    }
}

void MoneyListScreen::sbPrintClick()
{
    const int page = currentPage();
    // An empty listing is turned away here, before a report is started.
    if (model(page)->rowCount() == 0)
        Msg::show(QStringLiteral("인쇄할 자료가 없습니다."));
    else if (print(page))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
    // Otherwise the engine has said why (no template, no printer, the printer failed).
}
