/*
 * Drives the product list, entry and change screens the way a user would, with clicks and key
 * presses, and then checks the widgets, the recorded messages and the prod1 table. A test stores
 * its products through ProdStore or the entry screen, acts on a screen, and calls settle() so that
 * closed windows are freed and announced changes reach the list. Screens are reached through
 * global guarded pointers such as frmProdEdit, which read null once a closed screen has been
 * freed. Messages pile up in the fixture, so tests clear them before the step whose messages they
 * check.
 */
#include "Keys.h"
#include "Print.h"
#include "SignedInFixture.h"

#include "ui/OrgNodes.h"
#include "data/ChangeBus.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "master/MasterScreens.h"
#include "master/Prod.h"
#include "master/ProdAdd.h"
#include "master/ProdEdit.h"
#include "master/ProdOrg.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"
#include "ui/Modal.h"
#include "ui/TreeComboBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The text for a split of 10,000, compared character for character, including its \r breaks. The
// figure in it is the supply part: 10,000 / 1.1 = 9,090.9, rounded to 9,091, whose last digit is
// not 0.
const QString kWarning10000 = QStringLiteral(
    "#주의 \r판매단가: 9,091\r\r분리한 판매단가의 원단위가 0이 아니면 \r부가세가 올바르게 계산되지 않을 수 있으니\r"
    "부가세 포함가로 저장하실 것을 추천합니다.");

class ProdScreenTest : public SignedInTest {
protected:
    // The base set-up runs first because the main window is used right after it. The screens must
    // be registered before openList() asks the registry for "frmProd". Clearing the messages last
    // lets a test compare the whole message list with what its own steps caused.
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerMasterScreens();
        mainWindow->resize(1280, 900);
        QApplication::processEvents();
        messages.clear();
    }

    // Returns null when the registry yields no TfrmProd, so tests that go on to use the list can
    // stop with an ASSERT.
    TfrmProd* openList()
    {
        auto* f = qobject_cast<TfrmProd*>(ScreenRegistry::open("frmProd"));
        settle();
        return f;
    }
    // The entry screen is not returned by the click, so it is picked up from the global pointer.
    // The result is null if the button opened nothing.
    TfrmProdAdd* openAdd(TfrmProd* list)
    {
        QTest::mouseClick(list->sbAdd, Qt::LeftButton);
        settle();
        return frmProdAdd.data();
    }
    // Queued work done: closed windows freed, announced changes listed.
    void settle()
    {
        // Order matters: pending deletes run first, so a closed screen is already gone when the
        // queued change handling runs.
        flushDeletes();
        QApplication::processEvents();
    }
    // Goes through key events, so the field's own filtering and formatting take part; tests that
    // want to put a value in unchanged call setText instead. Fields that already hold something
    // are cleared by the tests before this is called.
    void type(QWidget* w, const QString& text)
    {
        w->setFocus();
        Keys::typeInto(w, text);
    }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // A product stored directly, as another PC would.
    void store(const QString& pk, const QString& code, const QString& name, const QString& memo = {},
               const QString& orgPk = {})
    {
        Product p;
        p.pk = pk;
        p.code = code;
        p.name = name;
        p.memo = memo;
        p.orgPk = orgPk;
        // Prices are text and carry their thousands separator, while the stock is a plain number
        // that the screens show as "1,000".
        p.prcOut = "12,500";
        p.stock = 1000;
        p.specialPrice[0] = "11,000";
        p.specialMemo[0] = "도매";
        // A failed ASSERT leaves only this helper, not the calling test, which goes on without the
        // product.
        ASSERT_EQ(ProdStore::insert(dm->main(), p), ProdStore::Outcome::Saved);
    }
    // A column name cannot be bound as a parameter, so it is joined into the statement and has to
    // be a literal from the test; the key is bound. The result is named n, as in the other queries
    // handed to scalar().
    QString column(const QString& pk, const QString& col)
    {
        return scalar("select " + col + " as n from prod1 where pd_pk = :pk", {{"pk", pk}});
    }
    // toInt() gives 0 for text that is not a number.
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Data rows count from 1 in cell(), which also takes the column before the row. Model rows and
    // currentRow() count from 0, so the product in cell row 2 is currentRow() 1.
    static QStringList cells(const ListGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r <= g->dataRowCount(); ++r)
            out << g->cell(col, r);
        return out;
    }
    // Takes a model row counted from 0 and clicks the middle of its tick cell. The click goes to
    // the viewport, since that is the widget a Qt item view receives mouse events on and the one
    // visualRect() is relative to.
    static void tick(ListGrid* g, int row)
    {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, TfrmProd::ColTick)).center());
    }
    // Clicks the code cell rather than the tick cell, so the row becomes the current one and its
    // tick stays as it was. The row counts from 0.
    static void choose(ListGrid* g, int row)
    {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(row, TfrmProd::ColCode)).center());
    }
    // The focus widget's name (a combo box's text field counts as the box).
    static QString focusName(QWidget* form)
    {
        // The form's own focusWidget() is asked because it remembers the focused child even when
        // the window is not the active one. An editable combo box puts the focus on its inner line
        // edit, so the parent's name is used then. With no focus child the name is empty.
        QWidget* w = form->focusWidget();
        if (w && qobject_cast<QComboBox*>(w->parentWidget()))
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    }
    // Adds a top-level group whose key also serves as its category id. The key is 13 fixed digits
    // plus a four-digit counter, so the first is "20240101000000001", 17 characters like the
    // product keys. This is plain SQL with no announcement of its own; a test that needs open
    // screens to notice publishes the change itself.
    QString addGroup(const QString& name)
    {
        const QString pk = QStringLiteral("2024010100000%1").arg(++m_groups, 4, 10, QLatin1Char('0'));
        exec("insert into prod_org (pdo_org_pk, pdo_level, pdo_cat1_id, pdo_cat1_code, pdo_cat1_name)"
             " values (:pk, '1', :pk, 'G', :name)",
             {{"pk", pk}, {"name", name}});
        return pk;
    }
    // Starts at 0 for each test, because GoogleTest builds a new fixture object every time.
    int m_groups = 0;
};

}

