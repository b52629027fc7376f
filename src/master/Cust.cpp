/*
 * Lists the customers on three tabs (companies, persons, search) and shows the chosen one in a
 * read-only panel with its contacts. The constructor describes the pages to ListScreen, which runs
 * their queries and reports the current row to rowChosen(). From there showRow() fills the panel
 * and ShowCustCP() reads the contacts. The hidden box edPK holds the chosen customer's key, and
 * refreshing, editing and the contacts all work from it. Deleting goes by the ticked rows instead.
 * Adding, editing and grouping happen in windows of their own, which close together with this one.
 */
#include "master/Cust.h"
#include "core/ShownText.h"
#include "core/AmountText.h"
#include "data/Topics.h"

#include "master/CustAdd.h"
#include "master/CustFields.h"
#include "master/CustEdit.h"
#include "master/CustOrg.h"
#include "master/CustStore.h"
#include "shell/DbErrorMessage.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "ui/FieldChain.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

// A QPointer, so it turns null by itself when the window is destroyed.
QPointer<TfrmCust> frmCust;

namespace {

const int kWidth = 1180, kHeight = 660;

// The wider of heading and sample text in the widget's font, plus 32 pixels of room.
int widthFor(const QWidget* w, const QString& heading, const char* sample)
{
    const QFontMetrics fm = w->fontMetrics();
    return std::max(fm.horizontalAdvance(heading), fm.horizontalAdvance(QString::fromUtf8(sample))) + 32;
}

QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// A registration number never typed is its mask's blanks and dashes: shown empty.
QString number(const QVariant& v)
{
    const QString t = text(v);
    // One digit is enough to keep the text as stored, so a half-typed number still shows.
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }) ? t : QString();
}

}

// The page picks the noun: three rows on PageCom give "선택한 3건의 회사 거래처정보가 삭제됩니다." and then the
// question. Whatever is neither PageCom nor PagePer gets the wording of the search tab.
QString TfrmCust::deleteQuestion(int page, int count)
{
    const char* what = page == PageCom ? "건의 회사 거래처정보가 삭제됩니다." : page == PagePer ? "건의 개인 거래처정보가 삭제됩니다."
                                                                                     : "건의 검색 거래처정보가 삭제됩니다.";
    return QStringLiteral("선택한 ") + QString::number(count) + QString::fromUtf8(what) + QStringLiteral("\r\r")
        + QStringLiteral("정말 삭제하시겠습니까?");
}

