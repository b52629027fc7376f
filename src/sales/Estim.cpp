#include "sales/Estim.h"
#include "data/Topics.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "master/CallerRegistry.h"
#include "master/FindDate.h"
#include "books/MoneySql.h"
#include "report/Report.h"
#include "sales/EstimAdd.h"
#include "sales/EstimEdit.h"
#include "sales/EstimStore.h"
#include "sales/SaleStatementList.h"
#include "shell/DbErrorMessage.h"
#include "shell/ScreenRegistry.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/WindowRegistry.h"
#include "ui/SafeConnect.h"

#include <QMdiSubWindow>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

QPointer<TfrmEstim> frmEstim;

namespace {

QSqlDatabase db()
{
    return frmDM1->main();
}

// The period as typed; a reversed one lists what the period put right lists.
void addPeriod(Query& q, const ListFilter& f, const char* joiner)
{
    const QString from = std::min(f.date1, f.date2), to = std::max(f.date1, f.date2);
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
    QStringList money;
    for (const char* c : {"es_supply", "es_tax", "es_discount", "es_total"})
        money << MoneySql::column(QLatin1String(c), QLatin1String(c));
    return QStringLiteral("select es_pk, es_date, cust_name, pd_name, es_memo, ") + money.join(QStringLiteral(", "))
           + QStringLiteral(" from Estim1");
}

ListGrid* customerGrid(const char* name, const QList<ListColumn>& columns, QWidget* parent)
{
    auto* g = named(new ListGrid(parent), name);
    auto* m = new ListModel(columns, g);
    g->setModel(m);
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].width <= 0)
            g->setColumnHidden(c, true);
        else
            g->setColumnWidth(c, columns[c].width);
    }
    return g;
}

}

