/*
 * Drives the customer list and its entry and change screens the way a user would, with clicks,
 * keys and modal dialogs, against a real database connection. Most tests follow one path: prepare
 * rows through the stores or plain SQL, open the list, open a screen from it, type, save, and then
 * compare both the stored rows and what the list shows. Messages are recorded and can be answered
 * in advance. Closing and refreshing take effect through queued events, so settle() has to run
 * before a test looks at the screen pointers or at a refreshed list.
 */
#include "Print.h"
#include "SignedInFixture.h"

#include "ui/OrgNodes.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "master/Cust.h"
#include "master/CustAdd.h"
#include "master/CustCp.h"
#include "master/CustEdit.h"
#include "master/CustStore.h"
#include "master/EmpStore.h"
#include "master/MasterScreens.h"
#include "master/OrgTreeStore.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/StringGrid.h"
#include "ui/TreeComboBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Texts the screens show are compared in full, with \r as their line break, so a change of wording
// in a screen has to be made here too.
const QString kSaveError = QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
const QString kEinQuestion = QStringLiteral("올바른 사업자번호가 아닙니다.\r\r계속 진행하시겠습니까?");
// Business numbers whose check digit fits, and one whose does not.
const QString kEinA = QStringLiteral("1234567891"), kEinB = QStringLiteral("1018112341"),
              kEinBad = QStringLiteral("1234567890");

// What a user types into the entry or change screen; an empty text leaves a
// field as it is. Numbers are typed as digits into their masks.
struct Typed {
    // Values are positions in the combo boxes, and -1 leaves the box as the screen set it. The
    // database holds something else: side 2 is stored as "3".
    int kind = -1;   // 0 회사, 1 개인
    int side = -1;   // 0 매출, 1 매입, 2 혼합
    QString name{}, ein{}, ein2{}, ceo{}, ssn{}, addr{}, biz{}, bcat{}, pn{}, fax{}, addr2{}, zip{}, email{}, memo{};
    // Stands for one click on the check box, so it turns trading off only on a screen where the
    // box is ticked.
    bool disable = false;
    // The department and the group are chosen by key in their trees, the employee by name in the
    // list that the department fills.
    QString deptPk{}, empName{}, groupPk{};
};