TfrmCust::TfrmCust(QWidget* parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("frmCust"));
    setWindowTitle(QStringLiteral("거래처정보"));
    // widthFor() measures with this window's font, so the font has to be settled before the first
    // column is built.
    CustFields::takeWindowFont(this);
    resize(kWidth, kHeight);

    sbCustOrg = addButton("sbCustOrg", QStringLiteral("거래처그룹설정"));
    sbAdd = addButton("sbAdd", QStringLiteral("추가"));
    sbEdit = addButton("sbEdit", QStringLiteral("수정"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    sbAddExcel = addButton("sbAddExcel", QStringLiteral("엑셀자료 입력"));
    addToolStretch();
    sbExit = addExitButton();

    const auto col = [this](const char* heading, const char* sample, const char* field) {
        return ListColumn::text(QString::fromUtf8(heading), widthFor(this, QString::fromUtf8(heading), sample),
                                QLatin1String(field));
    };
    const auto hidden = [](const char* field, const char* heading) {
        return ListColumn::hidden(QLatin1String(field), QString::fromUtf8(heading));
    };
    const auto centred = Qt::AlignCenter;
    ListPage com;
    com.caption = QStringLiteral("회사");
    com.name = QStringLiteral("paCom");
    com.grid = QStringLiteral("stCustC");
    com.counter = QStringLiteral("laCustC");
    com.tickAll = QStringLiteral("chAllC");
    // The order has to agree with the Col* numbers, by which showRow(), refresh() and the heading
    // change for persons address the columns. Hidden columns count too, so a new column put in the
    // middle shifts those after it.
    com.columns = {
        hidden("cust_pk", "PK"),
        ListColumn::tick(28),
        col("회사명", "(주)한빛정보통신 서울지사", "cust_name"),
        col("사업자번호", "000-00-00000", "cust_ein").mapped(number),
        col("대표자명", "남궁민수", "cust_ceo"),
        col("주민번호", "000000-0000000", "cust_ssn").mapped(number),
        col("종사업장번호", "0000", "cust_ein2"),
        col("주소", "서울특별시 중구 세종대로 110", "cust_addr"),
        col("업태", "도소매", "cust_biz"),
        col("업종", "사무용품", "cust_bcat"),
        col("전화번호", "000-0000-0000", "cust_pn"),
        col("팩스번호", "000-0000-0000", "cust_fax"),
        col("배송주소", "서울특별시 중구 세종대로 110", "cust_addr2"),
        col("우편번호", "00000", "cust_zip").aligned(centred),
        col("거래처구분", "회사", "cust_cat1").aligned(centred).mapped([](const QVariant& v) {
            return CustStore::kindText(text(v));
        }),
        col("거래구분", "매출", "cust_cat2").aligned(centred).mapped([](const QVariant& v) {
            return CustStore::sideText(text(v));
        }),
        hidden("emo_pk", "emo_pk"),
        // The department the managing employee works in now; the panel shows
        // the customer's own managing department.
        hidden("emp_org_name", "담당자소속"),
        hidden("emp_pk", "emp_pk"),
        col("관리담당자", "남궁민수", "emp_name"),
        hidden("cust_org_pk", "org_pk"),
        col("거래처그룹", "수도권 대리점", "cso_name"),
        col("메모", "월말 결제", "cust_memo"),
        col("거래여부", "O", "cust_enable").aligned(centred).mapped([](const QVariant& v) {
            // showRow() compares the shown text with this "O" to set chEnable, so the two have to
            // change together.
            return text(v) == QLatin1String("T") ? QStringLiteral("O") : QStringLiteral("X");
        }),
        col("이메일", "kim@hanbit.co.kr", "cust_email"),
    };
    // selectList() supplies the select with its alias c; a page adds just its own condition and
    // order.
    com.query = [](Query& q, const ListFilter&) {
        CustStore::selectList(q);
        q.add(QStringLiteral(" where c.cust_cat1 = 'C' order by c.cust_name"));
    };
    com.counterText = ListPage::positionOrBlank;
    com.sortable = true;
    // Tens of thousands of customers: the first rows show at once, the rest follows.
    com.batchRows = 1000;
    addPage(com);

    // Starts as a copy of the company page, so columns, sorting and batch size carry over and only
    // the differences follow. A column added above therefore appears on all three tabs.
    ListPage per = com;
    per.caption = QStringLiteral("개인");
    per.name = QStringLiteral("paPer");
    per.grid = QStringLiteral("stCustP");
    per.counter = QStringLiteral("laCustP");
    per.tickAll = QStringLiteral("chAllP");
    per.columns[ColName].heading = QStringLiteral("성명");
    per.query = [](Query& q, const ListFilter&) {
        CustStore::selectList(q);
        q.add(QStringLiteral(" where c.cust_cat1 = 'P' order by c.cust_name"));
    };
    // Not read when the window opens: the first visit to the tab or ShowCust() does it.
    per.runOnShow = false;
    addPage(per);

    ListPage ref = com;
    ref.caption = QStringLiteral("검색");
    ref.name = QStringLiteral("paRef");
    ref.grid = QStringLiteral("stCustR");
    ref.counter = QStringLiteral("laCustR");
    ref.tickAll = QStringLiteral("chAllR");
    // The captions fill the choice of search fields, and the column paired with the chosen one
    // goes into the condition.
    for (const CustStore::SearchField& f : CustStore::searchFields())
        ref.search.fields << ListPage::SearchField{f.caption, f.column};
    ref.queryButton = QStringLiteral("sbRef");
    ref.queryCaption = QStringLiteral("검색");
    // The typed text is bound as a pattern in which % and _ stand for themselves;
    // the column comes from the fixed list of choices.
    ref.query = [](Query& q, const ListFilter& f) {
        // No condition on cust_cat1 is added here, so a search covers companies and persons
        // together.
        CustStore::selectList(q);
        q.add(QStringLiteral(" where ") + f.searchCondition());
        q.add(QStringLiteral(" order by c.cust_name"));
        f.bindSearch(q);
    };
    ref.runOnShow = false;
    addPage(ref);
    // The rows also show the managing employee, the department and the customer group, so a change
    // to any of those makes the list out of date as well.
    refreshOn({Topic::Cust, Topic::CustCp, Topic::CustOrg, Topic::Emp,
               Topic::EmpLog, Topic::EmpOrg});

    if (auto* tabs = findChild<QTabWidget*>(QStringLiteral("apList")))
        onSignal(tabs, &QTabWidget::currentChanged, this, [this](int page) {
            // currentChanged passes a tab index that is compared with PagePer, so the page numbers
            // have to follow the order of the tabs. The flag limits this handler to one read;
            // ShowCust() sets it too, because it has then read the persons itself.
            if (page == PagePer && !m_personsRead) {
                m_personsRead = true;
                run(PagePer);
            }
        });

    stCustC = grid(PageCom);
    stCustP = grid(PagePer);
    stCustR = grid(PageRef);
    laCustC = counterLabel(PageCom);
    laCustP = counterLabel(PagePer);
    laCustR = counterLabel(PageRef);
    // Found by object name, so the name here has to match the one given in ref.queryButton;
    // otherwise the pointer is null.
    sbRef = findChild<QPushButton*>(QStringLiteral("sbRef"));
    coRef = findChild<QComboBox*>(QStringLiteral("coRef"));
    edRef = findChild<QLineEdit*>(QStringLiteral("edRef"));

    // ---- the detail panel
    auto* panel = named(new QFrame(this), "paDetail");
    auto box = [panel](const char* name) {
        auto* e = named(new QLineEdit(panel), name);
        e->setReadOnly(true);
        return e;
    };
    // These four carry keys and stay hidden. An empty edPK means that no customer is chosen.
    edPK = box("edPK");
    edEmpOrgPk = box("edEmpOrgPk");
    edEmpPk = box("edEmpPk");
    edCustOrgPk = box("edCustOrgPk");
    for (QLineEdit* e : {edPK, edEmpOrgPk, edEmpPk, edCustOrgPk})
        e->hide();
    edCat1 = box("edCat1");
    edCat2 = box("edCat2");
    edCName = box("edCName");
    meEin = box("meEin");
    edEin2 = box("edEin2");
    edCeo = box("edCeo");
    meSsn = box("meSsn");
    edAddr = box("edAddr");
    edBiz = box("edBiz");
    edBCat = box("edBCat");
    edPn = box("edPn");
    edFax = box("edFax");
    edAddr2 = box("edAddr2");
    edZip = box("edZip");
    edEmail = box("edEmail");
    edEmpOrg = box("edEmpOrg");
    edEmpName = box("edEmpName");
    edCustOrg = box("edCustOrg");
    edMemo = box("edMemo");
    chEnable = named(new QCheckBox(QStringLiteral("거래가능"), panel), "chEnable");
    // The box stays enabled so that it can take the focus in the key chain. Mouse clicks pass
    // through it, and eventFilter() stops the Space key, so its state changes from code alone.
    chEnable->setAttribute(Qt::WA_TransparentForMouseEvents);
    laCName = new QLabel(QStringLiteral("03. 회사명"), panel);

    const auto fit = [](QLineEdit* e, const char* sample) {
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString::fromUtf8(sample)) + 16);
    };
    // The samples from here on run a little longer than those of the list columns, which leaves
    // some room beside the text.
    for (QLineEdit* e : {edCat1, edCat2})
        fit(e, "회사 ");
    fit(meEin, "000-00-000000");
    fit(meSsn, "000000-00000000");
    fit(edEin2, "00000");
    fit(edZip, "0000000");

    // Two columns of ten, so that the grid keeps the height of the window.
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(3);
    g->setHorizontalSpacing(8);
    int r = 0, c = 0;
    auto label = [panel](const char* t) { return new QLabel(QString::fromUtf8(t), panel); };
    // Places one label and its boxes, then moves down. After the tenth call r returns to 0 and c
    // becomes 2, so the eleventh row lands in grid row 0, columns 2 and 3. A twenty-first would
    // land on that same place, as c does not move past 2.
    auto row = [&](QWidget* l, std::initializer_list<QWidget*> ws, bool stretch = true) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws)
            h->addWidget(w);
        if (stretch)
            h->addStretch();
        g->addWidget(l, r, c);
        g->addLayout(h, r, c + 1);
        if (++r == 10) {
            r = 0;
            c = 2;
        }
    };
    row(label("01. 거래처구분"), {edCat1});
    row(label("02. 거래구분"), {edCat2});
    // This label is kept as a member because showRow() changes its wording between company and
    // person.
    row(laCName, {edCName}, false);
    row(label("04. 사업자번호"), {meEin});
    row(label("05. 종사업장번호"), {edEin2});
    row(label("06. 대표자명"), {edCeo}, false);
    row(label("07. 주민등록번호"), {meSsn});
    row(label("08, 사업장주소"), {edAddr}, false);
    row(label("09. 업태"), {edBiz}, false);
    row(label("10. 종목"), {edBCat}, false);
    row(label("11. 전화번호"), {edPn}, false);
    row(label("12. 팩스번호"), {edFax}, false);
    row(label("13. 배송주소"), {edAddr2}, false);
    row(label("14. 우편번호"), {edZip});
    row(label("15. 이메일"), {edEmail}, false);
    row(label("16. 관리담당부서"), {edEmpOrg}, false);
    row(label("17. 관리담당자"), {edEmpName}, false);
    row(label("18. 거래처그룹"), {edCustOrg}, false);
    row(label("19. 메모"), {edMemo}, false);
    row(label("20. 거래가능 여부"), {chEnable});
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnMinimumWidth(2, 0);

    // ---- the contacts of the chosen customer, read-only
    stCustCp = named(new StringGrid(this), "stCustCp");
    // ShowCustCP() fills columns 0 to 9 by position, so the columns set up here have to keep the
    // order of its array.
    CustFields::contactColumns(stCustCp);
    laCustCp = named(new QLabel(this), "laCustCp");
    auto* cpTitle = new QLabel(QStringLiteral("거래처 담당자"), this);
    QFont bold;   // only the weight: size and family come from the window
    bold.setBold(true);
    cpTitle->setFont(bold);

    // The grid over the whole width; below it the chosen customer and its contacts.
    auto* root = qobject_cast<QVBoxLayout*>(layout());
    auto* tabs = findChild<QTabWidget*>(QStringLiteral("apList"));
    root->setStretchFactor(tabs, 1);
    auto* contacts = new QVBoxLayout;
    auto* cpBar = new QHBoxLayout;
    cpBar->addWidget(cpTitle);
    cpBar->addSpacing(12);
    cpBar->addWidget(laCustCp);
    cpBar->addStretch();
    contacts->addLayout(cpBar);
    contacts->addWidget(stCustCp, 1);
    auto* below = new QHBoxLayout;
    // Panel and contacts share the width three to two.
    below->addWidget(panel, 3);
    below->addSpacing(8);
    below->addLayout(contacts, 2);
    root->addLayout(below);

    // Enter and Down along the panel in the order of its labels, past the e-mail.
    auto* keys = new FieldChain(this);
    keys->chain({edCat1, edCat2, edCName, meEin, edEin2, edCeo, meSsn, edAddr, edBiz, edBCat, edPn, edFax, edAddr2,
                 edZip, edEmpOrg, edEmpName, edCustOrg, edMemo, chEnable});
    // Joins the two ends, so that the keys run round the panel in a ring.
    keys->setNext(chEnable, edCat1);
    keys->setPrev(edCat1, chEnable);
    // The e-mail box is not in the chain, so the keys do not lead into it; these two calls give it
    // a way out once it has the focus.
    keys->setNext(edEmail, edEmpName);
    keys->setPrev(edEmail, edZip);
    chEnable->installEventFilter(this);

    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbEdit, &QPushButton::clicked, this, [this] { sbEditClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
    onSignal(sbCustOrg, &QPushButton::clicked, this, [this] { sbCustOrgClick(); });
    onSignal(sbAddExcel, &QPushButton::clicked, this, [this] { sbAddExcelClick(); });
    onSignal(stCustCp, &QTableWidget::currentCellChanged, this, [this] { stCustCpClick(); });
}