TfrmEstim::TfrmEstim(QWidget* parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("frmEstim"));
    setWindowTitle(QStringLiteral("견적서"));
    setAttribute(Qt::WA_DeleteOnClose);

    sbAdd = addButton("sbAdd", QStringLiteral("입력"));
    sbEdit = addButton("sbEdit", QStringLiteral("수정"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    addOutputButtons(ListOutput::Print);
    addToolStretch();
    sbExit = addExitButton();
    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbEdit, &QPushButton::clicked, this, [this] { sbEditClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });

    // ---- 기간 조회
    ListPage date;
    date.caption = QStringLiteral("기간 조회");
    date.name = QStringLiteral("paDate");
    date.grid = QStringLiteral("stEstimDate");
    date.counter = QStringLiteral("laEstimDate");
    date.columns = estimateColumns(true);
    date.period = {QStringLiteral("dpDate1"), QStringLiteral("dpDate2"), false};
    date.queryButton = QStringLiteral("sbDate");
    date.runOnShow = false;
    date.sortable = true;
    date.query = [this](Query& q, const ListFilter& f) {
        q.add(selectEstimates());
        if (!m_all)
            addPeriod(q, f, " where");
        q.add(QStringLiteral(" order by es_date, es_pk"));
    };
    date.reportTemplate = QStringLiteral("EstimListDate.fr3");
    date.reportSource = QStringLiteral("usEstimList");
    date.fillReport = [this](Report& r) {
        const ListFilter f = filter(DatePage);
        r.setVariable(QStringLiteral("MeDate1"), f.date1);
        r.setVariable(QStringLiteral("MeDate2"), f.date2);
    };
    addPage(date);

    // ---- 거래처별 조회
    ListPage cust = date;
    cust.caption = QStringLiteral("거래처별 조회");
    cust.name = QStringLiteral("paCust");
    cust.grid = QStringLiteral("stEstimCust");
    cust.counter = QStringLiteral("laEstimCust");
    cust.columns = estimateColumns(false);
    cust.period = {QStringLiteral("dpCust1"), QStringLiteral("dpCust2"), false};
    cust.customer = {QStringLiteral("edCustPK"), QStringLiteral("lbCustName")};
    cust.queryButton = QStringLiteral("sbCust");
    cust.query = [](Query& q, const ListFilter& f) {
        q.add(selectEstimates());
        q.add(QStringLiteral(" where cust_pk = :cust_pk"));
        q.param(QStringLiteral("cust_pk"), f.customerKey);
        addPeriod(q, f, "   and");
        q.add(QStringLiteral(" order by es_date, es_pk"));
    };
    cust.reportTemplate = QStringLiteral("EstimListCust.fr3");
    cust.fillReport = [this](Report& r) {
        const ListFilter f = filter(CustPage);
        r.setVariable(QStringLiteral("MeDate1"), f.date1);
        r.setVariable(QStringLiteral("MeDate2"), f.date2);
        r.setVariable(QStringLiteral("MeCustName"), f.customerName);
    };
    addPage(cust);

    // ---- 검색조건 조회
    ListPage ref = date;
    ref.caption = QStringLiteral("검색조건 조회");
    ref.name = QStringLiteral("paRef");
    ref.grid = QStringLiteral("stEstimR");
    ref.counter = QStringLiteral("laEstimR");
    ref.period = {QStringLiteral("dpRef1"), QStringLiteral("dpRef2"), false};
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
    ref.fillReport = [this](Report& r) {
        const ListFilter f = filter(RefPage);
        r.setVariable(QStringLiteral("MeDate1"), f.date1);
        r.setVariable(QStringLiteral("MeDate2"), f.date2);
        r.setVariable(QStringLiteral("MeSearch"), f.searchCaption + QStringLiteral(" : ") + f.searchText);
    };
    addPage(ref);

    refreshOn({Topic::Estim});

    // ---- The period buttons and "전체"
    const auto periodButton = [this](int page, const char* name, const char* code) {
        auto* b = namedButton(this, name, QStringLiteral("기간"));
        b->setToolTip(QStringLiteral("미리 설정된 기간을 선택합니다."));
        auto* row = new QHBoxLayout;
        row->addWidget(b);
        row->addStretch();
        pageLayout(page)->insertLayout(1, row);
        onSignal(b, &QPushButton::clicked, this, [this, b, code] { openFindDate(this, b, QString::fromLatin1(code)); });
        return std::pair{b, row};
    };
    QHBoxLayout* dateRow = nullptr;
    std::tie(sbSelDate1, dateRow) = periodButton(DatePage, "sbSelDate1", "ES1");
    sbSelDate2 = periodButton(CustPage, "sbSelDate2", "ES2").first;
    sbSelDate3 = periodButton(RefPage, "sbSelDate3", "ES3").first;
    sbDateAll = namedButton(this, "sbDateAll", QStringLiteral("전체"));
    sbDateAll->setToolTip(QStringLiteral("작성일자가 잘못 입력된 자료를 포함해 \r\n전체 자료를 조회합니다. "));
    dateRow->insertWidget(1, sbDateAll);
    onSignal(sbDateAll, &QPushButton::clicked, this, [this] { ShowEstDateAll(); });
    // "조회" lists the period again, whatever "전체" listed before.
    if (auto* sbDate = findChild<QPushButton*>(QStringLiteral("sbDate")))
        connect(sbDate, &QPushButton::pressed, this, [this] { m_all = false; });

    // ---- The customers of the customer tab
    apCust = named(new QTabWidget, "apCust");
    const auto tab = [this](const char* page, const QString& caption, ListGrid* grid, QLabel*& label) {
        auto* w = named(new QWidget, page);
        auto* l = new QVBoxLayout(w);
        l->addWidget(grid, 1);
        label = named(new QLabel(w), (QByteArray("la") + grid->objectName().mid(2).toLatin1()).constData());
        l->addWidget(label);
        apCust->addTab(w, caption);
        return l;
    };
    const ListColumn key = ListColumn::hidden(QStringLiteral("cust_pk"), QStringLiteral("Cust_PK"));
    stCustC = customerGrid("stCustC",
                           {key, ListColumn::text(QStringLiteral("회사명"), 110, QStringLiteral("cust_name")),
                            ListColumn::text(QStringLiteral("사업자번호"), 70, QStringLiteral("cust_ein")),
                            ListColumn::text(QStringLiteral("대표자"), 80, QStringLiteral("cust_ceo"))},
                           this);
    stCustP = customerGrid("stCustP",
                           {key, ListColumn::text(QStringLiteral("성명"), 100, QStringLiteral("cust_name")),
                            ListColumn::text(QStringLiteral("대표자"), 120, QStringLiteral("cust_ceo"))},
                           this);
    stCustR = customerGrid("stCustR",
                           {key, ListColumn::text(QStringLiteral("회사명"), 90, QStringLiteral("cust_name")),
                            ListColumn::text(QStringLiteral("사업자번호"), 80, QStringLiteral("cust_ein")),
                            ListColumn::text(QStringLiteral("대표자"), 56, QStringLiteral("cust_ceo"))},
                           this);
    tab("paCom", QStringLiteral("회사"), stCustC, laCustC);
    tab("paPer", QStringLiteral("개인"), stCustP, laCustP);
    QVBoxLayout* search = tab("paR", QStringLiteral("검색"), stCustR, laCustR);
    auto* searchRow = new QHBoxLayout;
    coR = named(new QComboBox, "coR");
    coR->addItems({QStringLiteral("회사명"), QStringLiteral("사업자번호"), QStringLiteral("대표자명"),
                   QStringLiteral("주민번호"), QStringLiteral("전화번호"), QStringLiteral("메모")});
    edR = named(new QLineEdit, "edR");
    sbR = namedButton(this, "sbR", QStringLiteral("검색"));
    searchRow->addWidget(coR);
    searchRow->addWidget(edR, 1);
    searchRow->addWidget(sbR);
    search->insertLayout(0, searchRow);
    besideGrid(CustPage)->insertWidget(0, apCust);
    onSignal(sbR, &QPushButton::clicked, this, [this] { sbRClick(); });
    onSignal(edR, &QLineEdit::returnPressed, this, [this] { sbRClick(); });
    for (auto [grid, label] : {std::pair{stCustC, &laCustC}, {stCustP, &laCustP}, {stCustR, &laCustR}}) {
        ListGrid* g = grid;
        QLabel** l = label;
        onSignal(g, &QAbstractItemView::clicked, this,
                 [this, g, l](const QModelIndex& i) { customerChosen(g, *l, i.row()); });
    }

    CallerRegistry::add(QStringLiteral("frmEstim"), this);
}

