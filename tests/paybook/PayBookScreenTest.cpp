/*
 * Works through the pay item, pay basics, premium rate and test calculator screens with key
 * strokes and mouse clicks, then compares what they show with what the database holds. The fixture
 * registers the screens, opens them by name and closes whatever a test leaves open. Screens are
 * reached through global pointers that turn null once the screen is deleted, so the tests run
 * pending events or flush deletions before they look at them. Changes made in an entry screen are
 * checked twice, in the stored rows and in the list behind it.
 */
#include "Keys.h"
#include "ScreenFit.h"
#include "SignedInFixture.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "frames/ListScreen.h"
#include "master/EmpStore.h"
#include "paybook/PayBookEmp.h"
#include "paybook/PayBookItem.h"
#include "paybook/PayBookItemAdd.h"
#include "paybook/PayBookItemEdit.h"
#include "paybook/PayBookSet.h"
#include "paybook/PayRate.h"
#include "paybook/PaybookScreens.h"
#include "paybook/TestCalc.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionPc.h"
#include "shell/SessionState.h"
#include "ui/Modal.h"
#include "ui/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
std::string s(const QString& t)
{
    return t.toStdString();
}

class PayBookScreenTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        // The screens are opened by name through the registry, so they have to be registered
        // before a test calls open().
        registerPaybookScreens();
        messages.clear();
    }
    void TearDown() override
    {
        // Dropped first, so a handler from the test can't answer a dialog raised while the screens
        // close.
        setModalHandler({});
        // The entry and change screens are closed before the lists they were opened from. Pointers
        // of screens already gone are null and skipped.
        for (QWidget* w : {static_cast<QWidget*>(frmPayBookItemAdd.data()), static_cast<QWidget*>(frmPayBookItemEdit.data()),
                           static_cast<QWidget*>(frmPayBookItem.data()), static_cast<QWidget*>(frmPayBookEmp.data()),
                           static_cast<QWidget*>(frmPayBookSet.data()), static_cast<QWidget*>(frmTestCalc.data())})
            if (w)
                static_cast<ChildForm*>(w)->closeDiscarding();
        SignedInTest::TearDown();
    }
    static void settle() { QApplication::processEvents(); }

    template <class T>
    T* open(const char* name)
    {
        // The cast gives null when the registry returns nothing or a screen of another class.
        // Pending events run before the caller looks at the screen.
        auto* f = qobject_cast<T*>(ScreenRegistry::open(QLatin1String(name)));
        settle();
        return f;
    }
    static void type(QLineEdit* e, const QString& text)
    {
        // Replaces the text by key strokes and not by setText, so the reactions of the box to
        // typing, such as digit grouping, take place. Typing an empty text just clears the box.
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        Keys::typeInto(e, text);
    }
    // The list's row showing the code, clicked as a user does.
    static void clickCode(TfrmPayBookItem* list, const QString& code)
    {
        ListModel* m = list->model(0);
        for (int r = 0; r < m->rowCount(); ++r) {
            // Rows without a class are passed over, so the click lands on a real item. Codes are
            // unique within a class, and the letter in front keeps the codes used here apart
            // across classes.
            if (m->value(r, "pi_code").toString() == code && m->value(r, "pi_class").toString() != "") {
                const QModelIndex cell = m->index(r, 2);
                // A row scrolled out of view has its rectangle outside the viewport, where a click
                // would miss it.
                list->stList->scrollTo(cell);
                QTest::mouseClick(list->stList->viewport(), Qt::LeftButton, {}, list->stList->visualRect(cell).center());
                return;
            }
        }
        ADD_FAILURE() << "no row " << s(code);
    }
    // Gives each item as one text with its fields in the order of the select: class, code, name,
    // count, formula, tax, use, basic. Pay items have class 1 and come first. In
    // "0|C07|Union|0|[P01]*0.01|0|1|0" the third field from the end is the cleared tax flag.
    QStringList codes()
    {
        QStringList out;
        Query q(dm->main(), "select pi_class, pi_code, pi_name, pi_count, pi_formula, pi_tax, pi_use, pi_basic "
                            "from PayBookItem order by pi_class desc, pi_code");
        for (q.open(); !q.eof(); q.next())
            out << QStringList{q.text("pi_class"), q.text("pi_code"), q.text("pi_name"), q.text("pi_count"),
                               q.text("pi_formula"), q.text("pi_tax"), q.text("pi_use"), q.text("pi_basic")}
                       .join('|');
        return out;
    }
    QString employee(const QString& code, const QString& name, const QString& ssn)
    {
        Employee e;
        e.code = code;
        e.name = name;
        e.date1 = "2024-01-02";
        e.regNo = ssn;
        e.date2 = EmpStore::blankDate();
        // An empty posting is enough here, as these tests look at pay data and dependants.
        return EmpStore::insert(dm->main(), e, Posting{});
    }
};
}