// ---- entry

TEST_F(ProdScreenTest, EnteredWithAutomaticCodeUnitsSpecialPricesGroupAndSplit)
{
    store("1", "ITEM000000000099", "기존 상품");   // a digit run longer than any integer keeps counting
    const QString group = addGroup("문구");
    TfrmProd* list = openList();
    ASSERT_TRUE(list);
    TfrmProdAdd* f = openAdd(list);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QString("상품정보 - 등록"));
    EXPECT_EQ(focusName(f), QString("edCode"));
    EXPECT_TRUE(f->chEnable->isChecked());

    // The unit list: blank lines keep their numbers, blanks around a name stay.
    setModalHandler([](QDialog* d) {
        // The handler has to be installed before sbUnit is clicked: it works on the dialog while
        // that click is still waiting for it to end. Pressing sbIns closes the dialog, and its
        // result is passed back as the modal result.
        auto* u = qobject_cast<TfrmProdUnit*>(d);
        EXPECT_EQ(u->windowTitle(), QString("상품정보 - 단위"));
        u->meList->setPlainText("EA\n\n BOX");
        QTest::mouseClick(u->sbIns, Qt::LeftButton);
        return u->result();
    });
    click(f->sbUnit);
    EXPECT_FALSE(frmProdUnit);
    // Of the three lines "EA", "" and " BOX", the empty second one uses up number 0002 but stores
    // no row. The combo box therefore gets two entries, with " BOX" at index 1.
    EXPECT_EQ(scalar("select list(pdu_ord || '=' || pdu_name, '|') as n from prod_unit"), QString("0001=EA|0003= BOX"));
    ASSERT_EQ(f->coUnit->count(), 2);
    EXPECT_EQ(f->coUnit->itemText(1), QString(" BOX"));

    // The only stored code ends in 000000000099; the proposal is one higher and keeps the
    // twelve-digit width with its leading zeros.
    click(f->sbCode);
    EXPECT_EQ(f->edCode->text(), QString("ITEM000000000100"));
    type(f->edName, "고급 볼펜");
    f->coUnit->setCurrentIndex(1);
    type(f->edPrcOut, "10000");
    EXPECT_EQ(f->edPrcOut->text(), QString("10,000"));
    // The tax is what the rounded supply price leaves over: 10,000 - 9,091 = 909. The button
    // replaces the typed price with the supply part, and that is what gets stored below.
    click(f->sbCalc);
    EXPECT_EQ(f->edPrcOut->text(), QString("9,091"));
    EXPECT_EQ(f->edTax1->text(), QString("909"));
    EXPECT_EQ(messages.texts, QStringList{kWarning10000});
    type(f->edPrcIn, "7x0.00");   // the letter is dropped
    EXPECT_EQ(f->edPrcIn->text(), QString("70.00"));
    type(f->edStock, "1000");
    EXPECT_EQ(f->edStock->text(), QString("1,000"));
    f->chDuty->setChecked(true);
    f->tcOrgList->setSelectedItem(OrgNodes::findByOrgPK(f->tcOrgList->tree(), group));
    EXPECT_EQ(f->tcOrgList->currentText(), QString("문구"));
    // A group added elsewhere shows up; the choice stays.
    addGroup("가방");
    ChangeBus::publish(Topic::ProdOrg, QString());
    EXPECT_EQ(f->tcOrgList->tree()->topLevelItemCount(), 2);
    EXPECT_EQ(f->tcOrgList->currentText(), QString("문구"));
    type(f->edMemo, "사무용 '특가'");
    type(f->edSPrc[0], "12345");
    type(f->edSPrcMemo[0], "도매가");
    type(f->edSPrc[9], "-500");

    // Drops the split warning, so the next check proves that saving itself reports nothing.
    messages.clear();
    click(f->sbIns);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
    settle();
    EXPECT_FALSE(frmProdAdd);   // one entry screen stores one product
    // The screen made the key itself, so the row is found by its code first.
    const QString pk = scalar("select pd_pk as n from prod1 where pd_code = 'ITEM000000000100'");
    ASSERT_EQ(pk.size(), 17);
    // Prices are stored as shown, with separators, but the stock loses them: "1,000" on the screen
    // is "1000" in the table. Columns count from 1 and the edit arrays from 0, so edSPrc[9] lands
    // in pd_sprc10. A special price left empty stays empty instead of turning into 0.
    const std::pair<const char*, const char*> stored[] = {
        {"pd_name", "고급 볼펜"}, {"pd_unit", " BOX"}, {"pd_prc_out", "9,091"}, {"pd_prc_in", "70.00"},
        {"pd_stock", "1000"}, {"pd_duty", "T"}, {"pd_enable", "T"}, {"pd_memo", "사무용 '특가'"},
        {"pd_sprc1", "12,345"}, {"pd_sprcmemo1", "도매가"},
        {"pd_sprc2", ""}, {"pd_sprc10", "-500"}, {"pd_size", ""},
    };
    for (const auto& [col, value] : stored)
        EXPECT_EQ(column(pk, col), QString::fromUtf8(value)) << col;
    EXPECT_EQ(column(pk, "pdo_org_pk"), group);

    // The list shows it with its group after the announced change.
    EXPECT_EQ(cells(list->stProd, TfrmProd::ColCode), (QStringList{"ITEM000000000099", "ITEM000000000100"}));
    // Cell row 2 and currentRow() 1 below mean the same line, the second of "2 / 2".
    EXPECT_EQ(list->stProd->cell(TfrmProd::ColOrgName, 2), QString("문구"));
    // The new product is the highlighted row, shown in the panel, and 수정 opens it.
    EXPECT_EQ(list->laLine->text(), QString("2 / 2"));
    EXPECT_EQ(list->stProd->currentRow(), 1);
    EXPECT_EQ(list->edPK->text(), pk);
    EXPECT_EQ(list->edName->text(), QString("고급 볼펜"));
    messages.clear();
    click(list->sbEdit);
    settle();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
    ASSERT_TRUE(frmProdEdit);
    EXPECT_EQ(frmProdEdit->edCode->text(), QString("ITEM000000000100"));
}