void TfrmEstim::FormShow()
{
    // Room for every column in the screen's font.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        WindowRegistry::centreChild(this, std::max(sub->width(), 1000), std::max(sub->height(), 600));
    ListScreen::FormShow();
    for (ListGrid* g : {stCustC, stCustP, stCustR})
        g->fitColumnsToFont();
    ShowCust();
    setCurrentPage(DatePage);
    if (auto* to = findChild<QWidget*>(QStringLiteral("dpDate2")))
        to->setFocus();
}

// ---------------------------------------------------------------------------
// Customers

void TfrmEstim::fillCustomers(ListGrid* grid, QLabel* label, Query& q)
{
    auto* m = grid->listModel();
    m->load(q);
    const int n = m->rowCount();
    if (n > 0) {
        grid->setCurrentRow(0);
        label->setText(QStringLiteral("1 / %1").arg(n));
    } else {
        label->clear();
    }
}

void TfrmEstim::ShowCust()
{
    for (auto [grid, label, kind] : {std::tuple{stCustC, laCustC, "C"}, {stCustP, laCustP, "P"}}) {
        Query q(db());
        SaleStatementList::customers(q, QString::fromLatin1(kind));
        q.open();
        fillCustomers(grid, label, q);
    }
}

void TfrmEstim::sbRClick()
{
    if (edR->text().isEmpty()) {
        Msg::show(QStringLiteral("검색할 [") + coR->currentText() + QStringLiteral("]의 일부를 입력하십시오."));
        edR->setFocus();
        return;
    }
    static const char* columns[] = {"cust_name", "cust_ein", "cust_ceo", "cust_ssn", "cust_pn", "cust_memo"};
    ListFilter f;
    f.searchColumn = QLatin1String(columns[std::clamp(coR->currentIndex(), 0, 5)]);
    f.searchText = edR->text();
    Query q(db());
    q.add(QStringLiteral("select cust_pk, cust_name, cust_ein, cust_ceo from cust"));
    q.add(QStringLiteral(" where") + f.searchCondition());
    q.add(QStringLiteral(" order by cust_name"));
    f.bindSearch(q);
    q.open();
    fillCustomers(stCustR, laCustR, q);
}