// Gives the tests the user's actions (open, type, click, press a contact button) and direct reads
// and writes of the database, which show whether a screen really stored what it displays.
class CustTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerMasterScreens();
        // Messages recorded while signing in or registering the screens would otherwise count as
        // messages of the test.
        messages.clear();
    }

    void TearDown() override
    {
        // A handler may hold pointers to the fixture or to a test's locals, so it is removed
        // before the base class takes the rest down.
        setModalHandler({});
        SignedInTest::TearDown();
    }

    // Handles queued events first and then carries out the pending deletions. Only after that do
    // the global screen pointers read as null for closed screens.
    static void settle()
    {
        QApplication::processEvents();
        flushDeletes();
    }

    TfrmCust* openList()
    {
        // Opened by its registered name, as the program does it, so SetUp must have called
        // registerMasterScreens() first.
        auto* f = qobject_cast<TfrmCust*>(ScreenRegistry::open(QStringLiteral("frmCust")));
        settle();
        return f;
    }

    TfrmCustAdd* openAdd(TfrmCust* list)
    {
        QTest::mouseClick(list->sbAdd, Qt::LeftButton);
        settle();
        // The global pointer of the entry screen. It is null when the click did not open one,
        // which callers check where it matters.
        return frmCustAdd;
    }

    static void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->clear();
        // Puts the cursor at the first position, so that in a masked field the digits fill the
        // mask from its start.
        e->home(false);
        // Keys for what a keyboard types directly; Hangul arrives composed, as from the input method.
        for (const QChar c : text) {
            // Real key events pass through masks and validators as typing does, which the
            // digits-only checks need. Characters from 128 up are inserted one at a time instead.
            if (c.unicode() < 128)
                QTest::keyClick(e, c.toLatin1());
            else
                e->insert(QString(c));
        }
    }

    // The order matters. The kind is set first because it switches fields on and off, and the
    // department comes before the employee because choosing it fills the employee list.
    static void fill(CustForm* f, const Typed& t)
    {
        if (t.kind >= 0)
            f->coCat1->setCurrentIndex(t.kind);
        if (t.side >= 0)
            f->coCat2->setCurrentIndex(t.side);
        const std::pair<QLineEdit*, QString> plain[] = {
            {f->edCName, t.name}, {f->meEin, t.ein},     {f->edEin2, t.ein2}, {f->edCeo, t.ceo},
            {f->meSsn, t.ssn},    {f->edAddr, t.addr},   {f->edBiz, t.biz},   {f->edBCat, t.bcat},
            {f->edPn, t.pn},      {f->edFax, t.fax},     {f->edAddr2, t.addr2}, {f->edZip, t.zip},
            {f->edEmail, t.email}, {f->edMemo, t.memo}};
        // An empty text means "leave alone", so this helper cannot clear a field. Tests that need
        // an empty field call type() directly.
        for (const auto& [edit, text] : plain)
            if (!text.isEmpty())
                type(edit, text);
        if (t.disable)
            QTest::mouseClick(f->chEnable, Qt::LeftButton);
        if (!t.deptPk.isEmpty())
            OrgNodes::chooseByOrgPK(*f->tcEmpOrg, t.deptPk);
        if (!t.empName.isEmpty()) {
            const int at = f->coEmpList->findText(t.empName);
            // A name that is not in the list gives -1, and setting that index would silently
            // choose nobody.
            EXPECT_GE(at, 0) << t.empName.toStdString();
            f->coEmpList->setCurrentIndex(at);
            // Setting the index from code does not raise activated(), which Qt sends only for a
            // choice made by the user. A screen that listens for it would miss the selection.
            emit f->coEmpList->activated(at);
        }
        if (!t.groupPk.isEmpty())
            OrgNodes::chooseByOrgPK(*f->tcOrgList, t.groupPk);
    }

    // Unlike fill(), this overwrites every field, so an empty member of the contact clears what
    // the dialog showed before.
    static void fillDialog(CustCpDialog* d, const CustContact& c)
    {
        const std::pair<QLineEdit*, QString> fields[] = {
            {d->edCustCpOrg, c.org}, {d->edCustCpName, c.name}, {d->edCustCpPn, c.pn},     {d->edCustCpMail, c.mail},
            {d->edCustCpHp, c.hp},   {d->edCustCpMemo, c.memo}, {d->edCustCpFax, c.fax},   {d->edCustCpDate1, c.date1},
            {d->edCustCpDate2, c.date2}};
        for (const auto& [e, text] : fields) {
            e->clear();
            e->insert(text);
        }
    }

    // Presses a contact button; the dialog it opens is typed into and "작성완료" pressed.
    void contactDialog(QPushButton* button, const CustContact& c)
    {
        // The contact is captured by value because the handler runs later, from inside the click
        // on the button. It must be installed before that click, as the click returns only when
        // the dialog is done.
        setModalHandler([this, c](QDialog* d) {
            auto* dlg = qobject_cast<CustCpDialog*>(d);
            EXPECT_TRUE(dlg);
            // The code and the contact are read before fillDialog overwrites them, so dialogShown
            // holds what the dialog offered and not what was typed.
            dialogCode = dlg->edClient->text();
            dialogShown = dlg->contact();
            fillDialog(dlg, c);
            QTest::mouseClick(dlg->sbOK, Qt::LeftButton);
            dialogResult = dlg->result();
            return dlg->result();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // Removed at once, so that a dialog opened later by accident is not filled in with this
        // contact.
        setModalHandler({});
    }

    // The values stand in the order of CustContact: key, organisation, name, telephone, mail,
    // mobile, memo, fax and the two dates. The key stays empty because the screen assigns it. By
    // default the fields the dialog requires are all filled.
    static CustContact person(const char* name, const char* pn = "02-111-2222", const char* memo = "")
    {
        return {QString(), QStringLiteral("영업부"), QString::fromUtf8(name), QString::fromUtf8(pn),
                QStringLiteral("a@b.kr"), QStringLiteral("010-1234-5678"), QString::fromUtf8(memo), QString(),
                QString(), QString()};
    }

    static void clickRow(StringGrid* g, int row)
    {
        // Rows of this grid count from 1 while the items of the table count from 0, so row 2 is
        // item(1, 2).
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(row - 1, 2)).center());
    }

    static void clickHeader(StringGrid* g, int col)
    {
        QHeaderView* h = g->horizontalHeader();
        // Clicks the middle of the section, away from its edges, where a press would start a
        // resize instead of a sort.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
    }

    // The grid's contacts: "key|name|telephone" per row.
    static QStringList gridRows(const StringGrid* g)
    {
        // The placeholder row that a grid without contacts keeps comes out as "||", which the
        // tests use to recognise an empty grid.
        QStringList out;
        for (int r = 1; r <= g->rowCount(); ++r)
            out << g->cell(0, r) + "|" + g->cell(2, r) + "|" + g->cell(3, r);
        return out;
    }

    // The stored contacts in order: "ord|key|name|telephone|customer name|number".
    QStringList storedContacts(const QString& custPk)
    {
        // Sorted by the stored order number, so the result shows the order in which the screen
        // saved the contacts.
        Query q(dm->main(), "select * from cust_cp where cust_pk = :pk order by cust_cp_ord");
        q.param("pk", custPk);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.text("cust_cp_ord") + "|" + q.text("cust_cp_pk") + "|" + q.text("cust_cp_name") + "|"
                       + q.text("cust_cp_pn") + "|" + q.text("cust_name") + "|" + q.text("cust_ein");
        return out;
    }

    // The customer row: the screens' columns joined by '|'.
    QString row(const QString& pk)
    {
        // Tests pick single values by position, so the order here is fixed: 3 is the business
        // number, 17 and 18 the department and employee, 19 the group and 20 cust_td. A new column
        // belongs at the end.
        const QString columns = "cust_cat1, cust_cat2, cust_name, cust_ein, cust_ein2, cust_ceo, cust_ssn, cust_addr, "
                                "cust_biz, cust_bcat, cust_pn, cust_fax, cust_addr2, cust_zip, cust_email, cust_memo, "
                                "cust_enable, emo_pk, emp_pk, cust_org_pk, cust_td";
        Query q(dm->main(), "select " + columns + " from cust where cust_pk = :pk");
        q.param("pk", pk);
        q.open();
        // Tells a missing customer apart from one whose columns are all empty, which would give a
        // row of bars.
        if (q.isEmpty())
            return "none";
        QStringList out;
        for (const QString& c : columns.split(", "))
            out << q.text(c);
        return out.join('|');
    }

    // Gives an empty text when no such customer exists. Names are not unique in the table, so a
    // test should use a name once.
    QString keyOf(const QString& name)
    {
        return scalar("select cust_pk as n from cust where cust_name = :name", {{"name", name}});
    }

    int count(const QString& sql, const QString& pk = {})
    {
        return scalar(sql, {{"pk", pk}}).toInt();
    }

    // A customer written as another screen (or PC) would.
    QString customer(const QString& name, const QString& kind = "C", const QString& ein = "123-45-67891",
                     const std::vector<CustContact>& contacts = {}, const QString& memo = {})
    {
        // Goes through CustStore and not through a screen, so no check of a screen applies. A
        // person gets the blank mask as number whatever was passed in.
        Customer c;
        c.kind = kind;
        c.name = name;
        c.ein = kind == "C" ? ein : CustStore::blankEin();
        c.ceo = "대표";
        c.ssn = CustStore::blankSsn();
        c.memo = memo;
        std::vector<CustContact> rows = contacts;
        // Has to run before insert: the contacts come in without keys.
        CustStore::prepareContacts(rows);
        return CustStore::insert(dm->main(), c, rows);
    }

    TOrgNodeFields node(const OrgTreeKind& kind, const QString& code, const QString& name)
    {
        TOrgNodeFields n;
        // The node is returned with the values it got when stored; its OrgPK is what customers and
        // employees refer to.
        EXPECT_EQ(OrgTreeStore::add(dm->main(), kind, nullptr, code, name, &n), OrgTreeStore::Outcome::Saved);
        return n;
    }

    QString employee(const QString& name, const QString& date, const QString& deptPk)
    {
        // The name also serves as the code, so each employee in a test needs a different name. The
        // posting ties the employee to the department from the given date.
        Employee e;
        e.code = name;
        e.name = name;
        e.regNo = "900101-1234568";
        Posting p;
        p.date = date;
        p.orgPk = deptPk;
        return EmpStore::insert(dm->main(), e, p);
    }

    // Gives the names in the order shown, so comparisons check sorting as well as content.
    static QStringList listed(TfrmCust* f, int page)
    {
        QStringList out;
        for (int r = 0; r < f->model(page)->rowCount(); ++r)
            out << f->model(page)->text(r, TfrmCust::ColName);
        return out;
    }

    // Rows count from 0 here, in contrast to clickRow() for the contact grid.
    static void clickCell(TfrmCust* f, int page, int row, int col)
    {
        ListGrid* g = f->grid(page);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(f->model(page)->index(row, col)).center());
    }

    TfrmCustEdit* edit(TfrmCust* list, const QString& name)
    {
        // Lets the list take in changes made just before, so that the name is looked up in the
        // current rows.
        settle();
        const int page = list->currentPage();
        const int r = listed(list, page).indexOf(name);
        EXPECT_GE(r, 0) << name.toStdString();
        // The click makes the row current, and the change button works on the current row. A name
        // not found gives -1 and is reported above.
        clickCell(list, page, r, TfrmCust::ColName);
        QTest::mouseClick(list->sbEdit, Qt::LeftButton);
        settle();
        return frmCustEdit;
    }

    // Filled by the handler in contactDialog() and valid until its next call: the code the dialog
    // received, the contact it showed and the result it closed with.
    QString dialogCode;
    CustContact dialogShown;
    int dialogResult = -1;
};

}

