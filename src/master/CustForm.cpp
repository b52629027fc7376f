/*
 * Builds the shared customer form and moves records between its widgets, the Customer and
 * CustContact structures and the stores. FormShow() loads the trees and empties the fields, so a
 * stored record has to be shown after it, through showFields(), SearchData(), SearchEmpData() and
 * ShowCustCpList(). On saving, readyToSave() collects the fields with customer() and the grid with
 * contactRows(), and stops at the first objection. The kept department and employee keys take
 * precedence over what the lists show until the user chooses otherwise. The grid itself holds the
 * contacts being edited; adding, changing, sorting or deleting rows here does not touch the
 * database.
 */
#include "master/CustForm.h"

#include "master/CustFields.h"
#include "master/EmpStore.h"

#include "ui/OrgNodes.h"
#include "data/DM1.h"
#include "ui/CallerDialog.h"
#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"
#include "ui/TreeComboBox.h"
#include "ui/Checks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using CustFields::Input;

// Grid columns in the order that CustFields::contactColumns() sets up; CpCols, coming last, is
// their number.
enum CpCol { CpPk, CpOrg, CpName, CpPn, CpMail, CpHp, CpMemo, CpFax, CpDate1, CpDate2, CpCols };

// The values are matched by position, so this list has to follow the order in which CustContact
// declares its members.
CustContact contactOfCells(const StringGrid* g, int row)
{
    auto c = [g, row](int col) { return g->cell(col, row); };
    return {c(CpPk), c(CpOrg), c(CpName), c(CpPn), c(CpMail), c(CpHp), c(CpMemo), c(CpFax), c(CpDate1), c(CpDate2)};
}

// The reverse of contactOfCells(); the array is indexed by CpCol, so a new column has to be added
// in the same place in both.
void writeCells(StringGrid* g, int row, const CustContact& c)
{
    const QString cells[CpCols] = {c.pk, c.org, c.name, c.pn, c.mail, c.hp, c.memo, c.fax, c.date1, c.date2};
    for (int col = 0; col < CpCols; ++col)
        g->setCell(col, row, cells[col]);
}

// The box gets a fixed width, measured from the sample in the font it has now. The callers pass a
// sample one digit longer than the mask, such as 13 characters for the 12 of 999-99-99999, which
// leaves some room.
MaskEdit* maskEdit(QWidget* parent, const char* name, const char* mask, const char* sample)
{
    auto* e = named(new MaskEdit(parent), name);
    e->setEditMask(QLatin1String(mask));
    CustFields::setInput(e, Input::Off);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1String(sample)) + 20);
    return e;
}

QComboBox* choiceList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = named(new QComboBox(parent), name);
    c->setEditable(false);
    c->addItems(items);
    return c;
}

// Enter, Down and Up belong to the field chain; a typed character or Delete
// would step a drop-down list by its items' first letters.
bool isListKey(const QKeyEvent* k)
{
    // Enter carries a control character and the arrows carry no text, so they pass on to the
    // chain. Space counts as printable and is held back like a letter.
    return k->key() == Qt::Key_Delete || (!k->text().isEmpty() && k->text().at(0).isPrint());
}

}

QString CustForm::saveError()
{
    return QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
}

