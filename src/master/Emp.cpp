/*
 * Lists the employees on two pages, one with everybody and one with search results, beside a
 * read-only panel with the chosen employee's details. The constructor describes both pages to
 * ListScreen and builds the panel; a chosen row then goes through rowChosen to showRow, which
 * fills the panel. The hidden box edPK is the state the rest depends on: showRow sets it,
 * clearDetail empties it, and the edit and delete buttons act on the employee it names, not on the
 * grid's selection. Adding, changing and departments have their own windows, which are closed
 * together with this one.
 */
#include "core/AmountText.h"
#include "core/ShownText.h"
#include "master/Emp.h"
#include "core/RegNo.h"
#include "data/Topics.h"

#include "master/EmpAdd.h"
#include "master/EmpEdit.h"
#include "master/EmpOrg.h"
#include "master/EmpStore.h"
#include "shell/DbErrorMessage.h"

#include "data/Lookups.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

QPointer<TfrmEmp> frmEmp;

namespace {
// Positions in the list's columns, in the same order as all.columns in the constructor. showRow
// reads cells by these numbers, so a column added or moved in one place must be added or moved in
// the other.
enum Col {
    ColPk, ColCode, ColName, ColDate1, ColLocal, ColRegNo, ColCountry, ColPassport, ColStay, ColPn, ColHp, ColMail,
    ColAn1, ColAn2, ColAn3, ColZip, ColAddr, ColMemo, ColDate2
};

// The number shown is the one of the employee's kind.
const char* const kSelect = "select e.*, case when e.emp_local = 'F' then e.emp_aliennum else e.emp_ssn end as emp_regno "
                            " from emp e ";

// The wider of heading and sample text, plus 24 pixels: a heading of 40 and a sample of 70 give
// 94. It is measured in the widget's font, so the columns grow with it.
int widthFor(const QWidget* w, const QString& heading, const char* sample)
{
    const QFontMetrics fm = w->fontMetrics();
    return std::max(fm.horizontalAdvance(heading), fm.horizontalAdvance(QString::fromUtf8(sample))) + 24;
}
}