TEST_F(CustTest, CompanyEnteredWithContactsAddedSortedAndChanged)
{
    const TOrgNodeFields sales = node(OrgTrees::department(), "S", "영업부");
    const TOrgNodeFields other = node(OrgTrees::department(), "T", "기술부");
    const TOrgNodeFields group = node(OrgTrees::customer(), "G1", "수도권 대리점");
    const QString kim = employee("김민수", "2024-01-02", sales.OrgPK);
    // This employee exists only to be left out: the count of 1 further down proves that the
    // employee list is limited to the chosen department.
    employee("박영희", "2024-01-02", other.OrgPK);

    TfrmCust* list = openList();
    TfrmCustAdd* f = openAdd(list);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("거래처정보 - 추가"));
    // A new screen: a company, sales, may be traded with, nothing chosen.
    EXPECT_EQ(f->coCat1->currentText(), QStringLiteral("회사"));
    EXPECT_EQ(f->coCat2->currentText(), QStringLiteral("매출"));
    EXPECT_TRUE(f->chEnable->isChecked());
    // The field is not empty but holds the mask's blank form, which is also what gets stored when
    // no number is entered.
    EXPECT_EQ(f->meEin->maskedText(), CustStore::blankEin());
    EXPECT_EQ(f->tcEmpOrg->currentText(), QString());
    EXPECT_EQ(f->coEmpList->count(), 0);
    EXPECT_EQ(f->tcOrgList->currentText(), QString());
    EXPECT_EQ(f->laCustCp->text(), QStringLiteral("1 / 1"));
    EXPECT_EQ(f->laCName->text(), QStringLiteral("03. 회사명(*)"));

    // Position 2 of the second box is stored as "3", and the ten typed digits become 123-45-67891
    // through the mask.
    fill(f, {.side = 2, .name = "(주)가람상사", .ein = kEinA, .ein2 = "0002", .ceo = "이가람", .addr = "서울시 중구",
             .biz = "도소매", .bcat = "문구", .pn = "02-123-4567", .fax = "02-123-4568", .addr2 = "경기도 성남시",
             .zip = "04524", .email = "garam@garam.kr", .memo = "월말 결제", .deptPk = sales.OrgPK,
             .empName = "김민수", .groupPk = group.OrgPK});
    // The department lists only its own employees.
    EXPECT_EQ(f->coEmpList->count(), 1);

    // The first contact fills the empty row, the second comes below it.
    contactDialog(f->sbAddCustCp, person("박과장", "02-300-0001"));
    // The letter names the screen, A for entry and E for change. The digit names the button: 1 for
    // adding, 2 for changing a contact. It is not a row number, as the second addition gives A1
    // again.
    EXPECT_EQ(dialogCode, QStringLiteral("A1"));
    contactDialog(f->sbAddCustCp, person("김대리", "02-300-0002"));
    EXPECT_EQ(dialogCode, QStringLiteral("A1"));
    ASSERT_EQ(f->stCustCp->rowCount(), 2);
    EXPECT_EQ(f->laCustCp->text(), QStringLiteral("2 / 2"));
    // cell() takes the column first and the row second. Column 0 holds the key.
    const QString park = f->stCustCp->cell(0, 1), kimCp = f->stCustCp->cell(0, 2);
    EXPECT_EQ(park.size(), 17);
    EXPECT_NE(park, kimCp);

    // Sorted by name, then the second row changed: it keeps its key.
    clickHeader(f->stCustCp, 2);
    // The whole row moves with its key, and 김대리 comes before 박과장 although entered second.
    EXPECT_EQ(gridRows(f->stCustCp), (QStringList{kimCp + "|김대리|02-300-0002", park + "|박과장|02-300-0001"}));
    clickRow(f->stCustCp, 2);
    contactDialog(f->sbEditCustCp, person("박과장", "02-300-0009"));
    // Changing a contact returns it to its own row and leaves the order alone; the grid is not
    // sorted again.
    EXPECT_EQ(dialogCode, QStringLiteral("A2"));
    EXPECT_EQ(dialogShown.pk, park);
    EXPECT_EQ(dialogShown.pn, QStringLiteral("02-300-0001"));
    EXPECT_EQ(gridRows(f->stCustCp), (QStringList{kimCp + "|김대리|02-300-0002", park + "|박과장|02-300-0009"}));

    QTest::mouseClick(f->sbSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList());
    const QString pk = keyOf("(주)가람상사");
    ASSERT_EQ(pk.size(), 17);
    // The resident number was not typed, so its blank mask is stored. The ending bar stands before
    // an empty cust_td.
    EXPECT_EQ(row(pk), "C|3|(주)가람상사|123-45-67891|0002|이가람|      -       |서울시 중구|도소매|문구|02-123-4567|"
                       "02-123-4568|경기도 성남시|04524|garam@garam.kr|월말 결제|T|"
                           + sales.OrgPK + "|" + kim + "|" + group.OrgPK + "|");
    // The order numbers follow the grid as it was sorted, not the order of entry. Each contact
    // also carries a copy of the customer's name and number.
    EXPECT_EQ(storedContacts(pk), (QStringList{"01|" + kimCp + "|김대리|02-300-0002|(주)가람상사|123-45-67891",
                                               "02|" + park + "|박과장|02-300-0009|(주)가람상사|123-45-67891"}));
    settle();
    // The pointer clears itself once the saved screen is deleted, which happens in the settle()
    // before it.
    EXPECT_FALSE(frmCustAdd);

    // The list took it in, with its group and employee, and shows its contacts.
    ASSERT_EQ(listed(list, TfrmCust::PageCom), QStringList{"(주)가람상사"});
    clickCell(list, TfrmCust::PageCom, 0, TfrmCust::ColName);
    EXPECT_EQ(list->edCustOrg->text(), QStringLiteral("수도권 대리점"));
    EXPECT_EQ(list->edEmpOrg->text(), QStringLiteral("영업부"));
    EXPECT_EQ(list->edEmpName->text(), QStringLiteral("김민수"));
    EXPECT_EQ(list->edCat2->text(), QStringLiteral("혼합"));
    EXPECT_EQ(list->laCustC->text(), QStringLiteral("1 / 1"));
    // Current contact and number of contacts: the list starts on the first of two.
    EXPECT_EQ(list->laCustCp->text(), QStringLiteral("1 / 2"));
    EXPECT_EQ(list->stCustCp->cell(2, 2), QStringLiteral("박과장"));
}