void TfrmEstim::customerChosen(ListGrid* grid, QLabel* label, int row)
{
    const ListModel* m = grid->listModel();
    if (row < 0 || row >= m->rowCount())
        return;
    label->setText(QStringLiteral("%1 / %2").arg(row + 1).arg(m->rowCount()));
    QString name = m->value(row, QStringLiteral("cust_name")).toString();
    if (grid == stCustR && name.isEmpty())
        name = m->value(row, QStringLiteral("cust_ceo")).toString();
    setCustomer(CustPage, m->value(row, QStringLiteral("cust_pk")).toString(), name);
    run(CustPage);
}

// ---------------------------------------------------------------------------
// Estimates

void TfrmEstim::ShowEstDateAll()
{
    m_all = true;
    setCurrentPage(DatePage);
    run(DatePage);
}

void TfrmEstim::setPeriod(TargetFields pair, const QString& from, const QString& to)
{
    const char* names[2] = {"dpDate1", "dpDate2"};
    if (pair == TargetFields::PeriodCust)
        names[0] = "dpCust1", names[1] = "dpCust2";
    else if (pair == TargetFields::PeriodRef)
        names[0] = "dpRef1", names[1] = "dpRef2";
    if (auto* a = findChild<MaskEdit*>(QLatin1String(names[0])))
        a->setMaskedText(from);
    if (auto* b = findChild<MaskEdit*>(QLatin1String(names[1])))
        b->setMaskedText(to);
}

QString TfrmEstim::selectedKey() const
{
    const int page = currentPage();
    const int row = currentRow(page);
    return row < 0 ? QString() : model(page)->value(row, QStringLiteral("es_pk")).toString();
}

void TfrmEstim::sbAddClick()
{
    openFromList(frmEstimAdd, [] { return new TfrmEstimAdd; });
}

void TfrmEstim::sbEditClick()
{
    const QString key = selectedKey();
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 수정할 자료를 선택하십시오."));
        return;
    }
    TfrmEstimEdit* f = openFromList(frmEstimEdit, [] { return new TfrmEstimEdit; });
    f->edPK->setText(key);
}

void TfrmEstim::openRow(int, int)
{
    if (selectedKey().isEmpty()) {
        Msg::show(QStringLiteral("먼저 조회할 자료를 선택하십시오."));
        return;
    }
    sbEditClick();
}

void TfrmEstim::sbDelClick()
{
    const QString key = selectedKey();
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 삭제할 자료를 선택하십시오."));
        return;
    }
    const auto e = EstimStore::load(db(), key);
    if (!e) {
        Msg::show(QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
        return;
    }
    const QString text = QStringLiteral("회   사   명 : ") + e->custName + QStringLiteral("\r작 성 일 자 : ") + e->date
                         + QStringLiteral("\r상   품   명 : ") + (e->lines.empty() ? QString() : e->lines.front().name)
                         + QStringLiteral("\r합 계 금 액 : ") + FormatAmountText(e->total)
                         + QStringLiteral("원\r\r삭제하시겠습니까?");
    if (!Msg::askYesNo(text, Msg::Kind::Warning))
        return;
    try {
        EstimStore::remove(db(), key);
    } catch (const DbError& err) {
        showDbError(EstimStore::removeFailedMessage(), err);
    }
}

void TfrmEstim::sbPrintClick()
{
    const int page = currentPage();
    if (model(page)->rowCount() == 0 || model(page)->value(0, QStringLiteral("es_pk")).toString().isEmpty())
        return;
    if (print(page))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
    else
        Msg::show(QStringLiteral("인쇄를 완료하지 못했습니다."));
}

// ---------------------------------------------------------------------------

void registerEstimScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("frmEstim"), [] { return new TfrmEstim; }, &frmEstim);
    ScreenRegistry::registerScreen(QStringLiteral("frmEstimAdd"), [] { return new TfrmEstimAdd; }, &frmEstimAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmEstimEdit"), [] { return new TfrmEstimEdit; }, &frmEstimEdit);
}