// The order of the steps matters: the pages are added before their grids and counters are fetched,
// and the tabs are moved beside the panel only once both exist.
TfrmEmp::TfrmEmp(QWidget* parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("frmEmp"));
    setWindowTitle(QStringLiteral("사원정보"));
    resize(987, 450);

    sbAdd = addButton("sbAdd", QStringLiteral("추가"));
    sbEdit = addButton("sbEdit", QStringLiteral("수정"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    sbCustOrg = addButton("sbCustOrg", QStringLiteral("소속설정"));
    addToolStretch();
    sbExit = addExitButton();

    ListPage all;
    all.caption = QStringLiteral("사원");
    all.name = QStringLiteral("paCom");
    all.grid = QStringLiteral("stEmp");
    all.counter = QStringLiteral("laEmp");
    const auto text = [](const char* heading, int width, const char* field) {
        return ListColumn::text(QString::fromUtf8(heading), width, QLatin1String(field));
    };
    const auto hidden = [](const char* field, const char* heading) {
        return ListColumn::hidden(QLatin1String(field), QString::fromUtf8(heading));
    };
    // The hidden columns are not shown in the grid but feed the detail panel, so choosing a row
    // needs no second query on emp. The order must stay that of Col.
    all.columns = {
        hidden("emp_pk", "PK"),
        text("사번", widthFor(this, QStringLiteral("사번"), "20240001"), "emp_code"),
        text("성명", widthFor(this, QStringLiteral("성명"), "NGUYEN Van An"), "emp_name"),
        ListColumn::date(QStringLiteral("입사일"), widthFor(this, QStringLiteral("입사일"), "0000-00-00"),
                         QStringLiteral("emp_date1")),
        text("내/외국인", widthFor(this, QStringLiteral("내/외국인"), "L"), "emp_local").aligned(Qt::AlignCenter),
        // Lists and printouts show the number masked; the change screen shows it whole.
        text("등록번호", widthFor(this, QStringLiteral("등록번호"), "000000-0000000"), "emp_regno")
            .mapped([](const QVariant& v) { return RegNo::masked(v.toString()); }),
        hidden("cc_alpha3", "국적"),
        hidden("emp_passport", "여권번호"),
        hidden("ess_code", "체류자격"),
        hidden("emp_pn", "전화번호"),
        hidden("emp_hp", "휴대전화"),
        hidden("emp_mail", "이메일"),
        hidden("emp_an1", "은행"),
        hidden("emp_an2", "계좌"),
        hidden("emp_an3", "예금주"),
        hidden("emp_zip", "우편번호"),
        hidden("emp_addr", "주소"),
        hidden("emp_memo", "메모"),
        hidden("emp_date2", "퇴사일"),
    };
    all.query = [](Query& q, const ListFilter&) {
        q.add(QLatin1String(kSelect));
        q.add(QStringLiteral(" order by emp_code"));
    };
    all.counterText = ListPage::positionOrBlank;
    addPage(all);

    // Copied once the first page is complete, so both pages have the same columns and showRow can
    // read either with the same Col numbers. What is set on all after this point does not reach
    // the search page.
    ListPage found = all;
    found.caption = QStringLiteral("검색");
    found.name = QStringLiteral("paRef");
    found.grid = QStringLiteral("stEmpR");
    found.counter = QStringLiteral("laEmpR");
    // The two registration numbers are searched separately in their own columns, because emp_regno
    // is only an alias of the select and cannot be used in its where clause.
    found.search.fields = {{QStringLiteral("사번"), QStringLiteral("emp_code")},
                           {QStringLiteral("성명"), QStringLiteral("emp_name")},
                           {QStringLiteral("주민번호"), QStringLiteral("emp_ssn")},
                           {QStringLiteral("외국인번호"), QStringLiteral("emp_aliennum")},
                           {QStringLiteral("휴대전화"), QStringLiteral("emp_hp")},
                           {QStringLiteral("메모"), QStringLiteral("emp_memo")}};
    found.queryButton = QStringLiteral("sbRef");
    // The typed text is bound as a pattern in which % and _ stand for themselves.
    found.query = [](Query& q, const ListFilter& f) {
        q.add(QLatin1String(kSelect));
        q.add(QStringLiteral(" where ") + f.searchCondition());
        q.add(QStringLiteral(" order by emp_name"));
        // searchCondition only puts the condition into the text; the typed value is supplied here,
        // after the statement is complete.
        f.bindSearch(q);
    };
    found.runOnShow = false;
    addPage(found);
    // The grids read emp alone, but the panel also shows the posting and its department, so
    // changes to those count too.
    refreshOn({Topic::Emp, Topic::EmpLog, Topic::EmpOrg});

    stEmp = grid(PageList);
    stEmpR = grid(PageSearch);
    laEmp = counterLabel(PageList);
    laEmpR = counterLabel(PageSearch);
    sbRef = findChild<QPushButton*>(QStringLiteral("sbRef"));
    sbRef->setText(QStringLiteral("검색"));
    if (auto* choice = findChild<QComboBox*>(QStringLiteral("coRef")))
        choice->setCurrentIndex(1);   // "성명"

    // ---- the detail panel, beside both pages
    auto* panel = named(new QFrame(this), "paDetail");
    // The boxes are only for showing. Changes go through the edit window, so nothing typed here
    // could be lost or saved.
    auto box = [panel](const char* name) {
        auto* e = named(new QLineEdit(panel), name);
        e->setReadOnly(true);
        return e;
    };
    edPK = box("edPK");
    edCC = box("edCC");
    edEmoPK = box("edEmoPK");
    // Hidden, but still filled by showRow: they carry the keys and codes behind the names on show,
    // and edPK is what editing and deleting go by.
    for (QLineEdit* e : {edPK, edCC, edEmoPK})
        e->hide();
    edEmpCode = box("edEmpCode");
    edEmpName = box("edEmpName");
    edDate1 = box("edDate1");
    edLocal = box("edLocal");
    meSsn = box("meSsn");
    laSsn = named(new QLabel(QStringLiteral("주민번호"), panel), "laSsn");
    edCountry = box("edCountry");
    edPassport = box("edPassport");
    edStayCode = box("edStayCode");
    edStayName = box("edStayName");
    edPn = box("edPn");
    edHp = box("edHp");
    edMail = box("edMail");
    edAn1 = box("edAn1");
    edAn2 = box("edAn2");
    edAn3 = box("edAn3");
    edZip = box("edZip");
    edAddr = box("edAddr");
    edMemo = box("edMemo");
    edDateA = box("edDateA");
    edOrg = box("edOrg");
    edPos = box("edPos");
    edDate2 = box("edDate2");

    // The minimum comes from a sample in the box's own font plus 16 pixels, so a larger font still
    // leaves room for the whole value.
    const auto fit = [](QLineEdit* e, const char* sample) {
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString::fromUtf8(sample)) + 16);
    };
    for (QLineEdit* e : {edDate1, edDateA, edDate2})
        fit(e, "0000-00-000");
    fit(meSsn, "000000-00000000");
    // Short codes keep their width; the names beside them take the rest.
    for (auto [e, sample] : {std::pair{edStayCode, "E-10"}, std::pair{edZip, "000000"}})
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString::fromUtf8(sample)) + 16);
    fit(edMail, "kimminsu.hanbit@hanmail.net");
    fit(edAn2, "000000-00-000000");
    fit(edAn1, "국민은행");
    fit(edAn3, "남궁민수");

    auto* g = new QGridLayout(panel);
    g->setContentsMargins(8, 0, 0, 0);
    g->setVerticalSpacing(3);
    int r = 0;
    auto label = [panel](const char* t) { return new QLabel(QString::fromUtf8(t), panel); };
    // Adds one numbered line and moves r on. With stretch the boxes keep their preferred width at
    // the left; without it they share the full width, as the mail and address lines do.
    auto row = [&](QWidget* l, std::initializer_list<QWidget*> ws, bool stretch = true) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws)
            h->addWidget(w);
        if (stretch)
            h->addStretch();
        g->addWidget(l, r, 0);
        g->addLayout(h, r, 1);
        ++r;
    };
    row(label("01. 사번"), {edEmpCode});
    row(label("02. 성명"), {edEmpName});
    row(label("03. 입사일"), {edDate1});
    row(label("04. 내/외국인"), {edLocal});
    // This label has no number of its own, so it is indented by the width of "04. " to line up
    // with the text above it.
    laSsn->setIndent(fontMetrics().horizontalAdvance(QStringLiteral("04. ")));
    row(laSsn, {meSsn});
    // The nested grid takes a single row of the outer one. Country and passport span two columns,
    // so they end flush with the stay code and its name together.
    auto* foreign = new QGridLayout;
    foreign->addWidget(label("국적"), 0, 0);
    foreign->addWidget(edCountry, 0, 1, 1, 2);
    foreign->addWidget(label("여권번호"), 1, 0);
    foreign->addWidget(edPassport, 1, 1, 1, 2);
    foreign->addWidget(label("체류자격"), 2, 0);
    foreign->addWidget(edStayCode, 2, 1);
    foreign->addWidget(edStayName, 2, 2);
    foreign->setColumnStretch(2, 1);
    foreign->setContentsMargins(laSsn->indent(), 0, 0, 0);
    g->addLayout(foreign, r++, 1);
    row(label("05. 전화번호"), {edPn});
    row(label("06. 휴대전화"), {edHp});
    row(label("07. 이메일"), {edMail}, false);
    row(label("08. 급여이체(은행,계좌,예금주) "), {edAn1, edAn2, edAn3}, false);
    row(label("09. 주소"), {edZip, edAddr}, false);
    row(label("10. 메모"), {edMemo}, false);
    g->addWidget(label("[소속]"), r++, 0);
    row(label("11. 발령일"), {edDateA});
    auto* orgLabel = label("소속/직급");
    orgLabel->setIndent(laSsn->indent());
    row(orgLabel, {edOrg, edPos}, false);
    row(label("12. 퇴사일"), {edDate2});
    g->setColumnStretch(1, 1);
    // r now stands one past the last line; that empty row takes the spare height and keeps the
    // lines together at the top.
    g->setRowStretch(r, 1);

    // The panel stands beside the pages, so that a row of either grid shows in it.
    auto* root = qobject_cast<QVBoxLayout*>(layout());
    auto* tabs = findChild<QTabWidget*>(QStringLiteral("apList"));
    // The place is noted before the tabs are taken out, so that the new row goes back between the
    // same neighbours. This relies on ListScreen having a vertical layout that holds the tab
    // widget named apList directly.
    const int at = root->indexOf(tabs);
    root->removeWidget(tabs);
    int columns = 0;
    // Only visible columns are added up. Measuring stEmp is enough, since the search grid is set
    // up with the same columns.
    for (int c = 0; c < model(PageList)->columnCount(); ++c)
        if (!stEmp->isColumnHidden(c))
            columns += stEmp->columnWidth(c);
    // The listed columns fit without scrolling sideways.
    tabs->setMinimumWidth(columns + 60);
    auto* body = new QHBoxLayout;
    // The stretch factor gives extra window width to the grids; the panel keeps its preferred
    // width.
    body->addWidget(tabs, 1);
    body->addWidget(panel);
    root->insertLayout(at, body, 1);

    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbEdit, &QPushButton::clicked, this, [this] { sbEditClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
    onSignal(sbCustOrg, &QPushButton::clicked, this, [this] { sbCustOrgClick(); });
}

