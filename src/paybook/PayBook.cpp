/*
 * Lists stored pay slips on two pages, one by a range of months and one by months and a chosen
 * employee, and starts adding, changing, deleting and printing them. The constructor describes
 * both pages to ListScreen and hands it query callbacks that read the month boxes and the hidden
 * employee key each time they run. Choosing an employee fills those hidden boxes first and then
 * reruns the employee page. Editing and deleting take their key from the hidden first column of
 * the page in front, and both printouts go through fillReport.
 */
#include "paybook/PayBook.h"
#include "core/ShownText.h"
#include "core/AmountText.h"
#include "shell/SessionPc.h"
#include "ui/WindowRegistry.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "paybook/PayBookAdd.h"
#include "paybook/PayBookEdit.h"
#include "paybook/PaySlipList.h"
#include "paybook/PaySlipStore.h"
#include "data/Topics.h"
#include "report/Report.h"
#include "shell/DbErrorMessage.h"
#include "shell/SessionState.h"
#include "ui/FieldChain.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// A QPointer turns null by itself when the window is destroyed, so it must be tested before use.
QPointer<TfrmPayBook> frmPayBook;

namespace {

// The search fields of the employee search, in the chooser's order.
const QList<ListPage::SearchField> kEmpFields{
    {QStringLiteral("사번"), QStringLiteral("emp_code")},      {QStringLiteral("성명"), QStringLiteral("emp_name")},
    {QStringLiteral("주민번호"), QStringLiteral("emp_ssn")},   {QStringLiteral("외국인번호"), QStringLiteral("emp_aliennum")},
    {QStringLiteral("휴대전화"), QStringLiteral("emp_hp")},    {QStringLiteral("메모"), QStringLiteral("emp_memo")}};

// The box is read-only, so its text changes through the arrows or code and not by typing. Its
// width leaves room for one digit more than it holds: a year box of 4 digits is as wide as "00000"
// plus 14 pixels.
QLineEdit* periodBox(QWidget* parent, const char* name, int digits)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    e->setMaxLength(digits);
    e->setAlignment(Qt::AlignCenter);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(digits + 1, QLatin1Char('0'))) + 14);
    return e;
}

// The number is the column's place among the visible columns of its own page, so one field can
// have two report names: pb_final is Me7 on the period page and Me5 on the employee page. Moving a
// column means renumbering it.
ListColumn me(ListColumn c, int n)
{
    return c.reportAs(QStringLiteral("Me%1").arg(n));
}

// An empty list gives an empty label instead of a zero count. The first argument is not used.
QString counted(int, int n)
{
    return n > 0 ? QStringLiteral("%1 건").arg(FormatCount(n)) : QString();
}

}