// The order matters: the font comes before any measuring, the widgets before the key chain that
// links them, and the signals last, so that filling the lists here does not run handlers on a
// half-built form.
CustForm::CustForm(const QString& caption, bool entry, QChar letter, QWidget* parent)
    : ChildForm(parent), m_letter(letter)
{
    using CustFields::edit;
    // The children inherit this font as they are created, and maskEdit() and fit() measure with
    // it.
    CustFields::takeWindowFont(this);
    setWindowTitle(caption);

    sbSave = namedButton(this, entry ? "sbIns" : "sbUpdate", QStringLiteral("저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    edPK = named(new QLineEdit(this), "edPK");
    // Never shown, it carries the customer's key from showFields() back to customer().
    edPK->hide();

    coCat1 = choiceList(this, "coCat1", {QStringLiteral("회사"), QStringLiteral("개인")});
    coCat2 = choiceList(this, "coCat2", {QStringLiteral("매출"), QStringLiteral("매입"), QStringLiteral("혼합")});
    laCName = named(new QLabel(QStringLiteral("03. 회사명(*)"), this), "laCName");
    const QString digits = QStringLiteral("[0-9]*");
    edCName = edit(this, "edCName", 200);
    meEin = maskEdit(this, "meEin", "999-99-99999", "000-00-000000");
    // Only the entry screen restricts this box and edZip to digits; the change screen passes an
    // empty pattern and keeps just the byte limit.
    edEin2 = edit(this, "edEin2", 4, Input::Off, entry ? digits : QString());
    edCeo = edit(this, "edCeo", 100);
    meSsn = maskEdit(this, "meSsn", "999999-9999999", "000000-00000000");
    edAddr = edit(this, "edAddr", 100);
    edBiz = edit(this, "edBiz", 100);
    edBCat = edit(this, "edBCat", 100);
    edPn = edit(this, "edPn", 30);
    edFax = edit(this, "edFax", 30);
    edAddr2 = edit(this, "edAddr2", 100);
    edZip = edit(this, "edZip", 7, Input::Korean, entry ? digits : QString());
    edEmail = edit(this, "edEmail", 50, Input::Latin);
    edMemo = edit(this, "edMemo", 40);
    chEnable = named(new QCheckBox(QStringLiteral("거래가능"), this), "chEnable");
    tcEmpOrg = named(new TreeComboBox(this), "tcEmpOrg");
    coEmpList = named(new QComboBox(this), "coEmpList");
    coEmpList->setEditable(false);
    CustFields::setInput(coEmpList, Input::Off);
    tcOrgList = named(new TreeComboBox(this), "tcOrgList");
    for (TreeComboBox* t : {tcEmpOrg, tcOrgList})
        t->setDropDownSize(260, 240);

    // The grey of the company fields that a person does not use.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // This has to run after the boxes are made, since findChildren() sees only those that
        // exist. The two mask boxes are QLineEdits as well and are included.
        QPalette p = e->palette();
        p.setColor(QPalette::Disabled, QPalette::Base, QColor(220, 224, 230));
        e->setPalette(p);
    }

    CustFields::fit(edCName, "(주)한빛정보통신 서울지사");
    CustFields::fit(edEin2, "00000");
    CustFields::fit(edCeo, "남궁민수");
    CustFields::fit(edPn, "000-0000-0000");
    CustFields::fit(edFax, "000-0000-0000");
    CustFields::fit(edZip, "0000000");
    CustFields::fit(edEmail, "kimminsu.hanbit@hanmail.net");
    CustFields::fit(edAddr, "서울특별시 중구 세종대로 110");
    for (QWidget* w : {static_cast<QWidget*>(tcEmpOrg), static_cast<QWidget*>(coEmpList),
                       static_cast<QWidget*>(tcOrgList)})
        CustFields::fit(w, "영업2팀 (수도권 북부)");

    // ---- contacts
    sbAddCustCp = namedButton(this, "sbAddCustCp", QStringLiteral("담당자 추가"));
    sbEditCustCp = namedButton(this, "sbEditCustCp", QStringLiteral("담당자 수정"));
    sbDelLine = namedButton(this, "sbDelLine", QStringLiteral("선택행 삭제"));
    laCustCp = named(new QLabel(QStringLiteral("1 / 1"), this), "laCustCp");
    stCustCp = named(new StringGrid(this), "stCustCp");
    CustFields::contactColumns(stCustCp);
    stCustCp->horizontalHeader()->setSectionsClickable(true);
    stCustCp->setMinimumHeight(130);

    // ---- layout: the record in two columns, the contacts below
    auto* top = new QHBoxLayout;
    top->addWidget(sbSave);
    top->addWidget(sbExit);
    top->addStretch();

    auto group = [this](const char* title) {
        auto* l = new QLabel(QString::fromUtf8(title), this);
        QFont bold;   // only the weight: size and family come from the window
        bold.setBold(true);
        l->setFont(bold);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0x1f, 0x4e, 0x79));
        l->setPalette(p);
        return l;
    };
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    // Puts one label and field in row r and moves r on through the reference. A field that does
    // not stretch is wrapped with a spacer behind it, so that it keeps its own width instead of
    // filling the column.
    auto column = [](QGridLayout* g, int& r, QWidget* l, QWidget* field, bool stretch = false) {
        g->addWidget(l, r, 0);
        if (stretch) {
            g->addWidget(field, r, 1);
        } else {
            auto* h = new QHBoxLayout;
            h->addWidget(field);
            h->addStretch();
            g->addLayout(h, r, 1);
        }
        ++r;
    };

    auto* left = new QGridLayout;
    left->setHorizontalSpacing(10);
    int r = 0;
    left->addWidget(group("[구분]"), r++, 0, 1, 2);
    column(left, r, label("01. 거래처구분"), coCat1);
    column(left, r, label("02. 거래구분"), coCat2);
    left->addWidget(group("[거래처 정보]"), r++, 0, 1, 2);
    column(left, r, laCName, edCName, true);
    column(left, r, label("04. 사업자번호(*)"), meEin);
    column(left, r, label("05. 종사업장번호"), edEin2);
    column(left, r, label("06. 대표자명(*)"), edCeo);
    column(left, r, label("07. 주민등록번호"), meSsn);
    column(left, r, label("08, 사업장주소"), edAddr, true);
    column(left, r, label("09. 업태"), edBiz, true);
    column(left, r, label("10. 종목"), edBCat, true);
    left->setColumnStretch(1, 1);
    // By now r is the first unused row; giving it the stretch takes up spare height below the
    // fields instead of spreading them apart.
    left->setRowStretch(r, 1);

    auto* right = new QGridLayout;
    right->setHorizontalSpacing(10);
    r = 0;
    right->addWidget(group("[연락처]"), r++, 0, 1, 2);
    column(right, r, label("11. 전화번호"), edPn);
    column(right, r, label("12. 팩스번호"), edFax);
    column(right, r, label("13. 배송주소"), edAddr2, true);
    column(right, r, label("14. 우편번호"), edZip);
    column(right, r, label("15. 이메일"), edEmail, true);
    right->addWidget(group("[관리정보]"), r++, 0, 1, 2);
    column(right, r, label("16. 관리 담당부서"), tcEmpOrg);
    column(right, r, label("17. 관리 담당자"), coEmpList);
    column(right, r, label("18. 거래처그룹"), tcOrgList);
    column(right, r, label("19. 메모"), edMemo, true);
    column(right, r, label("20. 거래가능 여부"), chEnable);
    right->setColumnStretch(1, 1);
    right->setRowStretch(r, 1);

    auto* record = new QHBoxLayout;
    record->addLayout(left, 1);
    record->addSpacing(16);
    record->addLayout(right, 1);

    auto* cpBar = new QHBoxLayout;
    cpBar->addWidget(group("[거래처 담당자]"));
    cpBar->addSpacing(12);
    cpBar->addWidget(laCustCp);
    cpBar->addStretch();
    cpBar->addWidget(sbAddCustCp);
    cpBar->addWidget(sbEditCustCp);
    cpBar->addWidget(sbDelLine);

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(record);
    root->addSpacing(6);
    root->addLayout(cpBar);
    root->addWidget(stCustCp, 1);

    // ---- keys
    m_keys = new FieldChain(this);
    // The order follows the numbering of the labels. setPersonChain() later redirects the links at
    // edCName and edPn, so a field moved around them needs a change there too.
    m_keys->chain({coCat1, coCat2, edCName, meEin, edEin2, edCeo, meSsn, edAddr, edBiz, edBCat, edPn, edFax, edAddr2,
                   edZip, edEmail, tcEmpOrg, coEmpList, tcOrgList, edMemo, chEnable});
    // These two links close the chain into a ring: after the check box comes the first list again,
    // and backwards likewise.
    m_keys->setNext(chEnable, coCat1);
    m_keys->setPrev(coCat1, chEnable);
    // After the chain, so that these see the keys first.
    for (QWidget* w : {static_cast<QWidget*>(coCat1), static_cast<QWidget*>(coCat2), static_cast<QWidget*>(coEmpList),
                       static_cast<QWidget*>(stCustCp)})
        w->installEventFilter(this);

    // ---- events
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    // Fires for changes made by code as well, so showFields() switches the form between company
    // and person merely by setting the index.
    onSignal(coCat1, &QComboBox::currentIndexChanged, this, [this] { coCat1Change(); });
    onSignal(tcEmpOrg, &TreeComboBox::selectedItemChanged, this, [this] {
        if (m_loading)
            return;
        // The user's own choice: the stored department and employee give way.
        m_keptDept.reset();
        // Both are dropped before the list is refilled; otherwise employeeKey() would go on
        // returning an employee of the former department.
        m_keptEmp.reset();
        tcEmpOrgChange();
    });
    // activated is sent for the user's choice and not for setCurrentIndex(), so filling the list
    // does not drop the kept key. The kept department stays, as only the employee was chosen.
    onSignal(coEmpList, &QComboBox::activated, this, [this] { m_keptEmp.reset(); });
    for (TreeComboBox* t : {tcEmpOrg, tcOrgList})
        onSignal(t, &TreeComboBox::treeMouseDown, this, [t](QTreeWidgetItem* item) {
            if (item)
                t->setFocus();
        });
    onSignal(sbAddCustCp, &QPushButton::clicked, this, [this] { sbAddCustCpClick(); });
    onSignal(sbEditCustCp, &QPushButton::clicked, this, [this] { sbEditCustCpClick(); });
    onSignal(sbDelLine, &QPushButton::clicked, this, [this] { sbDelLineClick(); });
    onSignal(stCustCp, &QTableWidget::cellDoubleClicked, this, [this] { stCustCpDblClick(); });
    // Follows the current cell however it moves, by mouse, keyboard or setRow(), so the counter
    // stays in step.
    onSignal(stCustCp, &QTableWidget::currentCellChanged, this, [this] { stCustCpClick(); });
    onSignal(stCustCp->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortContacts(c); });
}