// The same button works as a toggle: the first click splits and renames it to "복원", the second
// puts the typed price back and renames it to "분리". Each case therefore ends unsplit, which is
// what the next one needs to start from.
TEST_F(ProdScreenTest, SplitOfAVatIncludedPriceAndItsRestore)
{
    struct Case {
        const char* typed;
        const char* supply;
        const char* tax;
        bool warned;
    };
    // The supply part is the price divided by 1.1 and the tax is the rest: 11,000 gives 10,000 and
    // 1,000, and a negative price splits the same way with both signs kept. Only 9,091 ends in a
    // digit other than 0, so only that case warns.
    const Case cases[] = {
        {"11000", "10,000", "1,000", false},
        {"10000", "9,091", "909", true},
        {"110", "100", "10", false},
        {"-11000", "-10,000", "-1,000", false},
    };
    TfrmProdAdd* f = openAdd(openList());
    ASSERT_TRUE(f);
    for (const Case& c : cases) {
        messages.clear();
        f->edPrcOut->clear();
        type(f->edPrcOut, c.typed);
        // Read back after typing, because the field has added separators by then: "11000" has
        // become "11,000", and the restore must bring back exactly that.
        const QString typed = f->edPrcOut->text();
        click(f->sbCalc);
        EXPECT_EQ(f->edPrcOut->text(), QString(c.supply)) << c.typed;
        EXPECT_EQ(f->edPrc1->text(), QString(c.supply)) << c.typed;
        EXPECT_EQ(f->edTax1->text(), QString(c.tax)) << c.typed;
        EXPECT_EQ(f->sbCalc->text(), QString("복원"));
        EXPECT_EQ(messages.texts.size(), c.warned ? 1 : 0) << c.typed;
        click(f->sbCalc);
        EXPECT_EQ(f->edPrcOut->text(), typed) << c.typed;
        EXPECT_EQ(f->sbCalc->text(), QString("분리"));
    }
    messages.clear();
    // With no price there is nothing to split: the button asks for one and moves the focus to the
    // price field.
    f->edPrcOut->clear();
    click(f->sbCalc);
    EXPECT_EQ(messages.texts, QStringList{"판매단가를 입력하고, 클릭해주십시오."});
    EXPECT_EQ(focusName(f), QString("edPrcOut"));
}