TfrmPayBook::TfrmPayBook(QWidget* parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("frmPayBook"));
    setWindowTitle(QStringLiteral("급여명세서"));
    resize(1000, 600);

    sbAdd = addButton("sbAdd", QStringLiteral("입력"));
    sbEdit = addButton("sbEdit", QStringLiteral("수정"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    addToolStretch();
    addOutputButtons(ListOutput::Print);
    // The print button is made by addOutputButtons, so it can be looked up by name only after that
    // call.
    sbPrint = findChild<QPushButton*>(QStringLiteral("sbPrint"));
    sbExit = addButton("sbExit", QStringLiteral("종료"));

    const auto ym = [](const QLineEdit* y, const QLineEdit* m) { return PaySlipList::yearMonth(y->text(), m->text()); };

    ListPage date;
    date.caption = QStringLiteral("기간 조회");
    date.name = QStringLiteral("paDate");
    date.grid = QStringLiteral("stPBDate");
    date.counter = QStringLiteral("laPBDate");
    date.counterText = counted;
    // pb_pk has to stay the first column on both pages, because selectedKey() reads the slip's key
    // from column 0.
    date.columns = {ListColumn::hidden(QStringLiteral("pb_pk"), QStringLiteral("PB_PK")),
                    me(ListColumn::text(QStringLiteral("귀속연월"), 100, QStringLiteral("pb_ym")), 1),
                    me(ListColumn::text(QStringLiteral("지급일"), 100, QStringLiteral("pb_date")), 2),
                    me(ListColumn::text(QStringLiteral("사원번호"), 120, QStringLiteral("emp_code")), 3),
                    me(ListColumn::text(QStringLiteral("성명"), 120, QStringLiteral("emp_name")), 4),
                    me(ListColumn::money(QStringLiteral("지급총액"), 120, QStringLiteral("pb_paysum")), 5),
                    me(ListColumn::money(QStringLiteral("공제총액"), 120, QStringLiteral("pb_cutsum")), 6),
                    me(ListColumn::money(QStringLiteral("차인지급액"), 117, QStringLiteral("pb_final")), 7)};
    date.queryButton = QStringLiteral("sbDate");
    date.runOnShow = false;
    date.sortable = true;
    // The month boxes do not exist yet at this point. The callback captures the window and reads
    // the box pointers when the query runs, so it must not run before periodRow has filled them.
    date.query = [this, ym](Query& q, const ListFilter&) {
        PaySlipList::slips(q, ym(edPayYear1, edPayMonth1), ym(edPayYear2, edPayMonth2));
    };
    date.reportTemplate = QStringLiteral("PayBookListDate.fr3");
    date.fillReport = [this](Report& r) { fillReport(PageDate, r); };
    date.output.emptyRow = true;

    // The copy takes over what is not set again below: the counter text, runOnShow, sortable and
    // the output settings. A setting meant for both pages therefore belongs above this line, and
    // one meant for the period page alone has to be undone here.
    ListPage emp = date;
    emp.caption = QStringLiteral("사원별 조회");
    emp.name = QStringLiteral("paEmp");
    emp.grid = QStringLiteral("stPBEmp");
    emp.counter = QStringLiteral("laPBEmp");
    emp.columns = {ListColumn::hidden(QStringLiteral("pb_pk"), QStringLiteral("PB_PK")),
                   me(ListColumn::text(QStringLiteral("귀속연월"), 100, QStringLiteral("pb_ym")), 1),
                   me(ListColumn::text(QStringLiteral("지급일"), 100, QStringLiteral("pb_date")), 2),
                   me(ListColumn::money(QStringLiteral("지급총액"), 110, QStringLiteral("pb_paysum")), 3),
                   me(ListColumn::money(QStringLiteral("공제총액"), 110, QStringLiteral("pb_cutsum")), 4),
                   me(ListColumn::money(QStringLiteral("차인지급액"), 110, QStringLiteral("pb_final")), 5)};
    emp.queryButton = QStringLiteral("sbEmp");
    emp.query = [this, ym](Query& q, const ListFilter&) {
        // The key is passed by address and lives only for this call. It is passed even when no
        // employee has been chosen yet and the box is empty; the period page's query leaves the
        // argument out.
        const QString key = edEmpPK->text();
        PaySlipList::slips(q, ym(edPayYearEmp1, edPayMonthEmp1), ym(edPayYearEmp2, edPayMonthEmp2), &key);
    };
    emp.reportTemplate = QStringLiteral("PayBookListEmp.fr3");
    emp.fillReport = [this](Report& r) { fillReport(PageEmp, r); };

    // The pages must be added in the order of the Page enum, since its values serve as page and
    // tab indexes: PageDate is 0 and PageEmp is 1.
    addPage(date);
    // The search goes by type alone, so it has to come before apEmp, a second QTabWidget inside
    // the employee page, is created.
    apList = findChild<QTabWidget*>();
    apList->setObjectName(QStringLiteral("apList"));
    addPage(emp);
    refreshOn({Topic::PayBook1});

    stPBDate = grid(PageDate);
    stPBEmp = grid(PageEmp);
    laPBDate = counterLabel(PageDate);
    laPBEmp = counterLabel(PageEmp);
    sbDate = findChild<QPushButton*>(QStringLiteral("sbDate"));
    sbEmp = findChild<QPushButton*>(QStringLiteral("sbEmp"));

    // The month boxes with their arrows, before each page's "조회".
    QWidget* datePage = apList->widget(PageDate);
    QWidget* empPage = apList->widget(PageEmp);
    // Puts the month range at the front of a page's filter row and stores the new boxes and arrows
    // through the given member addresses. It returns the next free position, so that the caller
    // can go on inserting before the widgets already in the row.
    const auto periodRow = [this](QWidget* page, QHBoxLayout* row, const char* names[4], const char* arrows[4],
                                  QLineEdit** boxes[4], ArrowPair** pairs[4]) {
        // One label, four groups of box, arrows and unit, and the dash after the second group make
        // 14 inserts. The employee page therefore continues at position 14.
        int at = 0;
        row->insertWidget(at++, new QLabel(QStringLiteral("귀속연월"), page));
        const QString after[4] = {QStringLiteral("년"), QStringLiteral("월"), QStringLiteral("년"), QStringLiteral("월")};
        for (int i = 0; i < 4; ++i) {
            // Even places are years and odd ones months: 0 and 1 are the start of the range, 2 and
            // 3 its end.
            const bool year = i % 2 == 0;
            *boxes[i] = periodBox(page, names[i], year ? 4 : 2);
            *pairs[i] = named(new ArrowPair(page), arrows[i]);
            QLineEdit* box = *boxes[i];
            // The box and the year flag are captured by value, because the loop variables and the
            // arrays are gone by the time an arrow is pressed. The year step is given the bounds
            // 2010 and 2030, the month step none.
            onSignal(*pairs[i], &ArrowPair::stepped, this, [box, year](int d) {
                box->setText(year ? PaySlipList::stepYear(box->text(), d, 2010, 2030, Session::today())
                                  : PaySlipList::stepMonth(box->text(), d, Session::today()));
            });
            row->insertWidget(at++, box);
            row->insertWidget(at++, *pairs[i]);
            row->insertWidget(at++, new QLabel(after[i], page));
            if (i == 1)
                row->insertWidget(at++, new QLabel(QStringLiteral("-"), page));
        }
        return at;
    };
    {
        const char* names[4] = {"edPayYear1", "edPayMonth1", "edPayYear2", "edPayMonth2"};
        const char* arrows[4] = {"sbYear", "sbMonth", "UpDown1", "UpDown2"};
        QLineEdit** boxes[4] = {&edPayYear1, &edPayMonth1, &edPayYear2, &edPayMonth2};
        ArrowPair** pairs[4] = {&sbYear, &sbMonth, &UpDown1, &UpDown2};
        periodRow(datePage, filterRow(PageDate), names, arrows, boxes, pairs);
    }
    {
        const char* names[4] = {"edPayYearEmp1", "edPayMonthEmp1", "edPayYearEmp2", "edPayMonthEmp2"};
        const char* arrows[4] = {"UpDown3", "UpDown4", "UpDown5", "UpDown6"};
        QLineEdit** boxes[4] = {&edPayYearEmp1, &edPayMonthEmp1, &edPayYearEmp2, &edPayMonthEmp2};
        ArrowPair** pairs[4] = {&UpDown3, &UpDown4, &UpDown5, &UpDown6};
        QHBoxLayout* row = filterRow(PageEmp);
        int at = periodRow(empPage, row, names, arrows, boxes, pairs);
        row->insertSpacing(at++, 16);
        row->insertWidget(at++, new QLabel(QStringLiteral("성명"), empPage));
        edName = named(new QLineEdit(empPage), "edName");
        edName->setReadOnly(true);
        edName->setFixedWidth(edName->fontMetrics().horizontalAdvance(QStringLiteral("남궁민수민수")) + 16);
        row->insertWidget(at++, edName);
        // These two boxes hold the chosen employee for code only: edEmpPK the key that the query
        // reads, edCName the employee code (emp_code) for the printout. They are in no layout, so
        // without hide() they would show up loose on the page.
        edEmpPK = named(new QLineEdit(empPage), "edEmpPK");
        edCName = named(new QLineEdit(empPage), "edCName");
        edEmpPK->hide();
        edCName->hide();
    }

    // The employees beside the employee page's slips: all of them, and a search.
    apEmp = named(new QTabWidget(empPage), "apEmp");
    auto* paCom = named(new QWidget(apEmp), "paCom");
    auto* paRef = named(new QWidget(apEmp), "paRef");
    apEmp->addTab(paCom, QStringLiteral("사원"));
    apEmp->addTab(paRef, QStringLiteral("검색"));
    const QList<ListColumn> empColumns{ListColumn::hidden(QStringLiteral("emp_pk")),
                                       ListColumn::text(QStringLiteral("사번"), 110, QStringLiteral("emp_code")),
                                       ListColumn::text(QStringLiteral("성명"), 107, QStringLiteral("emp_name"))};
    // Builds one employee list with its counter label, the same way for both tabs. It borrows
    // empColumns by reference, so it can be called only while the constructor runs. The slots keep
    // g by value, and so each grid passes itself to chooseEmployee, which picks the matching label
    // by it.
    const auto empGrid = [this, &empColumns](QWidget* page, const char* name, const char* label, QLabel** counter) {
        auto* g = named(new ListGrid(page), name);
        auto* m = new ListModel(empColumns, g);
        g->setModel(m);
        g->setColumnHidden(0, true);
        g->setColumnWidth(1, 110);
        g->setColumnWidth(2, 107);
        g->fitColumnsToFont();
        *counter = named(new QLabel(page), label);
        (*counter)->setAlignment(Qt::AlignRight);
        onSignal(g, &QAbstractItemView::clicked, this, [this, g](const QModelIndex& i) { chooseEmployee(g, i.row()); });
        onSignal(g, &ListGrid::opened, this, [this, g](int row) { chooseEmployee(g, row); });
        return g;
    };
    auto* comLayout = new QVBoxLayout(paCom);
    stEmp = empGrid(paCom, "stEmp", "laEmp", &laEmp);
    comLayout->addWidget(stEmp, 1);
    comLayout->addWidget(laEmp);
    auto* refLayout = new QVBoxLayout(paRef);
    auto* refRow = new QHBoxLayout;
    coRef = named(new QComboBox(paRef), "coRef");
    // Each caption carries its database column as item data, which sbRefClick passes on as the
    // column to search.
    for (const auto& f : kEmpFields)
        coRef->addItem(f.caption, f.column);
    coRef->setCurrentIndex(1);   // "성명"
    edRef = named(new QLineEdit(paRef), "edRef");
    sbRef = namedButton(paRef, "sbRef", QStringLiteral("검색"));
    refRow->addWidget(coRef);
    refRow->addWidget(edRef, 1);
    refRow->addWidget(sbRef);
    refLayout->addLayout(refRow);
    stEmpR = empGrid(paRef, "stEmpR", "laEmpR", &laEmpR);
    refLayout->addWidget(stEmpR, 1);
    refLayout->addWidget(laEmpR);
    coRef->setFixedWidth(coRef->fontMetrics().horizontalAdvance(QStringLiteral("외국인번호")) + 40);
    edRef->setMinimumWidth(edRef->fontMetrics().horizontalAdvance(QStringLiteral("000000-0000")) + 12);
    // Wide enough for the wider of the two tabs, either the list's visible columns or the search
    // row. It reads the fixed width of coRef and the minimum width of edRef, so both must be set
    // before.
    apEmp->setFixedWidth(std::max(stEmp->columnWidth(1) + stEmp->columnWidth(2),
                                  coRef->width() + edRef->minimumWidth() + sbRef->sizeHint().width() + 12)
                         + 48);
    besideGrid(PageEmp)->insertWidget(0, apEmp);
    onSignal(sbRef, &QPushButton::clicked, this, [this] { sbRefClick(); });
    onSignal(edRef, &QLineEdit::returnPressed, this, [this] { sbRefClick(); });
    onSignal(edName, &QLineEdit::returnPressed, this, [this] { sbRefClick(); });

    // The employee page starts from the period page's months.
    onSignal(apList, &QTabWidget::currentChanged, this, [this](int page) {
        // The months are copied in this direction only. Months changed on the employee page are
        // overwritten the next time the page is opened, and going back to the period page changes
        // nothing there.
        if (page != PageEmp)
            return;
        edPayYearEmp1->setText(edPayYear1->text());
        edPayMonthEmp1->setText(edPayMonth1->text());
        edPayYearEmp2->setText(edPayYear2->text());
        edPayMonthEmp2->setText(edPayMonth2->text());
    });

    auto* chain = new FieldChain(this);
    chain->chain({edPayYear1, edPayMonth1, edPayYear2, edPayMonth2, sbDate});
    chain->setPrev(edPayYear1, nullptr);
    chain->chain({edPayYearEmp1, edPayMonthEmp1, edPayYearEmp2, edPayMonthEmp2, sbEmp});
    chain->setPrev(edPayYearEmp1, nullptr);

    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbEdit, &QPushButton::clicked, this, [this] { sbEditClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
}

void TfrmPayBook::FormShow()
{
    // Both ends of both ranges start at the current month. "MM" keeps the leading zero, so March
    // gives "03" and fits the two-digit box.
    const QDate today = Session::today();
    const QString year = today.toString(QStringLiteral("yyyy")), month = today.toString(QStringLiteral("MM"));
    for (QLineEdit* y : {edPayYear1, edPayYear2, edPayYearEmp1, edPayYearEmp2})
        y->setText(year);
    for (QLineEdit* m : {edPayMonth1, edPayMonth2, edPayMonthEmp1, edPayMonthEmp2})
        m->setText(month);
    // Wide enough for every column of the slips and, on the employee page, the employees beside them.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Adds up the widths of the visible columns; the hidden key column counts as 0.
        const auto columns = [](const ListGrid* g) {
            int width = 0;
            for (int c = 0; c < g->model()->columnCount(); ++c)
                width += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
            return width;
        };
        // With the widths given in the constructor the period page needs
        // 100+100+120+120+120+120+117 = 797 pixels, and 877 with the margin of 80 below. The
        // employee page also counts the panel and a gap of 12. The window is only ever enlarged
        // here, never made smaller than it is, and without an MDI parent its size stays as set.
        const int width = std::max(columns(stPBDate), apEmp->width() + 12 + columns(stPBEmp));
        WindowRegistry::centreChild(this, std::max(sub->width(), width + 80), std::max(sub->height(), 600));
    }
    // The base class runs once the months are filled in, as the page queries read them. The focus
    // is set last, because changing the page can move it.
    ListScreen::FormShow();
    ShowEmp();
    setCurrentPage(PageDate);
    edPayYear1->setFocus();
}

// Takes a query that is prepared but not yet opened, and loads it into the grid and its label.
// With 25 employees the label reads "1 / 25"; with none there is no current row and the label is
// empty. Marking the first row does not choose that employee: edEmpPK is left alone, so the slips
// stay those of the last one chosen.
void TfrmPayBook::showEmployees(ListGrid* g, QLabel* label, Query& q)
{
    q.open();
    g->listModel()->load(q);
    const int n = g->listModel()->rowCount();
    g->setCurrentRow(n > 0 ? 0 : -1);
    label->setText(n > 0 ? QStringLiteral("1 / %1").arg(n) : QString());
}

void TfrmPayBook::ShowEmp()
{
    Query q(frmDM1->main());
    PaySlipList::employees(q);
    showEmployees(stEmp, laEmp, q);
}

void TfrmPayBook::sbRefClick()
{
    const QString text = edRef->text();
    if (text.isEmpty()) {
        Msg::show(QStringLiteral("검색할 [") + coRef->currentText() + QStringLiteral("]의 일부를 입력하십시오."));
        edRef->setFocus();
        return;
    }
    // The column comes from the chooser's fixed list, never from what was typed.
    Query q(frmDM1->main());
    PaySlipList::findEmployees(q, coRef->currentData().toString(), text);
    // The hits go to the search tab's own grid, and the full list in stEmp stays as it was.
    showEmployees(stEmpR, laEmpR, q);
}

void TfrmPayBook::chooseEmployee(ListGrid* g, int row)
{
    const ListModel* m = g->listModel();
    // An index that is not valid has row -1, and the last row may be past the end after a reload;
    // both are ignored.
    if (row < 0 || row >= m->rowCount())
        return;
    (g == stEmp ? laEmp : laEmpR)->setText(QStringLiteral("%1 / %2").arg(FormatCount(row + 1), FormatCount(m->rowCount())));
    // The column numbers follow empColumns: key, code, name. All three boxes must be filled before
    // rerun(), because the page's query takes the employee from edEmpPK.
    edEmpPK->setText(m->text(row, 0));
    edCName->setText(m->text(row, 1));
    edName->setText(m->text(row, 2));
    rerun(PageEmp);
}

void TfrmPayBook::refresh()
{
    // Only the page in front is searched again; the other keeps its rows until it is next queried.
    rerun(currentPage(), true);
}

QString TfrmPayBook::selectedKey() const
{
    const int page = currentPage();
    const int row = currentRow(page);
    // An empty string stands for no selection, and callers test for that before they use the key.
    return row < 0 ? QString() : model(page)->text(row, 0);
}

void TfrmPayBook::sbAddClick()
{
    openFromList(frmPayBookAdd, [] { return new TfrmPayBookAdd; });
}

void TfrmPayBook::sbEditClick()
{
    const QString key = selectedKey();
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 수정할 자료를 선택하십시오."));
        return;
    }
    // The edit window learns which slip to show from the key written into its edPK box.
    openFromList(frmPayBookEdit, [] { return new TfrmPayBookEdit; })->edPK->setText(key);
}