// ReadyInsert() comes last because it clears the selection in the trees just loaded. It also wipes
// the fields, so calling this while a record is shown loses what was typed.
void CustForm::FormShow()
{
    ShowEmpOrgList();
    ShowOrgList();
    ReadyInsert();
}

void CustForm::ShowEmpOrgList()
{
    // Rebuilding the tree can move its selection. Unblocked, that would look like a choice by the
    // user, drop the kept keys and query the employees.
    const QSignalBlocker quiet(tcEmpOrg);
    OrgNodes::loadTree<TEmpOrgData>(tcEmpOrg->tree(), frmDM1->main());
}

void CustForm::ShowOrgList()
{
    const QSignalBlocker quiet(tcOrgList);
    OrgNodes::loadTree<TCustOrgData>(tcOrgList->tree(), frmDM1->main());
}

void CustForm::TreeClear()
{
    const QSignalBlocker quiet1(tcEmpOrg);
    const QSignalBlocker quiet2(tcOrgList);
    OrgNodes::clearTree(tcEmpOrg->tree());
    OrgNodes::clearTree(tcOrgList->tree());
}

// Brings the form to an empty company record. It is also the place where the kept keys of the
// previous customer are dropped, so that they cannot end up in the next one.
void CustForm::ReadyInsert()
{
    // Keeps the tcEmpOrg handler quiet while its selection is cleared; coEmpList is emptied
    // directly, so no refill is needed.
    m_loading = true;
    for (QLineEdit* e : {edPK, edCName, static_cast<QLineEdit*>(meEin), edEin2, edCeo, static_cast<QLineEdit*>(meSsn),
                         edAddr, edBiz, edBCat, edPn, edFax, edAddr2, edZip, edEmail, edMemo})
        e->clear();
    coCat1->setCurrentIndex(0);
    coCat2->setCurrentIndex(0);
    chEnable->setChecked(true);
    coEmpList->clear();
    tcEmpOrg->setSelectedItem(nullptr);
    tcOrgList->setSelectedItem(nullptr);
    m_keptDept.reset();
    m_keptEmp.reset();
    // An empty list still leaves one blank row, and the counter reads 1 / 1.
    setContactRows({});
    m_loading = false;
    // Called outright, since setting coCat1 to 0 sends no signal when it already was 0.
    SetCompany();
    coCat1->setFocus();
}