// The numbers of a customer read from the left in the list, as in the
// pickers and every other list that shows them.
TEST_F(CustTest, TheListShowsTheNumbersLeftAligned)
{
    TfrmCust* list = openList();
    ASSERT_TRUE(list);
    // Goes over every page, since each has its own model and its own column definitions.
    for (int page = 0; page < list->pageCount(); ++page)
        for (const ListColumn& c : list->model(page)->columns())
            if (c.heading == "사업자번호" || c.heading == "주민번호" || c.heading == "종사업장번호") {
                EXPECT_TRUE(c.alignment() & Qt::AlignLeft) << page << " " << c.heading.toStdString();
            }
}

TEST_F(CustTest, PersonNeedsOnlyANameAndKeepsWhatTheCompanyFieldsHeld)
{
    TfrmCust* list = openList();
    // stored is the complete row as row() returns it, so a value written into the wrong column
    // fails as well.
    struct Case {
        const char* label;
        Typed typed;
        QString stored;
    } cases[] = {
        {"only a name", {.kind = 1, .name = "홍길동"},
         QStringList{"P", "1", "홍길동", CustStore::blankEin(), "", "", CustStore::blankSsn(), "", "", "", "", "", "",
                     "", "", "", "T", "", "", "", ""}.join('|')},
        {"a company's number typed first, then a person",
         {.name = "이몽룡", .ein = kEinBad, .ssn = "9001011234568", .addr = "남원시", .pn = "010-1111-2222"},
         QStringList{"P", "1", "이몽룡", "123-45-67890", "", "", "900101-1234568", "남원시", "", "", "010-1111-2222", "",
                     "", "", "", "", "T", "", "", "", ""}.join('|')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        messages.clear();
        TfrmCustAdd* f = openAdd(list);
        fill(f, c.typed);
        // The second case leaves the kind at company while typing and switches only now. This
        // shows that the disabled fields keep their text and that it is still saved.
        if (c.typed.kind < 0)
            f->coCat1->setCurrentIndex(1);
        // Person mode: the company fields grey but keep their text.
        EXPECT_EQ(f->laCName->text(), QStringLiteral("03. 성명(*)"));
        EXPECT_FALSE(f->meEin->isEnabled());
        EXPECT_FALSE(f->edAddr->isEnabled());
        EXPECT_TRUE(f->edCeo->isEnabled());
        EXPECT_TRUE(f->meSsn->isEnabled());
        // Enter in the name goes on to the telephone; Up there comes back.
        f->edCName->setFocus();
        QTest::keyClick(f->edCName, Qt::Key_Return);
        // In person mode Enter jumps from the name straight to the telephone, passing over the
        // representative and the resident number although both are enabled.
        EXPECT_EQ(f->focusWidget(), f->edPn);
        QTest::keyClick(f->edPn, Qt::Key_Up);
        EXPECT_EQ(f->focusWidget(), f->edCName);

        QTest::mouseClick(f->sbSave, Qt::LeftButton);
        // The second case carries a number with a wrong check digit, yet no question appears: the
        // check concerns companies only.
        EXPECT_EQ(messages.texts, QStringList());
        EXPECT_EQ(row(keyOf(f->edCName->text())), c.stored);
        settle();
    }
    // The person page follows when it is shown.
    EXPECT_EQ(listed(list, TfrmCust::PageCom), QStringList());
    // The page is read when it is shown. 이몽룡 comes first although saved last, so the page is
    // sorted by name.
    list->setCurrentPage(TfrmCust::PagePer);
    EXPECT_EQ(listed(list, TfrmCust::PagePer), (QStringList{"이몽룡", "홍길동"}));
}

TEST_F(CustTest, SavingStopsAtTheFirstFailingCheckAndKeepsItsKey)
{
    struct Case {
        Typed typed;
        // Given to the recorder before each click on save, in the order in which the questions
        // will come.
        std::vector<Msg::Result> answers;
        QStringList messages;
        const char* focus;   // empty: saved
    } cases[] = {
        {{.ein = kEinA, .ceo = "이가람"}, {}, {"회사명을 입력하십시오."}, "edCName"},
        {{.name = "가람", .ein = kEinA}, {}, {"대표자성명을 입력하십시오."}, "edCeo"},
        {{.name = "가람", .ceo = "이가람"}, {}, {"사업자등록번호를 입력하십시오."}, "meEin"},
        {{.name = "가람", .ein = "123456789", .ceo = "이가람"}, {}, {"사업자등록번호를 입력하십시오."}, "meEin"},
        {{.name = "가람", .ein = kEinBad, .ceo = "이가람"}, {Msg::ResultNo}, {kEinQuestion}, "meEin"},
        {{.kind = 1, .ceo = "이가람"}, {}, {"성명을 입력하십시오.\r\r성명은 개인 거래처의 필수 정보입니다."}, "edCName"},
        // Yes to the check digit saves the number as typed.
        {{.name = "나래", .ein = kEinBad, .ceo = "김나래"}, {Msg::ResultYes}, {kEinQuestion}, ""},
    };
    TfrmCust* list = openList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messages.first().toStdString());
        // A fresh screen for each case, since a failed save leaves the previous one open with its
        // text.
        TfrmCustAdd* f = openAdd(list);
        fill(f, c.typed);
        messages.clear();
        // The answers must be waiting before the click, because the question is asked and answered
        // within it.
        for (Msg::Result a : c.answers)
            messages.answer(a);
        QTest::mouseClick(f->sbSave, Qt::LeftButton);
        EXPECT_EQ(messages.texts, c.messages);
        // Only the last case has an empty focus name. There the save goes through and the screen
        // closes, so the checks on f below must be skipped.
        if (*c.focus == 0) {
            EXPECT_EQ(row(keyOf("나래")).section('|', 3, 3), "123-45-67890");
            settle();
            continue;
        }
        ASSERT_TRUE(f->focusWidget());
        // The cursor must stand in the field the message is about. The case with nine digits ends
        // at meEin too: an incomplete number is treated like a missing one.
        EXPECT_EQ(f->focusWidget()->objectName(), QLatin1String(c.focus));
        // The key was fixed by the attempt and stays for the next one.
        const QString key = f->edPK->text();
        EXPECT_EQ(key.size(), 17);
        messages.clear();
        // The question comes again with the second attempt and needs an answer of its own.
        for (Msg::Result a : c.answers)
            messages.answer(a);
        QTest::mouseClick(f->sbSave, Qt::LeftButton);
        EXPECT_EQ(f->edPK->text(), key);
        f->close();
        settle();
    }
    // Six cases were stopped twice each and stored nothing; the one row is 나래.
    EXPECT_EQ(count("select count(*) as n from cust"), 1);
}