// Sizes the window before the base class does its part. Outside an MDI area the cast gives null
// and the size is left alone.
void TfrmEmp::FormShow()
{
    // As small as the grid's columns and the panel's fields allow, and not below the usual size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        const QSize least = sub->minimumSizeHint();
        // Each direction is decided separately: a least size of 1040 by 400 opens as 1040 by 450.
        WindowRegistry::centreChild(this, std::max(least.width(), 987), std::max(least.height(), 450));
    }
    ListScreen::FormShow();
}

void TfrmEmp::ShowEmp()
{
    run(PageList);
}

// Emptying edPK also makes the edit and delete buttons refuse until a row is chosen. A box added
// to the panel must be added to this list, or it keeps the previous employee's value.
void TfrmEmp::clearDetail()
{
    for (QLineEdit* e : {edPK, edCC, edEmoPK, edEmpCode, edEmpName, edDate1, edLocal, meSsn, edCountry, edPassport,
                         edStayCode, edStayName, edPn, edHp, edMail, edAn1, edAn2, edAn3, edZip, edAddr, edMemo, edDateA,
                         edOrg, edPos, edDate2})
        e->clear();
    laSsn->setText(QStringLiteral("주민번호"));
}

// Without the page test, a refill of the hidden grid could put another employee into edPK, and
// editing or deleting would then act on someone the user did not choose.
void TfrmEmp::rowChosen(int page, int row)
{
    // The panel follows the grid the user sees.
    if (page == currentPage())
        showRow(page, row);
}