TEST_F(PayBookScreenTest, ItemsAreAddedChangedAndDeletedThroughTheScreens)
{
    mainWindow->resize(1366, 768 - 40 - 30);   // a 1366×768 screen less the task and title bars
    QApplication::processEvents();
    auto* list = open<TfrmPayBookItem>("frmPayBookItem");
    ASSERT_TRUE(list);
    // The required items come with the database, pay items first.
    EXPECT_EQ(list->stList->dataRowCount(), 9);
    // Cells are addressed by column and then row, with row 1 the first below the headings. Three
    // pay items fill rows 1 to 3, so the first deduction stands in row 4.
    EXPECT_EQ(s(list->stList->cell(2, 1)), "P01");
    EXPECT_EQ(s(list->stList->cell(2, 4)), "C01");
    EXPECT_EQ(s(list->laLine->text()), "1 / 9");
    // The counter below the grid, not over its last rows; the panel whole.
    QApplication::processEvents();
    EXPECT_EQ(ScreenFit::faults(list), QStringList());

    // Entry: the next code is proposed, a deduction loses its taxable tick on Enter.
    QTest::mouseClick(list->sbAdd, Qt::LeftButton);
    settle();
    TfrmPayBookItemAdd* add = frmPayBookItemAdd;
    ASSERT_TRUE(add);
    EXPECT_EQ(s(add->edCode->text()), "P04");
    // Changing the kind proposes a new code for it: C01 to C06 are taken, so P04 gives way to C07.
    QTest::mouseClick(add->raCut, Qt::LeftButton);
    EXPECT_EQ(s(add->edCode->text()), "C07");
    type(add->edName, "Union");
    type(add->edFormula, "[P01]*0.01");
    // The tax tick is cleared by the Enter key in the formula box, so the key is sent on its own
    // after the text.
    QTest::keyClick(add->edFormula, Qt::Key_Return);
    EXPECT_FALSE(add->chTax->isChecked());
    QTest::mouseClick(add->sbIns, Qt::LeftButton);
    // Saving closes the screen, but the global pointer turns null when the screen is deleted.
    // Without the flush the check below would still find it.
    flushDeletes();
    EXPECT_FALSE(frmPayBookItemAdd);
    EXPECT_TRUE(codes().contains("0|C07|Union|0|[P01]*0.01|0|1|0")) << s(codes().join('\n'));
    EXPECT_EQ(list->stList->dataRowCount(), 10);

    // A pay item with a code of its kind already taken is refused at the code.
    QTest::mouseClick(list->sbAdd, Qt::LeftButton);
    settle();
    // A new screen was opened, so the pointer is read again; the one used before refers to a
    // deleted object.
    add = frmPayBookItemAdd;
    type(add->edCode, "P02");
    type(add->edName, "Bonus");
    messages.clear();
    QTest::mouseClick(add->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"같은 구분에 이미 등록된 코드입니다.\r\r다른 코드를 입력하십시오."});
    EXPECT_TRUE(add->edCode->hasFocus());
    type(add->edCode, "P04");
    // The code is valid by now, so the empty name is the one thing left to refuse.
    type(add->edName, "");
    messages.clear();
    QTest::mouseClick(add->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"이름을 입력하십시오."});
    type(add->edName, "Bonus");
    add->chCount->setChecked(true);
    QTest::mouseClick(add->sbIns, Qt::LeftButton);
    settle();
    EXPECT_TRUE(codes().contains("1|P04|Bonus|1||1|1|0"));

    // Change: the clicked row goes to the change screen.
    clickCode(list, "P04");
    EXPECT_EQ(s(list->edName->text()), "Bonus");
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    settle();
    TfrmPayBookItemEdit* edit = frmPayBookItemEdit;
    ASSERT_TRUE(edit);
    EXPECT_EQ(s(edit->edCode->text()), "P04");
    EXPECT_TRUE(edit->chCount->isChecked());
    type(edit->edName, "Overtime");
    type(edit->edFormula, "[P01]/209*1.5");
    QTest::mouseClick(edit->sbIns, Qt::LeftButton);
    flushDeletes();
    EXPECT_FALSE(frmPayBookItemEdit);
    EXPECT_TRUE(codes().contains("1|P04|Overtime|1|[P01]/209*1.5|1|1|0")) << s(codes().join('\n'));

    // A required item keeps its kind, code and name; its formula may change.
    clickCode(list, "P01");
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    settle();
    edit = frmPayBookItemEdit;
    EXPECT_FALSE(edit->edCode->isEnabled());
    EXPECT_FALSE(edit->raAdd->isEnabled());
    type(edit->edFormula, "1000");
    QTest::mouseClick(edit->sbIns, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(codes().contains("1|P01|기본급|0|1000|1|1|1"));

    // Delete: a required item is refused, another goes after Yes.
    messages.clear();
    // The required item P01 is still the chosen row from the change above, so the button acts on
    // it without another click.
    QTest::mouseClick(list->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"필수항목은 삭제할 수 없습니다."});
    clickCode(list, "P04");
    messages.clear();
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(list->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"<P04 Overtime> 정보가 삭제됩니다.\r\r정말 삭제하시겠습니까?"});
    EXPECT_TRUE(codes().contains("1|P04|Overtime|1|[P01]/209*1.5|1|1|0"));
    messages.answer(Msg::ResultYes);
    QTest::mouseClick(list->sbDel, Qt::LeftButton);
    settle();
    // Nine required items and the deduction C07 remain.
    EXPECT_EQ(codes().size(), 10);
    EXPECT_FALSE(codes().join('\n').contains("P04"));
    EXPECT_EQ(list->stList->dataRowCount(), 10);

    // The panel still names the deleted item: its change screen opens empty and refuses to save.
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    settle();
    edit = frmPayBookItemEdit;
    EXPECT_TRUE(edit->edCode->text().isEmpty());
    messages.clear();
    QTest::mouseClick(edit->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"코드를 입력하십시오."});
}