TEST_F(CustTest, ATakenKeyGivesTheNextAndTheDatabaseRefusesTwins)
{
    const QString taken = "20240102030405123";
    {
        Customer c;
        // The key is set by hand so that the next customer can be given the same one on purpose.
        c.pk = taken;
        c.kind = "P";
        c.name = "먼저";
        CustStore::insert(dm->main(), c, {});
    }
    TfrmCustAdd* f = openAdd(openList());
    fill(f, {.kind = 1, .name = "나중"});
    // As a first attempt that failed would have left it.
    f->edPK->setText(taken);
    QTest::mouseClick(f->sbSave, Qt::LeftButton);
    // One more than the taken key: a number ending in 123 gives 124.
    EXPECT_EQ(keyOf("나중"), "20240102030405124");

    // Another PC stores the key between the look and the insert (played here by a
    // trigger, once): the table refuses the twin and the next number is taken.
    exec("create table race_flag (n integer)");
    // The flag row is written before the twin because inserting the twin fires this same trigger
    // again. Without the flag the trigger would keep calling itself.
    exec("create trigger cust_race for cust before insert position 0 as begin "
         "if (new.cust_pk = '20240102030405200' and not exists (select 1 from race_flag)) then begin "
         "insert into race_flag values (1); insert into cust (cust_pk, cust_name) values (new.cust_pk, '다른 PC'); "
         "end end");
    Customer late;
    late.pk = "20240102030405200";
    late.kind = "P";
    late.name = "경합";
    std::vector<CustContact> one{{"", "", "김대리", "", "", "", "", "", "", ""}};
    CustStore::prepareContacts(one);
    // The key 200 looks free before the insert, collides during it and is replaced by 201. The
    // trigger reacts to 200 alone, so the second try passes.
    EXPECT_EQ(CustStore::insert(dm->main(), late, one), "20240102030405201");
    // The twin came from a trigger inside the failed insert and was undone together with it, so no
    // trace of it remains.
    EXPECT_EQ(keyOf("다른 PC"), QString());
    // The contact has to follow the customer to the new key and not stay with the refused one.
    EXPECT_EQ(storedContacts("20240102030405201").size(), 1);

    // Two PCs that pick one key: the second insert is refused by the table itself.
    EXPECT_THROW(exec("insert into cust (cust_pk, cust_name) values (:pk, '셋째')", {{"pk", taken}}), DbError);
    const QString pk = keyOf("먼저");
    exec("insert into cust_cp (cust_cp_pk, cust_pk, cust_cp_name) values ('1', :pk, 'a')", {{"pk", pk}});
    // The same contact key under the same customer is refused as well.
    EXPECT_THROW(exec("insert into cust_cp (cust_cp_pk, cust_pk, cust_cp_name) values ('1', :pk, 'b')", {{"pk", pk}}),
                 DbError);
}

TEST_F(CustTest, ContactDialogsAskForTheRequiredFieldsAndTheGridKeepsOneRow)
{
    TfrmCustAdd* f = openAdd(openList());
    fill(f, {.kind = 1, .name = "홍길동"});
    const QString required = CustCpDialog::requiredMessage();
    EXPECT_EQ(required, QStringLiteral("\"담당자명\",\"전화번호\",\"이메일\",\"휴대전화\"는 필수 항목입니다.\r\r"
                                       "다시 입력하시려면 [Yes]를 클릭하시고\r입력을 취소하시려면 [No]를 클릭하십시오."));
    // One required field is left out, enough to bring up the question.
    CustContact noMobile = person("박과장");
    noMobile.hp.clear();
    // Yes: back to the dialog, which stays open; No: closed, nothing written.
    for (Msg::Result answer : {Msg::ResultYes, Msg::ResultNo}) {
        messages.clear();
        messages.answer(answer);
        bool closed = false;
        setModalHandler([&closed, noMobile](QDialog* d) {
            auto* dlg = qobject_cast<CustCpDialog*>(d);
            // finished() tells whether the dialog closed. Its result alone could not show this, as
            // it may be the same for a dialog that is still open.
            QObject::connect(dlg, &QDialog::finished, dlg, [&closed] { closed = true; });
            fillDialog(dlg, noMobile);
            QTest::mouseClick(dlg->sbOK, Qt::LeftButton);
            return dlg->result();
        });
        QTest::mouseClick(f->sbAddCustCp, Qt::LeftButton);
        setModalHandler({});
        EXPECT_EQ(messages.texts, QStringList{required});
        EXPECT_EQ(closed, answer == Msg::ResultNo);
        // With either answer the grid keeps its placeholder and no half-filled contact reaches it.
        EXPECT_EQ(gridRows(f->stCustCp), QStringList{"||"});
    }
    // Only name, telephone, e-mail and mobile are needed.
    CustContact least{QString(), QString(), "김대리", "02-1", "k@a.kr", "010-2", QString(), QString(), QString(), QString()};
    messages.clear();
    contactDialog(f->sbAddCustCp, least);
    EXPECT_EQ(messages.texts, QStringList());
    // Still one row: the first contact takes the placeholder's place and is not added below it.
    ASSERT_EQ(f->stCustCp->rowCount(), 1);
    const QString key = f->stCustCp->cell(0, 1);
    EXPECT_EQ(gridRows(f->stCustCp), QStringList{key + "|김대리|02-1"});

    // Deleting the only contact leaves one empty row; there is nothing to change then.
    QTest::mouseClick(f->sbDelLine, Qt::LeftButton);
    EXPECT_EQ(gridRows(f->stCustCp), QStringList{"||"});
    EXPECT_EQ(f->focusWidget(), f->sbDelLine);
    QTest::mouseClick(f->sbEditCustCp, Qt::LeftButton);
    // The placeholder does not count as a contact, so the button gives this message and opens no
    // dialog.
    EXPECT_EQ(messages.texts, QStringList{"수정할 담당자 정보가 없습니다."});
    messages.clear();
    QTest::mouseClick(f->sbSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList());
    // The empty row has no key here and is left out of the save without a question.
    EXPECT_EQ(storedContacts(keyOf("홍길동")), QStringList());
}