TEST_F(ProdScreenTest, EntryRefusesWhatIsMissingKeepsItsKeyAndTakesACodeInUse)
{
    store("1", "A0001", "있는 상품");
    TfrmProdAdd* f = openAdd(openList());
    ASSERT_TRUE(f);
    struct Case {
        const char* code;
        const char* name;
        const char* stock;
        const char* message;
        const char* focus;
    };
    // An empty code and an empty name are refused in turn, each with the focus set to the field at
    // fault. A stock of "1.5" or a lone "-" is not a whole number and fails in the conversion. A
    // null focus means that the focus is not checked for that case.
    const Case cases[] = {
        {"", "볼펜", "", "상품코드를 입력하십시오.", "edCode"},
        {"B0001", "", "", "상품명를 입력하십시오.", "edName"},
        {"B0001", "볼펜", "1.5", "변환 오류 : 문자/숫자 입력 확인", nullptr},
        {"B0001", "볼펜", "-", "변환 오류 : 문자/숫자 입력 확인", nullptr},
    };
    QString key;
    for (const Case& c : cases) {
        // setText puts the values in directly, without the key handling that type() would go
        // through.
        f->edCode->setText(c.code);
        f->edName->setText(c.name);
        f->edStock->setText(c.stock);
        messages.clear();
        click(f->sbIns);
        EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(c.message)}) << c.code << c.stock;
        if (c.focus) {
            EXPECT_EQ(focusName(f), QString(c.focus)) << c.message;
        }
        // The product stored at the start must stay the only one after each refusal.
        EXPECT_EQ(count("select count(*) as n from prod1"), 1);
        // The key taken at the first attempt stays for the next one.
        if (key.isEmpty())
            key = f->edPK->text();
        EXPECT_EQ(f->edPK->text(), key);
    }
    ASSERT_EQ(key.size(), 17);
    // The last case left "-" in the stock field, which would be refused again. The name is still
    // "볼펜" from that case, so only the code has to be set. The empty stock is stored as 0.
    f->edStock->clear();
    f->edCode->setText("A0001");   // codes may repeat
    messages.clear();
    click(f->sbIns);
    EXPECT_TRUE(messages.texts.isEmpty());
    // Looking the row up by the remembered key shows that the product was stored under the key
    // taken at the first refused attempt.
    EXPECT_EQ(column(key, "pd_code"), QString("A0001"));
    EXPECT_EQ(count("select count(*) as n from prod1 where pd_code = 'A0001'"), 2);
    EXPECT_EQ(column(key, "pd_stock"), QString("0"));
    EXPECT_EQ(column(key, "pd_prc_out"), QString("0"));   // empty basic prices are stored as 0
}

TEST_F(ProdScreenTest, EnterLeadsThroughTheFieldsToSaveAndUpGoesBack)
{
    TfrmProdAdd* f = openAdd(openList());
    ASSERT_TRUE(f);
    QStringList walked{focusName(f)};
    // Return and Down take turns, because both must lead forward. Eleven steps plus the starting
    // field give the twelve names expected.
    for (int i = 0; i < 11; ++i) {
        QTest::keyClick(f->focusWidget(), i % 2 ? Qt::Key_Down : Qt::Key_Return);
        walked << focusName(f);
    }
    EXPECT_EQ(walked, (QStringList{"edCode", "edName", "edSize", "coUnit", "edPrcOut", "edPrcIn", "edStock", "chDuty",
                                   "tcOrgList", "edMemo", "chEnable", "sbIns"}));
    QTest::keyClick(f->chEnable, Qt::Key_Up);
    EXPECT_EQ(focusName(f), QString("edMemo"));
    // Up on the first field wraps round to chEnable, the last input, and not to the save button.
    QTest::keyClick(f->edCode, Qt::Key_Up);
    EXPECT_EQ(focusName(f), QString("chEnable"));
    // The box ends up ticked after one Space, which also shows that the Return or Down pressed on
    // it during the walk only moved the focus and did not toggle it.
    QTest::keyClick(f->chDuty, Qt::Key_Space);
    EXPECT_TRUE(f->chDuty->isChecked());

    // The special prices: a chain of their own that ends on "저장" too.
    f->edSPrc[0]->setFocus();
    QStringList specials{focusName(f)};
    // Ten prices and ten memos are twenty fields, so twenty Returns give 21 names: index 19 is the
    // last memo and index 20 the save button.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(f->focusWidget(), Qt::Key_Return);
        specials << focusName(f);
    }
    EXPECT_EQ(specials.mid(0, 3), (QStringList{"edSPrc1", "edSPrcMemo1", "edSPrc2"}));
    EXPECT_EQ(specials.mid(19), (QStringList{"edSPrcMemo10", "sbIns"}));
    // Up on the first special price leaves this chain and joins the main one at its last input.
    QTest::keyClick(f->edSPrc[0], Qt::Key_Up);
    EXPECT_EQ(focusName(f), QString("chEnable"));

    // Enter on "저장" saves.
    f->edCode->setText("K0001");
    f->edName->setText("키보드로 저장");
    QTest::keyClick(f->sbIns, Qt::Key_Return);
    EXPECT_EQ(count("select count(*) as n from prod1 where pd_code = 'K0001'"), 1);
}

// The save and the reload of the list are separate steps, and an error in the second must not be
// taken for an error in the first. If the entry screen stayed open, the user could store the same
// product again. The table is dropped only after the list is open, since opening the list needs
// it.
TEST_F(ProdScreenTest, SaveStandsWhenOnlyTheListRefreshFails)
{
    TfrmProd* list = openList();
    TfrmProdAdd* f = openAdd(list);
    ASSERT_TRUE(f);
    // The list reads the groups with the products; without them its reload fails.
    exec("drop table prod_org");
    f->edCode->setText("R0001");
    f->edName->setText("새로고침 실패");
    click(f->sbIns);
    settle();
    EXPECT_FALSE(frmProdAdd);   // stored, so nothing is left to store twice
    EXPECT_EQ(count("select count(*) as n from prod1 where pd_code = 'R0001'"), 1);
    ASSERT_EQ(messages.texts.size(), 1);   // the refresh's own error, not a failed save
    // The prefix is that of the message for a failed save.
    EXPECT_FALSE(messages.last().startsWith("자료를 저장하는 중에"));
}