void TfrmCust::FormShow()
{
    // Applies when the window sits in an MDI area. The size is raised to the minimum but not
    // reduced: a frame of 1000 by 700 becomes 1180 by 700.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        WindowRegistry::centreChild(this, std::max(sub->width(), kWidth), std::max(sub->height(), kHeight));
    // The import is for the PC that holds the database, and only where it is built.
    sbAddExcel->setVisible(Session::state().mainPc && ScreenRegistry::isRegistered(QStringLiteral("frmCustAddExcel")));
    // Emptied before the base class shows the list, because clearing afterwards could wipe the
    // details of a row already chosen there.
    clearDetail();
    ListScreen::FormShow();
}

void TfrmCust::ShowCust()
{
    for (int p : {PageCom, PagePer})
        run(p);
    // Both tabs are now read, so the first visit to the persons does not run the query again.
    m_personsRead = true;
}

void TfrmCust::refresh()
{
    const int page = currentPage();
    // Taken before the reload, which can choose another row and so overwrite edPK through
    // showRow().
    const QString key = edPK->text();
    reload(page);
    // Keep the same customer chosen where its row moved (a new name sorts elsewhere).
    const ListModel* m = model(page);
    const int row = currentRow(page);
    // Nothing to do when no customer was chosen or the current row still holds the same one.
    if (key.isEmpty() || m->text(row, ColPk) == key)
        return;
    // If the customer was in row 4 and now sorts into row 9, row 4 holds another key and the loop
    // moves the selection to 9. When the key is gone, the row left by the reload stays chosen.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->text(r, ColPk) == key) {
            grid(page)->setCurrentRow(r);
            return;
        }
}