TEST_F(CustTest, ChangeScreenShowsTheStoredCustomerAndRewritesItsContacts)
{
    const QString pk = customer("가람상사", "C", "123-45-67891", {person("박과장"), person("김대리")}, "처음");
    // Sets a mark that the save is expected to clear; the check of column 20 below depends on it.
    exec("update cust set cust_td = 'F' where cust_pk = :pk", {{"pk", pk}});
    TfrmCust* list = openList();
    clickCell(list, TfrmCust::PageCom, 0, TfrmCust::ColName);
    // The list still shows the old memo from its own read, which makes the difference to the
    // change screen visible.
    EXPECT_EQ(list->edMemo->text(), QStringLiteral("처음"));
    // Changed on another PC after the list was read: the change screen shows the stored customer.
    exec("update cust set cust_memo = '나중', cust_ceo = '김대표' where cust_pk = :pk", {{"pk", pk}});
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    settle();
    TfrmCustEdit* f = frmCustEdit;
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("거래처정보 - 수정"));
    EXPECT_EQ(f->edPK->text(), pk);
    EXPECT_EQ(f->edMemo->text(), QStringLiteral("나중"));
    EXPECT_EQ(f->edCeo->text(), QStringLiteral("김대표"));
    EXPECT_EQ(f->meEin->maskedText(), QStringLiteral("123-45-67891"));
    // Kept to identify the remaining contact by its key after the grid has changed.
    const QStringList before = gridRows(f->stCustCp);
    ASSERT_EQ(before.size(), 2);

    // New name, the first contact removed, a new one added and the rest renumbered.
    type(f->edCName, "가람상사2");
    clickRow(f->stCustCp, 1);
    QTest::mouseClick(f->sbDelLine, Qt::LeftButton);
    // The addition comes after the deletion, so the new contact lands in row 2, where its key is
    // read below.
    contactDialog(f->sbAddCustCp, person("최주임"));
    EXPECT_EQ(dialogCode, QStringLiteral("E1"));
    ASSERT_EQ(f->stCustCp->rowCount(), 2);
    const QString kimKey = before[1].section('|', 0, 0), choiKey = f->stCustCp->cell(0, 2);
    QTest::mouseClick(f->sbSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList());
    // 김대리 moves up from 02 to 01 and keeps its key. Both rows carry the customer's new name, so
    // the contact that was not edited is written again too.
    EXPECT_EQ(storedContacts(pk), (QStringList{"01|" + kimKey + "|김대리|02-111-2222|가람상사2|123-45-67891",
                                               "02|" + choiKey + "|최주임|02-111-2222|가람상사2|123-45-67891"}));
    // Any save here marks the record as complete.
    EXPECT_EQ(row(pk).section('|', 20), QString());
    settle();
    EXPECT_FALSE(frmCustEdit);
    EXPECT_EQ(listed(list, TfrmCust::PageCom), QStringList{"가람상사2"});
    // After the save the list stays on the changed customer and shows the memo that was read for
    // the change screen.
    EXPECT_EQ(list->edPK->text(), pk);
    EXPECT_EQ(list->edMemo->text(), QStringLiteral("나중"));

    // Without contacts, entering the grid gives its empty row a key: the save asks, and Yes saves none.
    const QString lone = customer("나래", "P");
    settle();
    list->setCurrentPage(TfrmCust::PagePer);
    f = edit(list, "나래");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->laCName->text(), QStringLiteral("03. 성명(*)"));
    f->stCustCp->setFocus();
    // Entering the grid is enough to assign a key, and a row with a key but no name makes the save
    // ask.
    EXPECT_EQ(f->stCustCp->cell(0, 1).size(), 17);
    messages.clear();
    QTest::mouseClick(f->sbSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"담당자명이 입력되지 않은 자료는 저장되지 않습니다.\r\r계속 진행하시겠습니까?"});
    EXPECT_EQ(storedContacts(lone), QStringList());
}

TEST_F(CustTest, ManagingEmployeeAndDepartmentStayAsStoredUntilChanged)
{
    const TOrgNodeFields sales = node(OrgTrees::department(), "S", "영업부");
    const TOrgNodeFields tech = node(OrgTrees::department(), "T", "기술부");
    const QString kim = employee("김민수", "2024-01-02", sales.OrgPK);
    const QString lee = employee("이영희", "2024-01-02", tech.OrgPK);
    Customer c;
    c.name = "가람상사";
    c.ein = "123-45-67891";
    c.ceo = "이가람";
    c.deptPk = sales.OrgPK;
    c.empPk = kim;
    const QString pk = CustStore::insert(dm->main(), c, {});
    // Kim has since been posted to the technical department.
    exec("insert into emp_log (emp_pk, emp_pdate, emp_pos, emo_pk) values (:e, '2024-06-01', '과장', :o)",
         {{"e", kim}, {"o", tech.OrgPK}});
    const QString managed = sales.OrgPK + "|" + kim;
    // Columns 17 and 18 of row(): the department key and the employee key.
    auto stored = [&] { return row(pk).section('|', 17, 18); };

    TfrmCust* list = openList();
    TfrmCustEdit* f = edit(list, "가람상사");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tcEmpOrg->currentText(), QStringLiteral("영업부"));
    EXPECT_EQ(f->coEmpList->currentText(), QStringLiteral("김민수"));
    // Saving without touching anything must not replace the old department by the employee's
    // present one.
    QTest::mouseClick(f->sbSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList());
    EXPECT_EQ(stored(), managed);

    // A department no longer in the tree is kept as well.
    OrgTreeStore::remove(dm->main(), OrgTrees::department(), sales);
    f = edit(list, "가람상사");
    // The box can no longer show the department and stays empty. Saving must not take that
    // emptiness for a choice, so both stored keys survive.
    EXPECT_EQ(f->tcEmpOrg->currentText(), QString());
    QTest::mouseClick(f->sbSave, Qt::LeftButton);
    EXPECT_EQ(stored(), managed);

    // Choosing a department lists its employees and leaves none chosen.
    f = edit(list, "가람상사");
    OrgNodes::chooseByOrgPK(*f->tcEmpOrg, tech.OrgPK);
    QStringList offered;
    for (int i = 0; i < f->coEmpList->count(); ++i)
        offered << f->coEmpList->itemText(i);
    // 김민수 is listed here because of the later posting, next to the employee who started in this
    // department.
    EXPECT_EQ(offered, (QStringList{"김민수", "이영희"}));
    EXPECT_EQ(f->coEmpList->currentIndex(), -1);
    QTest::mouseClick(f->sbSave, Qt::LeftButton);
    // A newly chosen department drops the former employee, so the second part is empty until one
    // is picked.
    EXPECT_EQ(stored(), tech.OrgPK + "|");

    f = edit(list, "가람상사");
    // Only the employee is chosen this time. The department shown from the stored record already
    // fills the list.
    fill(f, {.empName = "이영희"});
    QTest::mouseClick(f->sbSave, Qt::LeftButton);
    EXPECT_EQ(stored(), tech.OrgPK + "|" + lee);
    EXPECT_EQ(messages.texts, QStringList());
}