// ---- change

TEST_F(ProdScreenTest, ChangeScreenUnderEachTagAndRight)
{
    store("1", "A0001", "볼펜");
    store("2", "A0002", "연필");
    // A user account that has every right but the product screen's.
    const QString client = scalar("select ud_pk as n from UserData where ud_id = 'client1'");
    // Removing the menu row takes away just this screen's right; the account's other rows stay.
    exec("delete from UserMenu where ud_pk = :pk and ml_name = 'frmProd'", {{"pk", client}});

    // tag and admin are the input. basic is the expected state of the ordinary fields, helpers
    // that of the sbCode and sbCalc buttons, and a null focus stands for edCode.
    struct Case {
        const char* tag;
        bool admin;
        bool basic, helpers;
        const char* focus;
    };
    // With the right, "PPC" locks the ordinary fields but leaves both helper buttons on, and
    // "PPC2" differs from "PP" only in where the focus starts. Without the right the tag makes no
    // difference: fields and helpers are locked and the focus starts on the first special price.
    const Case cases[] = {
        {"PP", true, true, true, "edSPrc1"},
        {"PPC", true, false, true, "edSPrc1"},
        {"PPC2", true, true, true, nullptr},
        {"PP", false, false, false, "edSPrc1"},
        {"PPC", false, false, false, "edSPrc1"},
        {"PPC2", false, false, false, "edSPrc1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SessionState s = Session::state();
        s.userId = c.admin ? "admin" : "client1";
        s.userPk = c.admin ? scalar("select ud_pk as n from UserData where ud_id = 'admin'") : client;
        // The session is switched before the screen is opened, so that the screen is set up for
        // this user.
        Session::setState(s);
        // n is raised before the test, so cases 1, 3 and 5 use product 1 and the others product 2.
        // It also feeds the price typed below: case 3 types "3000" and expects "3,000", so a value
        // left by an earlier case cannot pass.
        const QString pk = ++n % 2 ? "1" : "2";
        // Comes into play only if an earlier case failed to close the screen, because the checks
        // in this loop do not stop it.
        if (frmProdEdit)
            frmProdEdit->edCode->setFocus();
        TfrmProdEdit* f = openProdEditFor(c.tag, pk);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QString("상품정보 - 수정"));
        EXPECT_EQ(f->edClient->text(), QString(c.tag));
        EXPECT_EQ(f->edPK->text(), pk);
        EXPECT_EQ(f->edCode->text(), pk == "1" ? QString("A0001") : QString("A0002"));
        EXPECT_EQ(f->edPrcOut->text(), QString("12,500"));
        EXPECT_EQ(f->edStock->text(), QString("1,000"));
        // The list type is spelled out because the widgets are of different classes and no common
        // pointer type could be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{f->edCode, f->edName, f->coUnit, f->edPrcOut, f->edStock,
                                                          f->chDuty, f->tcOrgList, f->edMemo, f->chEnable})
            EXPECT_EQ(w->isEnabled(), c.basic) << c.tag << " " << c.admin << " " << w->objectName().toStdString();
        EXPECT_EQ(f->sbCode->isEnabled(), c.helpers) << c.tag << c.admin;
        EXPECT_EQ(f->sbCalc->isEnabled(), c.helpers) << c.tag << c.admin;
        // Special prices can be edited in all six cases, which lets each one make and save a
        // change.
        EXPECT_TRUE(f->edSPrc[0]->isEnabled());
        EXPECT_EQ(focusName(f), QString(c.focus ? c.focus : "edCode")) << c.tag;

        // A special price changed and saved; the rest is stored as it was loaded.
        f->edSPrc[1]->clear();
        type(f->edSPrc[1], QString::number(n) + "000");
        click(f->sbUpdate);
        settle();
        EXPECT_FALSE(frmProdEdit) << c.tag;
        EXPECT_EQ(column(pk, "pd_sprc2"), QString::number(n) + ",000");
        // The ordinary fields may be locked, yet their values must come through the save
        // unchanged.
        EXPECT_EQ(column(pk, "pd_prc_out"), QString("12,500"));
        EXPECT_EQ(column(pk, "pd_stock"), QString("1000"));
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
    }
}