TEST_F(PayBookScreenTest, AnUpdateOfAnItemGoneMeanwhileIsReported)
{
    auto* list = open<TfrmPayBookItem>("frmPayBookItem");
    QTest::mouseClick(list->sbAdd, Qt::LeftButton);
    settle();
    type(frmPayBookItemAdd->edName, "Bonus");
    QTest::mouseClick(frmPayBookItemAdd->sbIns, Qt::LeftButton);
    settle();
    clickCode(list, "P04");
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    settle();
    // Removed directly in the database, so the open change screen still holds an item that no
    // longer exists, as if another PC had deleted it.
    exec("delete from PayBookItem where pi_code = 'P04'");
    messages.clear();
    type(frmPayBookItemEdit->edName, "Bonus2");
    QTest::mouseClick(frmPayBookItemEdit->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts,
              QStringList{"수정할 항목이 목록에 없습니다.\r\r다른 컴퓨터에서 삭제되었는지 목록을 확인하십시오."});
    // The screen stays open after the refusal and is not closed as after a save.
    EXPECT_TRUE(frmPayBookItemEdit);
}

TEST_F(PayBookScreenTest, PayBasicsAndPremiumsAreSavedAndReadBack)
{
    const QString pk = employee("E01", "Kim", "850101-1234567");
    auto* list = open<TfrmPayBookSet>("frmPayBookSet");
    ASSERT_TRUE(list);
    EXPECT_EQ(s(list->stList->cell(7, 1)), "0");   // never saved: base pay 0
    QTest::mouseClick(list->sbIns, Qt::LeftButton);
    settle();
    TfrmPayBookEmp* f = frmPayBookEmp;
    ASSERT_TRUE(f);
    EXPECT_EQ(s(messages.texts.join("/")), "");
    EXPECT_EQ(s(f->edEmpName->text()), "Kim");
    EXPECT_EQ(s(f->meSsn->text()), "850101-1******");
    EXPECT_EQ(s(f->edRNp->text()), "4.5");
    EXPECT_EQ(s(f->edRLc->text()), "8.51");
    EXPECT_FALSE(f->chNpy->isChecked());

    type(f->edBasePay, "2345678");
    EXPECT_EQ(s(f->edBasePay->text()), "2,345,678");
    // The second amount has no influence on the premiums: the bases below come from 2,345,678
    // alone. The list later shows both together as 2,445,678.
    type(f->edBasePayFree, "100000");
    QTest::mouseClick(f->sbShowResult, Qt::LeftButton);
    // The pension base is cut to whole thousands, while health and employment keep the full
    // amount. Of 2,345,000, 4.5 % is 105,525, shown as 105,520.
    EXPECT_EQ(s(f->edNp->text()), "2,345,000");
    EXPECT_EQ(s(f->edNpp->text()), "105,520");
    EXPECT_EQ(s(f->edHi->text()), "2,345,678");
    EXPECT_EQ(s(f->edHip->text()), "75,760");
    EXPECT_EQ(s(f->edLc->text()), "6,440");
    EXPECT_EQ(s(f->edEi->text()), "2,345,678");
    EXPECT_EQ(s(f->edEip->text()), "15,240");
    // Employment insurance is left unticked on purpose. Its premium is stored all the same with
    // the flag N, and the box stays empty when the screen is opened again.
    for (QCheckBox* c : {f->chNpy, f->chHiy, f->chLcy})
        c->setChecked(true);
    f->coTax->setCurrentText("120");

    // Dependants: a wrong number is refused as it is entered.
    QApplication::setActiveWindow(f->window());
    f->stEmpFam->setFocus();
    // Here the row comes first and counts from 0 without the headings, while cell() takes the
    // column first and has the headings in row 0. The entry made in row 0 is therefore read back
    // from row 1.
    f->stEmpFam->setCurrentCell(0, 0);
    Keys::typeEnter("Lee");
    Keys::typeEnter("851301-1234567");
    EXPECT_EQ(messages.last(), "주민번호를 확인하십시오.\r\r예) 850101-1234567 또는 8501011234567");
    // A refused number keeps the cursor in its column, so the next text typed replaces it. The
    // month 13 is what makes this one wrong.
    EXPECT_EQ(f->stEmpFam->currentColumn(), 1);
    messages.clear();
    Keys::typeEnter("8703152234567");
    EXPECT_EQ(s(f->stEmpFam->cell(1, 1)), "870315-2234567");
    Keys::typeEnter("spouse");
    EXPECT_TRUE(messages.texts.isEmpty()) << s(messages.last());
    // Enter in the last column of the last row adds a row, which is where the next name goes.
    EXPECT_EQ(f->stEmpFam->rowCount(), 2);
    Keys::typeEnter("Park");
    Keys::typeEnter("1501014234567");
    Keys::typeEnter("child");
    // A row with a number but no name is asked about and dropped.
    f->stEmpFam->setCurrentCell(2, 1);
    Keys::typeEnter("2001013234567");

    // Given before the save, which asks about the row without a name and goes on after Yes. Two of
    // the three rows are stored.
    messages.answer(Msg::ResultYes);
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(messages.texts.first(),
              "[부양가족]에서 성명이 입력되지 않은 자료는 저장되지 않습니다.\r\r계속 진행하시겠습니까?");
    EXPECT_FALSE(frmPayBookEmp);

    Query q(dm->main(), "select * from emp where emp_pk = :k");
    q.param("k", pk).open();
    // The stored date is compared with the session's day and not with the PC's clock, as the
    // screen may take its date from the session.
    const QString today = Session::today().toString("yyyy-MM-dd");
    // Amounts are stored as plain digits without the grouping shown on the screen. The dependants
    // count is 2, so the dropped row isn't counted.
    const std::pair<const char*, QString> stored[] = {
        {"emp_tax", "120"},   {"emp_basepay", "2345678"}, {"emp_basepayfree", "100000"}, {"emp_npy", "Y"},
        {"emp_np", "2345000"}, {"emp_npp", "105520"},    {"emp_hiy", "Y"},              {"emp_hip", "75760"},
        {"emp_lcy", "Y"},     {"emp_lc", "6440"},        {"emp_eiy", "N"},              {"emp_eip", "15240"},
        {"emp_depfam", "2"},  {"emp_pbdate", today}};
    for (const auto& [column, value] : stored)
        EXPECT_EQ(s(q.text(column)), s(value)) << column;
    Query fam(dm->main(), "select emf_ord, emf_name, emf_ssn, emf_rel from emp_fam where emp_pk = :k order by emf_ord");
    fam.param("k", pk);
    QStringList rows;
    for (fam.open(); !fam.eof(); fam.next())
        rows << fam.text("emf_ord") + " " + fam.text("emf_name") + " " + fam.text("emf_ssn") + " " + fam.text("emf_rel");
    // The order numbers run from 01 in two digits, and the registration numbers are stored with
    // the dash although one was typed without it.
    EXPECT_EQ(rows, (QStringList{"01 Lee 870315-2234567 spouse", "02 Park 150101-4234567 child"}));

    // The list shows the sum of the base pay; the screen reads everything back.
    EXPECT_EQ(s(list->stList->cell(7, 1)), "2,445,678");
    EXPECT_EQ(s(list->stList->cell(5, 1)), "2");
    QTest::mouseClick(list->sbIns, Qt::LeftButton);
    settle();
    f = frmPayBookEmp;
    EXPECT_EQ(s(f->edBasePay->text()), "2,345,678");
    EXPECT_EQ(s(f->edNpp->text()), "105,520");
    EXPECT_EQ(s(f->edLc->text()), "6,440");
    EXPECT_TRUE(f->edEip->text().isEmpty());   // employment insurance not applied
    EXPECT_FALSE(f->chEiy->isChecked());
    EXPECT_EQ(s(f->coTax->currentText()), "120");
    EXPECT_EQ(s(f->stEmpFam->cell(0, 2)), "Park");
    EXPECT_EQ(f->stEmpFam->rowCount(), 2);
}