TEST_F(CustTest, ChangeOfACustomerDeletedMeanwhileIsRefused)
{
    const QString pk = customer("가람상사", "C", "123-45-67891", {person("박과장")});
    TfrmCust* list = openList();
    TfrmCustEdit* f = edit(list, "가람상사");
    ASSERT_TRUE(f);
    // Leaves unsaved work in the screen, so that the checks can show both that no contact is
    // stored and that none is lost from the grid.
    contactDialog(f->sbAddCustCp, person("김대리"));
    ASSERT_TRUE(CustStore::remove(dm->main(), pk));
    messages.clear();
    QTest::mouseClick(f->sbSave, Qt::LeftButton);
    EXPECT_EQ(messages.texts,
              QStringList{"수정할 거래처정보가 삭제되어 저장하지 못했습니다.\r\r이 창을 닫고 목록을 다시 확인하십시오."});
    // The save must neither create the customer anew nor leave contacts behind without one.
    EXPECT_EQ(count("select count(*) as n from cust where cust_pk = :pk", pk), 0);
    EXPECT_EQ(count("select count(*) as n from cust_cp where cust_pk = :pk", pk), 0);
    // The screen stays with what was typed.
    settle();
    EXPECT_TRUE(frmCustEdit);
    EXPECT_EQ(f->stCustCp->rowCount(), 2);
    f->close();
    settle();

    // The list does not open a change screen for a customer gone since it was read.
    const QString other = customer("나래상사");
    settle();
    clickCell(list, TfrmCust::PageCom, 0, TfrmCust::ColName);
    // Deleted after the list was read, so the row is still there to be clicked while the record is
    // gone.
    exec("delete from cust where cust_pk = :pk", {{"pk", other}});
    messages.clear();
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    settle();
    EXPECT_EQ(messages.texts, QStringList{"선택한 거래처정보가 삭제되었습니다.\r\r목록을 다시 확인해 주십시오."});
    // The message takes the place of the change screen, whose pointer stays null.
    EXPECT_FALSE(frmCustEdit);
}