void CustForm::coCat1Change()
{
    if (coCat1->currentIndex() == 1)
        SetPerson();
    else
        SetCompany();
}

// Undoes SetPerson(): the seven fields are usable again and the key chain runs through them.
void CustForm::SetCompany()
{
    laCName->setText(QStringLiteral("03. 회사명(*)"));
    for (QLineEdit* e : {static_cast<QLineEdit*>(meEin), edEin2, edCeo, static_cast<QLineEdit*>(meSsn), edAddr, edBiz,
                         edBCat})
        e->setEnabled(true);
    setPersonChain(false);
}

void CustForm::SetPerson()
{
    laCName->setText(QStringLiteral("03. 성명(*)"));
    // The company fields keep what they hold; it is saved as it is.
    for (QLineEdit* e : {static_cast<QLineEdit*>(meEin), edEin2, edAddr, edBiz, edBCat})
        e->setEnabled(false);
    // These two stay open for a person, although the chain now goes from edCName straight to edPn
    // and passes over them.
    edCeo->setEnabled(true);
    meSsn->setEnabled(true);
    setPersonChain(true);
}

// Only the two ends of the skipped stretch change. For a company edCName leads to meEin and edPn
// back to edBCat; for a person edCName and edPn lead to each other. The links in between stay as
// the constructor made them.
void CustForm::setPersonChain(bool person)
{
    m_keys->setNext(edCName, person ? static_cast<QWidget*>(edPn) : meEin);
    m_keys->setPrev(edPn, person ? static_cast<QWidget*>(edCName) : edBCat);
}