void TfrmCust::clearDetail()
{
    // A box added to the panel belongs in this list as well, or it would keep the previous
    // customer's value when no row is chosen.
    for (QLineEdit* e : {edPK, edEmpOrgPk, edEmpPk, edCustOrgPk, edCat1, edCat2, edCName, meEin, edEin2, edCeo, meSsn,
                         edAddr, edBiz, edBCat, edPn, edFax, edAddr2, edZip, edEmail, edEmpOrg, edEmpName, edCustOrg,
                         edMemo})
        e->clear();
    chEnable->setChecked(false);
    stCustCp->clearData();
    laCustCp->clear();
}

// ShowCust() runs both lists, and without the test a row of the hidden tab could replace the
// customer on view.
void TfrmCust::rowChosen(int page, int row)
{
    // The panel follows the grid the user sees.
    if (page == currentPage())
        showRow(page, row);
}

void TfrmCust::showRow(int page, int row)
{
    const ListModel* m = model(page);
    // The range is checked before the cell is read. A row without a key counts as no row at all.
    if (row < 0 || row >= m->rowCount() || m->text(row, ColPk).isEmpty()) {
        clearDetail();
        return;
    }
    auto cell = [m, row](int col) { return m->text(row, col); };
    // Pairs each box with its list column; the keys filled here are needed by the lines below.
    m->showIn(row, {
        {edPK, ColPk},         {edCName, ColName},   {meEin, ColEin},       {edCeo, ColCeo},
        {meSsn, ColSsn},       {edEin2, ColEin2},    {edAddr, ColAddr},     {edBiz, ColBiz},
        {edBCat, ColBCat},     {edPn, ColPn},        {edFax, ColFax},       {edAddr2, ColAddr2},
        {edZip, ColZip},       {edCat1, ColKind},    {edCat2, ColSide},     {edEmpOrgPk, ColDeptPk},
        {edEmpPk, ColEmpPk},   {edCustOrgPk, ColOrgPk}, {edCustOrg, ColOrgName}, {edMemo, ColMemo},
        {edEmail, ColEmail},   {edEmpName, ColEmpName}});
    // Reads the stored letter by field name, because the list column holds the text that
    // kindText() made of it.
    laCName->setText(m->value(row, QStringLiteral("cust_cat1")).toString() == QLatin1String("P")
                         ? QStringLiteral("03. 성명")
                         : QStringLiteral("03. 회사명"));
    chEnable->setChecked(cell(ColEnable) == QLatin1String("O"));
    // The customer's own managing department, by its key.
    edEmpOrg->setText(edEmpOrgPk->text().isEmpty() ? QString() : text(m->value(row, QStringLiteral("emo_name"))));
    // Has to follow showIn(), which fills both boxes: without a managing employee's key the name
    // taken from the list is dropped.
    if (edEmpPk->text().isEmpty())
        edEmpName->clear();
    // Comes after the panel is filled, since the contacts are read by the key in edPK.
    ShowCustCP();
}