TEST_F(CustTest, SearchBindsTheTypedTextWithQuotesAndWildcardsTakenLiterally)
{
    const TOrgNodeFields sales = node(OrgTrees::department(), "S", "영업부");
    const QString kim = employee("김민수", "2024-01-02", sales.OrgPK);
    customer("O'Brien 상사", "C", "123-45-67891");
    // The doubled quotes are SQL's way of writing one quote, so the stored name is O'Neil.
    exec("update cust set cust_ceo = 'O''Neil' where cust_name = 'O''Brien 상사'");
    customer("100% 유통", "C", "101-81-12341");
    customer("A_B 상회", "P");
    customer("AxB 상회", "C", "101-81-12341", {}, "월말 결제");
    customer("가람상사", "P");
    // The link to the employee is added by SQL, as customer() has no parameter for it. The search
    // by managing employee needs it.
    exec("update cust set emp_pk = :e where cust_name = '가람상사'", {{"e", kim}});

    TfrmCust* list = openList();
    list->setCurrentPage(TfrmCust::PageRef);
    EXPECT_EQ(listed(list, TfrmCust::PageRef), QStringList());
    // The names are chosen in pairs: "_" must find A_B and not AxB, and "%" only the name that
    // really contains it. Taken as wildcards, either would match every name.
    struct Case {
        const char* field;
        const char* text;
        QStringList found;
    } cases[] = {
        {"회사명", "o'b", {"O'Brien 상사"}},
        {"회사명", "%", {"100% 유통"}},
        {"회사명", "_", {"A_B 상회"}},
        {"회사명", "a", {"A_B 상회", "AxB 상회"}},
        {"회사명", "상사", {"O'Brien 상사", "가람상사"}},
        {"회사명", "' or ''='", {}},
        {"대표자명", "'", {"O'Brien 상사"}},
        {"사업자번호", "1-12", {"100% 유통", "AxB 상회"}},
        {"관리담당자", "민수", {"가람상사"}},
        {"메모", "월말", {"AxB 상회"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        messages.clear();
        // Sets the field to search in by its visible caption.
        list->coRef->setCurrentIndex(list->coRef->findText(QString::fromUtf8(c.field)));
        type(list->edRef, QString::fromUtf8(c.text));
        QTest::mouseClick(list->sbRef, Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList());
        // The business number is searched in its written form: "1-12" is found inside 101-81-12341
        // but not in 123-45-67891. Upper and lower case are treated alike, so "a" finds both A_B
        // and AxB.
        EXPECT_EQ(listed(list, TfrmCust::PageRef), c.found);
    }
    // Enter in the text searches too; an empty text is asked for.
    type(list->edRef, "");
    list->coRef->setCurrentIndex(0);
    // With nothing typed the message names the field chosen in the box, and the cursor returns to
    // the text.
    QTest::keyClick(list->edRef, Qt::Key_Return);
    EXPECT_EQ(messages.texts, QStringList{"검색할 [회사명]의 일부를 입력하십시오."});
    EXPECT_EQ(list->focusWidget(), list->edRef);
}

TEST_F(CustTest, DeleteCountsOnlyTheCustomersItDeleted)
{
    const QString a = customer("가", "C", "123-45-67891", {person("박과장")});
    const QString b = customer("나");
    const QString c = customer("다", "C", "123-45-67891", {person("김대리")});
    // Not kept in a variable, since only its row number is needed: sorted by name, 라 is row 3 of
    // the company page. 마 is a person and does not appear there.
    customer("라");
    customer("마", "P");
    TfrmCust* list = openList();
    const int com = TfrmCust::PageCom;

    // Nothing ticked: no question, nothing deleted.
    QTest::mouseClick(list->sbDel, Qt::LeftButton);
    // An empty selection still reports its result, with a count of 0.
    EXPECT_EQ(messages.texts, QStringList{"0건의 자료를 삭제했습니다."});

    // No to the question keeps them.
    clickCell(list, com, 0, TfrmCust::ColTick);
    EXPECT_TRUE(list->model(com)->isTicked(0));
    messages.clear();
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(list->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{TfrmCust::deleteQuestion(com, 1)});
    // Row 0 stays ticked after the refusal, which is why two more ticks make three below.
    EXPECT_EQ(count("select count(*) as n from cust"), 5);

    // Three ticked, one of them deleted on another PC meanwhile.
    clickCell(list, com, 2, TfrmCust::ColTick);
    clickCell(list, com, 3, TfrmCust::ColTick);
    // Makes the last row current, so that the current row is among those about to vanish.
    clickCell(list, com, 3, TfrmCust::ColName);
    exec("delete from cust where cust_pk = :pk", {{"pk", c}});
    messages.clear();
    QTest::mouseClick(list->sbDel, Qt::LeftButton);
    // The question counts the ticks, 3, while the result counts the customers really deleted, 2,
    // as 다 was already gone.
    EXPECT_EQ(messages.texts, (QStringList{"선택한 3건의 회사 거래처정보가 삭제됩니다.\r\r정말 삭제하시겠습니까?",
                                           "2건의 자료를 삭제했습니다."}));
    // 나 on the company page and the person 마 are left.
    EXPECT_EQ(count("select count(*) as n from cust"), 2);
    EXPECT_EQ(count("select count(*) as n from cust_cp where cust_pk = :pk", a), 0);
    EXPECT_EQ(count("select count(*) as n from cust_cp where cust_pk = :pk", c), 0);
    // The row that was current is now past the end: the new last row is chosen and shown.
    EXPECT_EQ(listed(list, com), QStringList{"나"});
    // Row 3 was current and one row remains, so the position falls back to 0 and the fields show
    // 나.
    EXPECT_EQ(list->currentRow(com), 0);
    EXPECT_EQ(list->edPK->text(), b);
    EXPECT_EQ(list->laCustCp->text(), QStringLiteral("0 / 0"));
    // Ticks must not pass to the row that moves into a deleted row's place.
    EXPECT_FALSE(list->model(com)->isTicked(0));

    // The person and search pages word their question for themselves.
    EXPECT_EQ(TfrmCust::deleteQuestion(TfrmCust::PagePer, 2),
              QStringLiteral("선택한 2건의 개인 거래처정보가 삭제됩니다.\r\r정말 삭제하시겠습니까?"));
    EXPECT_EQ(TfrmCust::deleteQuestion(TfrmCust::PageRef, 1),
              QStringLiteral("선택한 1건의 검색 거래처정보가 삭제됩니다.\r\r정말 삭제하시겠습니까?"));
}

TEST_F(CustTest, DeletingAGroupReleasesItsCustomers)
{
    const TOrgNodeFields group = node(OrgTrees::customer(), "G1", "수도권 대리점");
    const QString pk = customer("가람상사");
    // The group is linked by SQL because customer() writes none.
    exec("update cust set cust_org_pk = :g where cust_pk = :pk", {{"g", group.OrgPK}, {"pk", pk}});
    TfrmCust* list = openList();
    EXPECT_EQ(list->model(TfrmCust::PageCom)->text(0, TfrmCust::ColOrgName), QStringLiteral("수도권 대리점"));
    EXPECT_EQ(OrgTreeStore::remove(dm->main(), OrgTrees::customer(), group), 1);
    // The customer itself stays and only its group key, column 19, is emptied.
    EXPECT_EQ(row(pk).section('|', 19, 19), QString());
    // The list shows the change only after the queued refresh has run; the test never reloads it
    // by hand.
    settle();
    EXPECT_EQ(list->model(TfrmCust::PageCom)->text(0, TfrmCust::ColOrgName), QString());
}

TEST_F(CustTest, MenuItemOpensTheList)
{
    // Looks the menu item up by its object name, so renaming the action breaks this test.
    QAction* item = mainWindow->findChild<QAction*>(QStringLiteral("muCust"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    settle();
    ASSERT_TRUE(frmCust);
    EXPECT_EQ(frmCust->windowTitle(), QStringLiteral("거래처정보"));
    // The list closes the screens it opened.
    QTest::mouseClick(frmCust->sbAdd, Qt::LeftButton);
    settle();
    EXPECT_TRUE(frmCustAdd);
    // Only the list is closed here. The entry screen must go with it, and settle() lets both
    // deletions happen.
    frmCust->close();
    settle();
    EXPECT_FALSE(frmCustAdd);
    EXPECT_FALSE(frmCust);
}

TEST_F(CustTest, EnterGoesAroundTheFieldsAndListsTakeNoTyping)
{
    TfrmCustAdd* f = openAdd(openList());
    // The complete Enter order for a company, in which every field is enabled. A person's order is
    // shorter, as the test on persons shows.
    const QList<QWidget*> order{f->coCat1, f->coCat2, f->edCName, f->meEin, f->edEin2, f->edCeo, f->meSsn,
                                f->edAddr, f->edBiz, f->edBCat, f->edPn, f->edFax, f->edAddr2, f->edZip,
                                f->edEmail, f->tcEmpOrg, f->coEmpList, f->tcOrgList, f->edMemo, f->chEnable};
    f->coCat1->setFocus();
    for (int i = 0; i < order.size(); ++i) {
        // Asserted, since after one wrong stop all later positions would be reported as wrong too.
        ASSERT_EQ(f->focusWidget(), order[i]) << i;
        QTest::keyClick(order[i], Qt::Key_Return);
    }
    // Enter on the last field wraps round to the first, and Up on the first wraps back to the
    // last.
    EXPECT_EQ(f->focusWidget(), f->coCat1);
    QTest::keyClick(f->coCat1, Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->chEnable);

    // A typed letter or Delete does not step the lists.
    for (QComboBox* list : {f->coCat1, f->coCat2}) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        QTest::keyClicks(list, "ab");
        // Index 0 was the state before the keys, so neither Delete nor a letter may have moved the
        // selection.
        EXPECT_EQ(list->currentIndex(), 0);
    }
    // Digits only in the sub-number and the postal code of a new customer.
    type(f->edEin2, "1a2b");
    // The hyphen is dropped and the digits are kept: "04-524" becomes 04524.
    type(f->edZip, "04-524");
    EXPECT_EQ(f->edEin2->text(), QStringLiteral("12"));
    EXPECT_EQ(f->edZip->text(), QStringLiteral("04524"));
}