// Each item shows the name and carries the employee's key as its data, so two employees with the
// same name stay distinct.
void CustForm::fillEmployees(const QString& deptPk)
{
    const QSignalBlocker quiet(coEmpList);
    coEmpList->clear();
    for (const EmpStore::Member& m : EmpStore::departmentMembers(frmDM1->main(), deptPk))
        coEmpList->addItem(m.name, m.empPk);
    // A combo box selects the first item added to an empty list. Without this the first employee
    // would be saved although nobody chose one.
    coEmpList->setCurrentIndex(-1);
}

// Also called directly by SearchEmpData(), because the signal handler does nothing while m_loading
// is set.
void CustForm::tcEmpOrgChange()
{
    fillEmployees(OrgNodes::chosenOrgPK(*tcEmpOrg));
}

// There is no kept key for the group as there is for the department; customer() reads it from the
// tree's selection.
void CustForm::SearchData(const QString& orgPk)
{
    const QSignalBlocker quiet(tcOrgList);
    OrgNodes::chooseByOrgPK(*tcOrgList, orgPk);
}

// Chooses the department, fills its employees, then finds the employee by key. The keys given are
// remembered at the end, whether or not the lists could show them.
void CustForm::SearchEmpData(const QString& deptPk, const QString& empPk)
{
    // Choosing the node by code must not pass for a choice by the user, which would reset the kept
    // keys and load the employees a second time.
    m_loading = true;
    OrgNodes::chooseByOrgPK(*tcEmpOrg, deptPk);
    tcEmpOrgChange();
    m_loading = false;
    // -1 means nobody is shown, either because the customer has no employee or because the
    // department's list lacks the key.
    int at = empPk.isEmpty() ? -1 : coEmpList->findData(empPk);
    if (at < 0 && !empPk.isEmpty()) {
        // Posted elsewhere since: still this customer's employee, shown as such.
        if (const auto e = EmpStore::load(frmDM1->main(), empPk)) {
            const QSignalBlocker quiet(coEmpList);
            coEmpList->addItem(e->name, empPk);
            // The extra employee goes to the end: after four members he is item 4, counted from 0.
            // If the store does not find him, the list shows nobody, but the key is still kept
            // below.
            at = coEmpList->count() - 1;
        }
    }
    {
        const QSignalBlocker quiet(coEmpList);
        coEmpList->setCurrentIndex(at);
    }
    // An empty key is kept too. An optional holding an empty text is not the same as none: it says
    // that the customer has no department, whatever the tree shows.
    m_keptDept = deptPk;
    m_keptEmp = empPk;
}