// Reads the contacts from the database for each customer shown, so moving through the list costs
// one query a row.
void TfrmCust::ShowCustCP()
{
    stCustCp->clearData();
    const std::vector<CustContact> contacts = CustStore::contacts(frmDM1->main(), edPK->text());
    if (contacts.empty()) {
        laCustCp->setText(QStringLiteral("0 / 0"));
        return;
    }
    // The row count leaves out the titles, while cells are addressed from 1: three contacts fill
    // rows 1 to 3.
    stCustCp->setRowCount(static_cast<int>(contacts.size()));
    int r = 1;
    for (const CustContact& c : contacts) {
        // Column 0 has to stay the key, as stCustCpClick() takes an empty one in row 1 to mean
        // that there are no contacts.
        const QString cells[10] = {c.pk, c.org, c.name, c.pn, c.mail, c.hp, c.memo, c.fax, c.date1, c.date2};
        for (int col = 0; col < 10; ++col)
            stCustCp->setCell(col, r, cells[col]);
        ++r;
    }
    stCustCp->setRow(1);
    // Called directly because Qt sends no currentCellChanged when row 1 is already the current
    // one, and the counter would stay empty.
    stCustCpClick();
}

void TfrmCust::stCustCpClick()
{
    if (stCustCp->cell(0, 1).isEmpty()) {
        laCustCp->setText(QStringLiteral("0 / 0"));
        return;
    }
    // Writes position and total, such as "2 / 3" for the second of three. With no current row the
    // position is raised to 1.
    laCustCp->setText(QString::number(std::max(1, stCustCp->row())) + QStringLiteral(" / ")
                      + QString::number(stCustCp->rowCount()));
}