TEST_F(ProdScreenTest, ChangeScreenStartsAfreshForEveryProductItIsFilledWith)
{
    store("1", "A0001", "볼펜");
    store("2", "A0002", "연필");
    TfrmProd* list = openList();
    TfrmProdEdit* f = openProdEditFor("PPC", "1");
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->edName->isEnabled());
    // "PPC" locks the price field but not the split button; the field is opened by hand so that a
    // split can be left behind.
    f->edPrcOut->setEnabled(true);
    click(f->sbCalc);   // a split left on the screen
    EXPECT_EQ(f->sbCalc->text(), QString("복원"));

    // The list fills the same screen: the list's tag, every field open, no split kept.
    choose(list->stProd, 1);
    EXPECT_EQ(list->edCode->text(), QString("A0002"));
    click(list->sbEdit);
    // The open screen is filled again instead of a second one being made, so whatever the last
    // product left on it has to be reset.
    EXPECT_EQ(frmProdEdit.data(), f);
    EXPECT_EQ(f->edClient->text(), QString());
    EXPECT_TRUE(f->edName->isEnabled());
    // A split that was kept would offer to restore the price of the product shown before.
    EXPECT_EQ(f->sbCalc->text(), QString("분리"));
    EXPECT_EQ(f->edOrigin->text(), QString());
    EXPECT_EQ(f->edName->text(), QString("연필"));
    EXPECT_EQ(f->edSPrc[0]->text(), QString("11,000"));
    EXPECT_EQ(f->edSPrcMemo[0]->text(), QString("도매"));

    f->edName->setText("색연필");
    click(f->sbUpdate);
    settle();
    EXPECT_FALSE(frmProdEdit);
    EXPECT_EQ(column("2", "pd_name"), QString("색연필"));
    EXPECT_EQ(cells(list->stProd, TfrmProd::ColName), (QStringList{"볼펜", "색연필"}));
}

TEST_F(ProdScreenTest, ProductGoneMeanwhileIsReportedNotSaved)
{
    store("1", "A0001", "볼펜");
    TfrmProdEdit* f = openProdEditFor("", "1");
    ASSERT_TRUE(f);
    // Deleted by plain SQL behind the open screen, so the save is the first to find the row
    // missing. It must not insert the product again.
    exec("delete from prod1");
    f->edName->setText("바뀐 볼펜");
    click(f->sbUpdate);
    settle();
    const QString gone = "상품정보를 찾을 수 없습니다.\r\r다른 곳에서 삭제되었을 수 있으니 목록을 확인해 주십시오.";
    EXPECT_EQ(messages.texts, QStringList{gone});
    EXPECT_TRUE(frmProdEdit);   // the screen keeps what was typed
    EXPECT_EQ(f->edName->text(), QString("바뀐 볼펜"));
    EXPECT_EQ(count("select count(*) as n from prod1"), 0);

    messages.clear();
    // Opening a product that is gone gives null and the same message as the failed save.
    EXPECT_EQ(openProdEditFor("PP", "1"), nullptr);
    EXPECT_EQ(messages.texts, QStringList{gone});
}

// ---- list

TEST_F(ProdScreenTest, ListShowsProductsWithTheirGroupsAndDetails)
{
    TfrmProd* list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QString("상품정보"));
    EXPECT_EQ(list->laLine->text(), QString("0 / 0"));
    click(list->sbEdit);
    EXPECT_EQ(messages.texts, QStringList{"수정할 상품을 목록에서 선택해주십시오."});
    messages.clear();
    click(list->sbDel);   // an empty list deletes nothing and says nothing
    EXPECT_TRUE(messages.texts.isEmpty());

    const QString group = addGroup("필기구");
    store("1", "B0001", "볼펜", "메모1", group);
    store("2", "A0001", "연필", "", "2099");   // a group that is gone
    settle();   // the list follows the stores' announcements
    // Rows are ordered by code, so A0001 comes first although it was stored second. It is listed
    // even though its group key "2099" matches no group; only its group name stays empty.
    EXPECT_EQ(cells(list->stProd, TfrmProd::ColCode), (QStringList{"A0001", "B0001"}));
    // The list selects the first product saved while it was open, as a click would.
    EXPECT_EQ(list->laLine->text(), QString("2 / 2"));
    EXPECT_EQ(list->edCode->text(), QString("B0001"));
    EXPECT_EQ(list->stProd->cell(TfrmProd::ColPrcOut, 2), QString("12,500"));
    EXPECT_EQ(list->stProd->cell(TfrmProd::ColStock, 2), QString("1,000"));
    // The list shows "과세" for a product whose chDuty box is not ticked, as the panel check below
    // confirms.
    EXPECT_EQ(list->stProd->cell(TfrmProd::ColDuty, 2), QString("과세"));
    EXPECT_EQ(list->stProd->cell(TfrmProd::ColEnable, 2), QString("O"));

    choose(list->stProd, 1);
    EXPECT_EQ(list->laLine->text(), QString("2 / 2"));
    EXPECT_EQ(list->edCode->text(), QString("B0001"));
    EXPECT_EQ(list->edOrgName->text(), QString("필기구"));
    EXPECT_EQ(list->edOrgPk->text(), group);
    EXPECT_EQ(list->edPrcOut->text(), QString("12,500"));
    EXPECT_EQ(list->edSPrc[0]->text(), QString("11,000"));
    EXPECT_EQ(list->edSPrcMemo[0]->text(), QString("도매"));
    EXPECT_FALSE(list->chDuty->isChecked());
    EXPECT_TRUE(list->chEnable->isChecked());
    choose(list->stProd, 0);
    EXPECT_EQ(list->edOrgName->text(), QString());

    // The detail's tick boxes react, and the change screen gets what they show.
    QTest::mouseClick(list->chDuty, Qt::LeftButton, {}, QPoint(8, list->chDuty->height() / 2));
    ASSERT_TRUE(list->chDuty->isChecked());
    click(list->sbEdit);
    ASSERT_TRUE(frmProdEdit);
    // The tick was never saved: the stored product still has it off. The change screen is filled
    // from the panel, not from the table.
    EXPECT_TRUE(frmProdEdit->chDuty->isChecked());
    EXPECT_EQ(frmProdEdit->tcOrgList->currentText(), QString());

    // A double click on a row opens that product.
    emit list->stProd->doubleClicked(list->stProd->model()->index(1, TfrmProd::ColName));
    // The change screen was still open for A0001 and now shows the product in model row 1.
    EXPECT_EQ(frmProdEdit->edCode->text(), QString("B0001"));
    EXPECT_EQ(frmProdEdit->tcOrgList->currentText(), QString("필기구"));

    // Closing the list closes what was opened from it.
    click(list->sbAdd);
    click(list->sbProdOrg);
    settle();
    // The change screen is open as well, from the double click, so closing the list has three
    // screens to take with it.
    ASSERT_TRUE(frmProdAdd && frmProdOrg);
    list->close();
    settle();
    EXPECT_FALSE(frmProd);
    EXPECT_FALSE(frmProdAdd);
    EXPECT_FALSE(frmProdEdit);
    EXPECT_FALSE(frmProdOrg);
}