void TfrmEmp::showRow(int page, int row)
{
    const ListModel* m = model(page);
    // No selection (-1), a row past the end and a row without a key all clear the panel, so edPK
    // never keeps an employee who is no longer chosen.
    if (row < 0 || row >= m->rowCount() || m->text(row, ColPk).isEmpty()) {
        clearDetail();
        return;
    }
    auto cell = [m, row](int col) { return m->text(row, col); };
    m->showIn(row, {
        {edPK, ColPk},   {edEmpCode, ColCode}, {edEmpName, ColName}, {edDate1, ColDate1}, {edPn, ColPn},
        {edHp, ColHp},   {edMail, ColMail},    {edAn1, ColAn1},      {edAn2, ColAn2},     {edAn3, ColAn3},
        {edZip, ColZip}, {edAddr, ColAddr},    {edMemo, ColMemo},    {edDate2, ColDate2}});
    meSsn->setText(cell(ColRegNo));
    // Only "F" means a foreigner; an empty or other value is treated as a national. kSelect makes
    // the same choice for the number, so label and number agree.
    if (cell(ColLocal) == QLatin1String("F")) {
        edLocal->setText(QStringLiteral("외국인"));
        laSsn->setText(QStringLiteral("외국인번호"));
        edCC->setText(cell(ColCountry));
        edCountry->setText(CountryName(edCC->text()));
        edPassport->setText(cell(ColPassport));
        edStayCode->setText(cell(ColStay));
        edStayName->setText(StayStatusName(edStayCode->text()));
    } else {
        edLocal->setText(QStringLiteral("내국인"));
        laSsn->setText(QStringLiteral("주민번호"));
        // The previous row may have been a foreigner, whose country, passport and stay status
        // would otherwise remain on show.
        for (QLineEdit* e : {edCC, edCountry, edPassport, edStayCode, edStayName})
            e->clear();
    }
    // The posting is not part of the list's query and is read anew for each chosen row, by the key
    // that showIn has just put into edPK. An employee without a posting leaves these four boxes
    // empty.
    const auto current = EmpStore::currentPosting(frmDM1->main(), edPK->text());
    edDateA->setText(current ? ShownMasked(current->date) : QString());
    edEmoPK->setText(current ? current->orgPk : QString());
    edOrg->setText(current ? current->orgName : QString());
    edPos->setText(current ? current->position : QString());
}