QString CustForm::departmentKey() const
{
    return m_keptDept ? *m_keptDept : OrgNodes::chosenOrgPK(*tcEmpOrg);
}

// The kept key wins; then comes the chosen item's data, and with no item chosen the result is an
// empty key.
QString CustForm::employeeKey() const
{
    if (m_keptEmp)
        return *m_keptEmp;
    return coEmpList->currentIndex() < 0 ? QString() : coEmpList->currentData().toString();
}

// Takes the disabled company fields of a person as well, so their contents survive a change of
// kind. Nothing is checked here; that is for readyToSave().
Customer CustForm::customer() const
{
    Customer c;
    c.pk = edPK->text();
    c.kind = coCat1->currentIndex() == 1 ? QStringLiteral("P") : QStringLiteral("C");
    // The list counts from 0 and the stored code from 1, so the first entry gives "1" and the
    // third "3". With nothing chosen it would give "0", which readyToSave() rules out beforehand.
    c.side = QString::number(coCat2->currentIndex() + 1);
    c.name = edCName->text();
    c.ein = meEin->maskedText();
    c.ein2 = edEin2->text();
    c.ceo = edCeo->text();
    c.ssn = meSsn->maskedText();
    c.addr = edAddr->text();
    c.biz = edBiz->text();
    c.bcat = edBCat->text();
    c.pn = edPn->text();
    c.fax = edFax->text();
    c.addr2 = edAddr2->text();
    c.zip = edZip->text();
    c.email = edEmail->text();
    c.memo = edMemo->text();
    c.enabled = chEnable->isChecked();
    c.deptPk = departmentKey();
    c.empPk = employeeKey();
    c.orgPk = OrgNodes::chosenOrgPK(*tcOrgList);
    return c;
}

// Sets only what the boxes hold. The caller still has to call SearchData(), SearchEmpData() and
// ShowCustCpList(), or customer() would combine these fields with whatever those lists held
// before.
void CustForm::showFields(const Customer& c)
{
    edPK->setText(c.pk);
    coCat1->setCurrentIndex(c.kind == QLatin1String("P") ? 1 : 0);
    const int side = c.side.toInt();
    // The reverse of customer(): "2" chooses item 1. Anything outside 1 to 3 falls back to the
    // first item, including text that is no number, which toInt() turns into 0.
    coCat2->setCurrentIndex(side >= 1 && side <= 3 ? side - 1 : 0);
    const std::pair<QLineEdit*, QString> texts[] = {
        {edCName, c.name}, {edEin2, c.ein2}, {edCeo, c.ceo},       {edAddr, c.addr},   {edBiz, c.biz},
        {edBCat, c.bcat},  {edPn, c.pn},     {edFax, c.fax},       {edAddr2, c.addr2}, {edZip, c.zip},
        {edEmail, c.email}, {edMemo, c.memo}};
    for (const auto& [e, text] : texts) {
        // As stored, also where it is longer or other than the box would let a user type.
        e->setText(text);
        // Reading the text back shows whether the box altered it. If so, its limit and pattern are
        // lifted for this box and the text is set again, so that saving without an edit returns
        // the stored value.
        if (e->text() != text) {
            CustFields::limit(e, 0);
            e->setText(text);
        }
        // setText() leaves the cursor at the end, which would scroll a long text so that its
        // beginning is hidden.
        e->setCursorPosition(0);
    }
    meEin->setMaskedText(c.ein);
    meSsn->setMaskedText(c.ssn);
    chEnable->setChecked(c.enabled);
}

void CustForm::ShowCustCpList(const QString& custPk)
{
    setContactRows(CustStore::contacts(frmDM1->main(), custPk));
}

std::vector<CustContact> CustForm::contactRows() const
{
    std::vector<CustContact> rows;
    // Contact rows count from 1, so the last one is rowCount() itself.
    for (int r = 1; r <= stCustCp->rowCount(); ++r)
        rows.push_back(contactOfCells(stCustCp, r));
    return rows;
}