// The detail panel always shows the highlighted row as stored: a click copies
// any row into it, the highlighted one too, and a save brings the panel and the
// highlight to the saved product, so a later change never stores old values.
TEST_F(ProdScreenTest, ThePanelFollowsTheHighlightedRowSoAChangeKeepsTheEarlierOne)
{
    store("1", "A0001", "볼펜");
    store("2", "A0002", "무선 마우스");
    TfrmProd* list = openList();
    ASSERT_EQ(list->stProd->currentRow(), 0);
    choose(list->stProd, 0);   // the row highlighted from the start
    click(list->sbEdit);
    settle();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
    ASSERT_TRUE(frmProdEdit);
    EXPECT_EQ(frmProdEdit->edCode->text(), QString("A0001"));
    // Closed without saving, so the next product gets a newly opened screen.
    frmProdEdit->close();
    settle();

    // Renamed, repriced and given a code that sorts first.
    choose(list->stProd, 1);
    click(list->sbEdit);
    settle();
    ASSERT_TRUE(frmProdEdit);
    frmProdEdit->edCode->setText("0002");
    frmProdEdit->edName->setText("무선 마우스 Pro");
    frmProdEdit->edPrcOut->setText("12,000");
    click(frmProdEdit->sbUpdate);
    settle();
    ASSERT_FALSE(frmProdEdit);
    // "0002" sorts before "A0001", so the saved product moves from the second row to the first.
    // The highlight has to follow the product and not stay on the row number.
    EXPECT_EQ(list->stProd->currentRow(), 0);
    EXPECT_EQ(list->stProd->cell(TfrmProd::ColCode, 1), QString("0002"));
    EXPECT_EQ(list->edName->text(), QString("무선 마우스 Pro"));
    EXPECT_EQ(list->edPrcOut->text(), QString("12,000"));
    EXPECT_EQ(list->laLine->text(), QString("1 / 2"));

    // A click on the highlighted row, 수정 and a memo change.
    choose(list->stProd, 0);
    click(list->sbEdit);
    settle();
    ASSERT_TRUE(frmProdEdit);
    EXPECT_EQ(frmProdEdit->edName->text(), QString("무선 마우스 Pro"));
    frmProdEdit->edMemo->setText("재고 확인");
    click(frmProdEdit->sbUpdate);
    settle();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
    // Only the memo was changed this time. Had the panel still held the values from before the
    // first change, this save would have written the old code, name and price back.
    EXPECT_EQ(column("2", "pd_code"), QString("0002"));
    EXPECT_EQ(column("2", "pd_name"), QString("무선 마우스 Pro"));
    EXPECT_EQ(column("2", "pd_prc_out"), QString("12,000"));
    EXPECT_EQ(column("2", "pd_memo"), QString("재고 확인"));
    EXPECT_EQ(list->edMemo->text(), QString("재고 확인"));
}