TEST_F(PayBookScreenTest, PremiumsAtTheFloorsAndCeilingsThroughTheScreen)
{
    employee("E01", "Kim", "850101-1234567");
    auto* list = open<TfrmPayBookSet>("frmPayBookSet");
    QTest::mouseClick(list->sbIns, Qt::LeftButton);
    settle();
    TfrmPayBookEmp* f = frmPayBookEmp;
    struct Row {
        const char *base, *np, *hi, *lc, *ei;
    };
    // 250,000 lies below both floors, and at 99,250,000 pension and health take their ceiling
    // premiums. Employment has neither floor nor ceiling here: 0.65 % of 250,000 is 1,625, cut to
    // 1,620.
    const Row rows[] = {
        {"250000", "13,500", "9,040", "760", "1,620"},
        {"2000000", "90,000", "64,600", "5,490", "13,000"},
        {"5000000", "210,600", "161,500", "13,740", "32,500"},
        {"99250000", "210,600", "3,205,700", "272,800", "645,120"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.base);
        type(f->edBasePay, r.base);
        QTest::mouseClick(f->sbShowResult, Qt::LeftButton);
        EXPECT_EQ(s(f->edNpp->text()), r.np);
        EXPECT_EQ(s(f->edHip->text()), r.hi);
        EXPECT_EQ(s(f->edLc->text()), r.lc);
        EXPECT_EQ(s(f->edEip->text()), r.ei);
    }

    // A later year's edition entered on the rate table bounds the premiums from then on.
    setModalHandler([](QDialog* d) {
        // The handler is called in place of showing the dialog and fills it in as a user would. A
        // dialog of another class is turned away, so an unexpected one can't leave the test
        // waiting.
        auto* t = qobject_cast<TfrmPayRate*>(d);
        if (!t)
            return int(QDialog::Rejected);
        t->coYear->setCurrentText(QString::number(Session::today().year()));
        t->edNp->setText("4.75");
        t->edNpHigh->setText("6,170,000");
        t->edNpHighP->setText("293,070");
        t->sbSave->click();
        // The dialog's own result is handed back, so a save that it refused would reach the
        // calling screen as such.
        return t->result();
    });
    QTest::mouseClick(f->sbRate, Qt::LeftButton);
    // The rate box shows the new edition as soon as the dialog returns, without opening the screen
    // again.
    EXPECT_EQ(s(f->edRNp->text()), "4.75");
    type(f->edBasePay, "7000000");
    QTest::mouseClick(f->sbShowResult, Qt::LeftButton);
    EXPECT_EQ(s(f->edNpp->text()), "293,070");
    type(f->edBasePay, "2000000");
    QTest::mouseClick(f->sbShowResult, Qt::LeftButton);
    // Below the new ceiling the new rate applies: 4.75 % of 2,000,000 is 95,000, where 4.5 % gave
    // 90,000.
    EXPECT_EQ(s(f->edNpp->text()), "95,000");
    // The new edition is a row of its own beside the first one, which is kept.
    EXPECT_EQ(s(scalar("select count(*) as n from PayRate")), "2");
}