// Replaces the whole grid and makes its first row current. A list of three contacts fills rows 1
// to 3; an empty one leaves row 1 blank, which addContact() and sbDelLineClick() rely on.
void CustForm::setContactRows(const std::vector<CustContact>& rows)
{
    stCustCp->clearData();
    stCustCp->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        writeCells(stCustCp, r + 1, rows[static_cast<size_t>(r)]);
    stCustCp->setRow(1);
    showCounter();
}

// A blank last row is filled before a new one is made: the first contact goes into row 1, while
// after three keyed rows the next becomes row 4. Whatever key the caller passes is replaced by a
// new one.
void CustForm::addContact(const CustContact& c)
{
    QStringList keys;
    // The keys in the grid are handed over because contacts added since the last save are not
    // stored yet, so the database alone would not show them as taken.
    for (int r = 1; r <= stCustCp->rowCount(); ++r)
        keys << stCustCp->cell(CpPk, r);
    int row = stCustCp->rowCount();
    if (!stCustCp->cell(CpPk, row).isEmpty())
        stCustCp->setRowCount(++row);
    CustContact added = c;
    added.pk = CustStore::newContactKey(keys);
    writeCells(stCustCp, row, added);
    stCustCp->setRow(row);
    showCounter();
}

// Overwrites the row with the key given in c, unlike addContact(), so the caller has to pass the
// contact's own key. A row that is not in the grid is ignored.
void CustForm::setContact(int row, const CustContact& c)
{
    if (row < 1 || row > stCustCp->rowCount())
        return;
    writeCells(stCustCp, row, c);
    showCounter();
}

void CustForm::sbAddCustCpClick()
{
    // The caller code is the form's letter and the number of rows: letter X with three rows gives
    // X3. sbEditCustCpClick() puts the current row there instead.
    const QString code = QString(m_letter) + QString::number(stCustCp->rowCount());
    openCallerDialog(
        frmCustCpAdd, [this] { return new TfrmCustCpAdd(this); }, code,
        {[this](QDialog* d) { placeBelowButton(d, this, sbAddCustCp, 100, 140); },
         [this] { stCustCp->setFocus(); }});
}

void CustForm::sbEditCustCpClick()
{
    const int row = stCustCp->row();
    // A row without a key is the blank placeholder and holds no contact to change.
    if (row < 1 || stCustCp->cell(CpPk, row).isEmpty()) {
        Msg::show(QStringLiteral("수정할 담당자 정보가 없습니다."));
        return;
    }
    // Copied before the dialog opens and captured by value, so the dialog starts from the row as
    // it was at the click.
    const CustContact c = contactOfCells(stCustCp, row);
    const QString code = QString(m_letter) + QString::number(row);
    openCallerDialog(
        frmCustCpEdit, [this] { return new TfrmCustCpEdit(this); }, code,
        {[this, c](QDialog* d) {
             placeBelowButton(d, this, sbEditCustCp, 100, 140);
             static_cast<TfrmCustCpEdit*>(d)->setContact(c);
         },
         [this] { stCustCp->setFocus(); }});
}

// A double click on a blank row does nothing, whereas the button explains itself with a message.
void CustForm::stCustCpDblClick()
{
    const int row = stCustCp->row();
    if (row >= 1 && !stCustCp->cell(CpPk, row).isEmpty())
        sbEditCustCpClick();
}

void CustForm::sbDelLineClick()
{
    if (stCustCp->rowCount() <= 1) {
        // The last remaining row is emptied rather than removed, since the grid must keep at least
        // one.
        stCustCp->clearRow(1);
        sbDelLine->setFocus();
    } else if (const int row = stCustCp->row(); row >= 1) {
        stCustCp->deleteRow(row);
    }
    showCounter();
}

void CustForm::stCustCpClick()
{
    showCounter();
}

void CustForm::showCounter()
{
    // With no current row the counter shows 1 instead of 0 or less. The second of five rows reads
    // 2 / 5.
    const int row = std::max(1, stCustCp->row());
    laCustCp->setText(QString::number(row) + QStringLiteral(" / ") + QString::number(stCustCp->rowCount()));
}