// The given row is tested only for a key. sbEditClick then opens the employee in edPK, so the row
// must already be the one shown in the panel.
void TfrmEmp::openRow(int page, int row)
{
    if (model(page)->text(row, ColPk).isEmpty()) {
        Msg::show(QStringLiteral("수정할 자료를 선택하십시오."));
        return;
    }
    sbEditClick();
}

void TfrmEmp::sbAddClick()
{
    openFromList(frmEmpAdd, [] { return new TfrmEmpAdd; });
}

void TfrmEmp::sbEditClick()
{
    if (edPK->text().isEmpty()) {
        Msg::show(QStringLiteral("수정할 정보를 목록에서 선택해주십시오."));
        return;
    }
    TfrmEmpEdit* f = openFromList(frmEmpEdit, [] { return new TfrmEmpEdit; });
    // ShowEmp and ShowEmpLog take no key, so it has to stand in the window's own edPK before they
    // are called.
    f->edPK->setText(edPK->text());
    f->ShowEmp();
    f->ShowEmpLog();
}

void TfrmEmp::sbCustOrgClick()
{
    openFromList(frmEmpOrg, [] { return new TfrmEmpOrg; });
}

// Asks first, naming the employee by the code and name in the panel, which come from the same row
// as the key that is deleted. If the delete fails, the lists and the panel stay as they were.
void TfrmEmp::sbDelClick()
{
    if (edPK->text().isEmpty()) {
        Msg::show(QStringLiteral("삭제할 정보를 목록에서 선택해주십시오."));
        return;
    }
    const QString question = QStringLiteral("<") + edEmpCode->text() + QStringLiteral(" ") + edEmpName->text()
        + QStringLiteral("> 정보가 삭제됩니다.") + QStringLiteral("\r\r") + QStringLiteral("정말 삭제하시겠습니까?");
    if (!Msg::askYesNo(question, Msg::Kind::Information))
        return;
    try {
        EmpStore::remove(frmDM1->main(), edPK->text());
    } catch (const DbError& e) {
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r화면을 종료하고 다시 열어서 목록을 확인하시고 \r\r"
                                   "자료를 다시 삭제해 주십시오."),
                    e, Msg::Kind::Plain);
        return;
    }
    // The lists lose the row; the panel and the grids show no employee until
    // one is chosen again, so nothing of the deleted one can be changed.
    ShowEmp();
    reload(PageSearch);
    for (int p : {PageList, PageSearch})
        grid(p)->setCurrentRow(-1);
    // Called directly, because rowChosen passes over the hidden page and the panel must be empty
    // whichever page is open.
    clearDetail();
}

// The windows opened from here are closed first, as far as they exist; the base class then handles
// the event for this one.
void TfrmEmp::closeEvent(QCloseEvent* e)
{
    if (frmEmpOrg)
        frmEmpOrg->close();
    if (frmEmpAdd)
        frmEmpAdd->close();
    if (frmEmpEdit)
        frmEmpEdit->close();
    ListScreen::closeEvent(e);
}