TEST_F(PayBookScreenTest, TestCalculatorOnlyThroughTheRightsTest)
{
    QAction* item = mainWindow->findChild<QAction*>("extCalc1");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isVisible());
    // The entry is hidden from the menu but its action still works when triggered, so the rights
    // test inside it decides who gets the screen.
    item->trigger();
    settle();
    TfrmTestCalc* f = frmTestCalc;
    ASSERT_TRUE(f);   // the administrator has every right
    type(f->edTest1, "10-2+3");
    QTest::mouseClick(f->Button1, Qt::LeftButton);
    EXPECT_EQ(s(f->edTest2->text()), "11");
    type(f->edTest1, "5/0");
    QTest::mouseClick(f->Button1, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"0으로 나눌 수 없습니다."});
    // A failed calculation leaves the previous result in the box and reports through a message.
    EXPECT_EQ(s(f->edTest2->text()), "11");
    f->close();
    // The screen has to be gone before the second attempt, as otherwise the null check at the end
    // would find the administrator's.
    flushDeletes();

    // Another user without the right is told so.
    SessionState st = Session::state();
    st.userId = "kim";
    st.userPk = "no such key";
    Session::setState(st);
    mainWindow->edUserID->setText("kim");
    mainWindow->edUserPK->setText("no such key");
    messages.clear();
    item->trigger();
    settle();
    EXPECT_FALSE(frmTestCalc);
    EXPECT_EQ(messages.texts, QStringList{"이 화면을 사용할 권한이 없는 사용자입니다."});
}