// Sorts complete contacts by the text of one cell and writes them back, so the new order is also
// the one contactRows() returns for saving. Blank cells come first when ascending.
void CustForm::sortContacts(int column)
{
    // The key column is hidden and has no order of use to the user; numbers outside the grid are
    // refused as well.
    if (column <= CpPk || column >= CpCols)
        return;
    // The first click on a column sorts upwards, the second downwards, the third upwards again.
    // Another column starts upwards.
    m_sortDown = column == m_sortColumn ? !m_sortDown : false;
    m_sortColumn = column;
    // Telephone, mobile, memo and fax compare without regard to case.
    const bool anyCase = column == CpPn || column == CpHp || column == CpMemo || column == CpFax;
    std::vector<std::pair<QString, CustContact>> rows;
    for (int r = 1; r <= stCustCp->rowCount(); ++r)
        rows.emplace_back(stCustCp->cell(column, r), contactOfCells(stCustCp, r));
    // Texts are compared, not numbers, so "10" comes before "2". Turning the comparison instead of
    // reversing the result keeps rows with equal cells in their present order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const int cmp = QString::compare(a.first, b.first, anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return m_sortDown ? cmp > 0 : cmp < 0;
    });
    std::vector<CustContact> sorted;
    for (auto& r : rows)
        sorted.push_back(std::move(r.second));
    setContactRows(sorted);
    stCustCp->horizontalHeader()->setSortIndicatorShown(true);
    stCustCp->horizontalHeader()->setSortIndicator(column, m_sortDown ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Goes from the cheapest test to the questions: both lists chosen, the field checks, the check
// digit, then contacts without a name. Both output parameters may already be filled when it
// returns false, so the caller must use them only after true.
bool CustForm::readyToSave(Customer& c, std::vector<CustContact>& contacts, const QString& contactsQuestion)
{
    if (coCat1->currentIndex() < 0) {
        Msg::show(QStringLiteral("거래처 구분을 선택하십시오."));
        coCat1->setFocus();
        return false;
    }
    if (coCat2->currentIndex() < 0) {
        Msg::show(QStringLiteral("거래 구분을 선택하십시오."));
        coCat2->setFocus();
        return false;
    }
    c = customer();
    if (const auto problem = CustStore::check(c)) {
        using F = CustStore::Field;
        // Links each field the store can object to with its box, so that the message and the focus
        // concern the same field.
        refuseField(problem->field, problem->message, {{F::Name, edCName}, {F::Ceo, edCeo}, {F::Ein, meEin}});
        return false;
    }
    // A failing check digit only raises a question: Yes goes on with the number as typed, No
    // returns to the box.
    if (CustStore::einFailsCheckDigit(c) && !Msg::askYesNo(CustStore::einQuestion(), Msg::Kind::Information)) {
        meEin->setFocus();
        return false;
    }
    contacts = contactRows();
    // A result of 0 or more is the position of such a contact; a negative one means there is none
    // and nothing is asked. Answering No leaves the grid untouched.
    if (CustStore::firstKeyedWithoutName(contacts) >= 0 && !Msg::askYesNo(contactsQuestion, Msg::Kind::Information))
        return false;
    CustStore::dropNameless(contacts);
    // The grid is rewritten before prepareContacts(), so it shows the contacts that remain, while
    // what that call changes goes only to the save. The dropped rows are gone from the screen even
    // if the save itself fails later.
    setContactRows(contacts);
    CustStore::prepareContacts(contacts);
    return true;
}

// Empties the trees and the employee list on closing; FormShow() loads the trees anew.
void CustForm::closeEvent(QCloseEvent* e)
{
    TreeClear();
    coEmpList->clear();
    ChildForm::closeEvent(e);
}

// Swallows typed characters on the three drop-down lists and reports focus arriving at the
// contacts grid.
bool CustForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<const QKeyEvent*>(e);
        // Returning true ends the key here, so neither the list nor the field chain sees it. Other
        // keys go on to both.
        if ((watched == coCat1 || watched == coCat2 || watched == coEmpList) && isListKey(k))
            return true;
    } else if (e->type() == QEvent::FocusIn && watched == stCustCp) {
        // The focus event itself is passed on afterwards, so the grid still handles it as usual.
        runGuarded([this] { stCustCpEnter(); });
    }
    return ChildForm::eventFilter(watched, e);
}