TEST_F(ProdScreenTest, SearchBindsTheTextWithQuotesPercentAndUnderscore)
{
    store("1", "P-01", "50% 할인 볼펜", "O'Neil 납품");
    store("2", "P-02", "50 할인 연필", "창고_A");
    store("3", "Q_03", "a_b 노트", "");
    store("4", "QX03", "axb 노트", "창고 A");
    store("5", "p-05", "Ab 지우개", "");
    TfrmProd* list = openList();
    EXPECT_EQ(list->coRef->currentText(), QString("상품명"));
    struct Case {
        const char* field;
        const char* typed;
        QStringList codes;
    };
    // The wildcards of LIKE count as ordinary characters: "50%" must not find "50 할인 연필", and
    // "a_b" must not find "axb 노트". Upper and lower case match each other, so "ab" finds "Ab 지우개".
    // In the ordering "X" comes before "_" and capitals before small letters. The quotes in the
    // last case are just part of a text that no name contains.
    const Case cases[] = {
        {"상품명", "50%", {"P-01"}},
        {"상품명", "a_b", {"Q_03"}},
        {"상품명", "ab", {"p-05"}},
        {"상품명", " 노트", {"QX03", "Q_03"}},   // in the code's text order
        {"메모", "O'Neil", {"P-01"}},
        {"메모", "_A", {"P-02"}},
        {"상품코드", "p-0", {"P-01", "P-02", "p-05"}},
        {"상품코드", "Q_", {"Q_03"}},
        {"상품명", "' or ''='", {}},
    };
    // Return in the text field starts the search, and the hits go to the search page's own grid
    // and line counter. The first hit becomes the current row, hence "1 / n".
    for (const Case& c : cases) {
        list->coRef->setCurrentText(QString::fromUtf8(c.field));
        list->edRef->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(list->edRef, Qt::Key_Return);
        EXPECT_EQ(cells(list->stProdR, TfrmProd::ColCode), c.codes) << c.field << " " << c.typed;
        EXPECT_EQ(list->laLineR->text(), c.codes.isEmpty() ? QString("0 / 0") : "1 / " + QString::number(c.codes.size()));
    }
    EXPECT_TRUE(messages.texts.isEmpty());
    list->coRef->setCurrentText("메모");
    // Blanks alone count as no text. The message names the field picked in the combo box.
    list->edRef->setText("   ");
    click(list->sbRef);
    EXPECT_EQ(messages.texts, QStringList{"검색할 [메모]의 일부를 입력하십시오."});
}

TEST_F(ProdScreenTest, DeletesTheTickedProductsAndCountsOnlyThoseDeleted)
{
    for (int i = 1; i <= 5; ++i)
        store(QString::number(i), QString("A000%1").arg(i), QString("상품 %1").arg(i));
    TfrmProd* list = openList();
    ListGrid* g = list->stProd;

    // Nothing ticked: no question, a count of 0.
    click(list->sbDel);
    // Unlike an empty list, which says nothing, a filled list with no ticks reports a count of 0.
    EXPECT_EQ(messages.texts, QStringList{"0건의 자료를 삭제했습니다."});

    // "No" keeps everything.
    tick(g, 0);
    messages.clear();
    // Answers the next question only; the later deletions in this test go ahead without an answer
    // being set.
    messages.answer(Msg::ResultNo);
    click(list->sbDel);
    EXPECT_EQ(messages.texts, QStringList{"선택한 1건의 상품정보가 삭제됩니다.\r\r정말 삭제하시겠습니까?"});
    EXPECT_EQ(count("select count(*) as n from prod1"), 5);

    // Three ticked, one of them deleted meanwhile on another PC.
    tick(g, 3);
    // The tick on row 0 survived the refusal, so A0001, A0004 and A0005 are ticked now.
    tick(g, 4);
    choose(g, 4);
    // The list is not told, so it still offers A0004. The question therefore counts 3 and the
    // result 2, with the missing one named separately.
    exec("delete from prod1 where pd_pk = '4'");
    messages.clear();
    click(list->sbDel);
    EXPECT_EQ(messages.texts, (QStringList{"선택한 3건의 상품정보가 삭제됩니다.\r\r정말 삭제하시겠습니까?",
                                           "2건의 자료를 삭제했습니다.\r\r이미 삭제되어 없는 상품 1건은 제외했습니다."}));
    EXPECT_EQ(cells(g, TfrmProd::ColCode), (QStringList{"A0002", "A0003"}));
    // The row the user was on is gone: the last one stands in and is shown.
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(list->edCode->text(), QString("A0003"));
    EXPECT_EQ(list->laLine->text(), QString("2 / 2"));

    // On the search page "전체 선택" and the search run again afterwards.
    list->setCurrentPage(TfrmProd::PageRef);
    // Matches the names of the two products left, "상품 2" and "상품 3".
    list->edRef->setText("상품");
    click(list->sbRef);
    QTest::mouseClick(list->chAllR, Qt::LeftButton);
    messages.clear();
    click(list->sbDel);
    // Only the last message is compared, because the question before it is recorded too.
    EXPECT_EQ(messages.last(), QString("2건의 자료를 삭제했습니다."));
    EXPECT_EQ(list->stProdR->dataRowCount(), 0);
    EXPECT_EQ(list->laLineR->text(), QString("0 / 0"));
    EXPECT_EQ(count("select count(*) as n from prod1"), 0);
}

TEST_F(ProdScreenTest, MenuOpensTheListAndLaterScreensWaitForTheirTurn)
{
    // The menu entry is found by its object name, so renaming the action breaks this lookup.
    auto* item = mainWindow->findChild<QAction*>("muProd");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    settle();
    ASSERT_TRUE(frmProd);
    // The import and the price options are both there.
    EXPECT_TRUE(frmProd->sbAddExcel->isVisible());   // this is the main PC
    EXPECT_TRUE(frmProd->sbAddExcel->isEnabled());
    EXPECT_TRUE(frmProd->sbProdPrice->isEnabled());
    frmProd->close();
    settle();

    SessionState s = Session::state();
    // The list was closed first, so the one opened next is new and is built with the changed
    // session state.
    s.mainPc = false;
    Session::setState(s);
    TfrmProd* list = openList();
    EXPECT_FALSE(list->sbAddExcel->isVisible());
}