// The arguments are ignored: sbEditClick works on the current row of the page in front, so the
// opened row has to be the current one.
void TfrmPayBook::openRow(int, int)
{
    sbEditClick();
}

void TfrmPayBook::sbDelClick()
{
    const QString key = selectedKey();
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 삭제할 자료를 선택하십시오."));
        return;
    }
    try {
        // Gone since it was listed (another PC): said before anyone is asked to delete it.
        const QByteArray shown = PaySlipStore::version(frmDM1->main(), key);
        if (shown.isEmpty()) {
            Msg::show(QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
            return;
        }
        if (!Msg::askYesNo(QStringLiteral("선택한 자료가 삭제됩니다.\r\r정말로 삭제하시겠습니까?"), Msg::Kind::Information))
            return;
        // What is removed is what stood there when the user was asked.
        const auto done = PaySlipStore::remove(frmDM1->main(), key, shown);
        // Saved is the outcome for a successful removal too. Changed has its own message and every
        // other outcome is told as not found. These returns skip the rerun, so the list stays as
        // it was.
        if (done != PaySlipStore::Outcome::Saved) {
            Msg::show(done == PaySlipStore::Outcome::Changed ? PaySlipStore::removeChangedMessage()
                                                             : QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
            return;
        }
    } catch (const DbError& e) {
        // There is no return after a database error: the list is read again below, so that it
        // shows what is stored now.
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오."), e);
    }
    rerun(currentPage(), true);
}

// Serves both templates. meReg and meCom2 are set for the employee page alone, with the employee's
// code and name.
void TfrmPayBook::fillReport(int page, Report& r) const
{
    const bool emp = page == PageEmp;
    const SessionState& s = Session::state();
    // With no company in the session the heading stays empty.
    r.object(QStringLiteral("meCom")).setText(s.company ? s.company->cname : QString());
    const auto month = [](const QLineEdit* y, const QLineEdit* m) {
        // The year "2024" and the month "03" give "2024 년 03 월 ".
        return y->text() + QStringLiteral(" 년 ") + m->text() + QStringLiteral(" 월 ");
    };
    r.object(QStringLiteral("meDate1")).setText(emp ? month(edPayYearEmp1, edPayMonthEmp1) : month(edPayYear1, edPayMonth1));
    r.object(QStringLiteral("meDate2")).setText(emp ? month(edPayYearEmp2, edPayMonthEmp2) : month(edPayYear2, edPayMonth2));
    if (emp) {
        r.object(QStringLiteral("meReg")).setText(edCName->text());
        r.object(QStringLiteral("meCom2")).setText(edName->text());
    }
}