void TfrmCust::openRow(int page, int row)
{
    if (model(page)->text(row, ColPk).isEmpty()) {
        Msg::show(QStringLiteral("수정할 자료를 선택하십시오."));
        return;
    }
    // Opening a row obeys the same button state as a click. sbEditClick() takes the customer from
    // edPK and not from row, so the panel must already show this row.
    if (sbEdit->isEnabled())
        sbEditClick();
}

void TfrmCust::sbRefClick()
{
    run(PageRef);
}

void TfrmCust::sbAddClick()
{
    openFromList(frmCustAdd, [] { return new TfrmCustAdd; }, 1040, 680);
}

void TfrmCust::sbEditClick()
{
    const QString key = edPK->text();
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("수정할 거래처정보를 목록에서 선택해주십시오."));
        return;
    }
    // The screen shows the customer as stored now, never the list's older copy.
    if (!CustStore::load(frmDM1->main(), key)) {
        Msg::show(QStringLiteral("선택한 거래처정보가 삭제되었습니다.\r\r목록을 다시 확인해 주십시오."));
        // Reads the list again, so that the deleted customer leaves it.
        refresh();
        return;
    }
    TfrmCustEdit* f = openFromList(frmCustEdit, [] { return new TfrmCustEdit; }, 1040, 680);
    f->ShowCust(key);
}

void TfrmCust::sbCustOrgClick()
{
    openFromList(frmCustOrg, [] { return new TfrmCustOrg; });
}

void TfrmCust::sbAddExcelClick()
{
    // Opened by its registered name, so this screen does not depend on the import's class.
    ScreenRegistry::open(QStringLiteral("frmCustAddExcel"));
}

void TfrmCust::sbDelClick()
{
    const int page = currentPage();
    ListModel* m = model(page);
    if (m->rowCount() == 0)
        return;
    QStringList keys;
    // The keys are collected before anything is deleted, so the loop below does not depend on row
    // numbers. Rows without a key are passed over.
    for (int row : m->tickedRows())
        if (const QString key = m->text(row, ColPk); !key.isEmpty())
            keys << key;
    if (!keys.isEmpty() && !Msg::askYesNo(deleteQuestion(page, static_cast<int>(keys.size())), Msg::Kind::Information))
        return;
    // Each customer on its own; a failure leaves the others to go on, and the
    // count tells only those that were deleted here.
    int deleted = 0;
    for (const QString& key : keys) {
        // The try stands inside the loop so that one error does not end it. With three keys, of
        // which one throws and one makes remove() return false, the message reports 1.
        try {
            if (CustStore::remove(frmDM1->main(), key))
                ++deleted;
        } catch (const DbError& e) {
            showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r화면을 종료하고 다시 열어서 목록을 확인하시고 \r\r"
                                       "자료를 다시 삭제해 주십시오."),
                        e, Msg::Kind::Plain);
        }
    }
    Msg::show(FormatCount(deleted) + QStringLiteral("건의 자료를 삭제했습니다."));
    // The same place in the list, or its new last row.
    reload(page);
}

// The windows opened from this list are closed before the list itself; each is tested first,
// because it may not be open.
void TfrmCust::closeEvent(QCloseEvent* e)
{
    if (frmCustOrg)
        frmCustOrg->close();
    if (frmCustAdd)
        frmCustAdd->close();
    if (frmCustEdit)
        frmCustEdit->close();
    ListScreen::closeEvent(e);
}

// Returning true ends the key press before the check box can toggle. Other keys and other widgets
// go on to the base class.
bool TfrmCust::eventFilter(QObject* watched, QEvent* e)
{
    // The panel's box is for looking only.
    if (watched == chEnable && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space)
        return true;
    return ListScreen::eventFilter(watched, e);
}
