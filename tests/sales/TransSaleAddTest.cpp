// The sales statement entry screen, worked through its widgets and keys, and
// what its save leaves in the database.
#include "Keys.h"
#include "Print.h"
#include "LargeBalance.h"
#include "SaleFixtures.h"

#include "books/TotalsFolder.h"
#include "core/MoneyRange.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "documents/SaleStatementStore.h"
#include "master/CallerCodeDialog.h"
#include "sales/SalesScreens.h"
#include "sales/TransSaleAdd.h"
#include "shell/ScreenRegistry.h"
#include "frames/LineGrid.h"
#include "ui/InputGuard.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/TreeComboBox.h"

#include <QScopeGuard>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Keys;

namespace {

class TransSaleAddTest : public PickerTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerSalesScreens();
    }
    void TearDown() override
    {
        setModalHandler({});
        if (frmTransSaleAdd)
            frmTransSaleAdd->close();
        SignedInTest::TearDown();
    }

    TfrmTransSaleAdd* open()
    {
        auto* f = qobject_cast<TfrmTransSaleAdd*>(ScreenRegistry::open(QStringLiteral("frmTransSaleAdd")));
        QApplication::processEvents();
        QApplication::setActiveWindow(f->window());
        messages.clear();
        return f;
    }

    void chooseCustomer(const QString& key = QStringLiteral("C1"), const QString& name = QStringLiteral("가나문구"))
    {
        nextChoice([key, name](CallerCodeDialog* d) {
            CustomerChoice c;
            c.key = key;
            c.name = name;
            c.regNo = QStringLiteral("211-22-33333");
            c.ceo = QStringLiteral("박가나");
            c.address = QStringLiteral("부산광역시 중구 1");
            c.kind = QStringLiteral("C");
            return d->deliverCustomer(c);
        });
    }
    void chooseProduct(const QString& key, const QString& price, const QString& taxFree)
    {
        nextChoice([=](CallerCodeDialog* d) {
            ProductChoice p;
            p.key = key;
            p.code = QStringLiteral("A-") + key;
            p.name = QStringLiteral("상품 ") + key;
            p.unit = QStringLiteral("개");
            p.salePrice = price;
            p.purchasePrice = QStringLiteral("500");
            p.taxFree = taxFree;
            return d->deliverProduct(p);
        });
    }

    // A line typed with the keyboard: Enter on the empty code cell opens the
    // picker, then the quantity, and Enter to the end of the line.
    void typeLine(TfrmTransSaleAdd* f, int row, const QString& key, const QString& price, const QString& taxFree,
                  const QString& qty)
    {
        chooseProduct(key, price, taxFree);
        f->stList->focusCell(SaleCol::Code, row);
        press(Qt::Key_Return);
        EXPECT_EQ(f->stList->currentColumn(), int(SaleCol::Qty));
        typeEnter(qty);
    }
    void endLine(TfrmTransSaleAdd* f, int row)
    {
        f->stList->focusCell(SaleCol::Remark, row);
        press(Qt::Key_Return);
    }

    Money money(const QString& sql, const QString& key)
    {
        return Money::fromAmountText(scalar(sql, {{"k", key}}));
    }
};

}

TEST_F(TransSaleAddTest, AStatementTypedWithTheKeyboardIsStoredAsShownAndCarriesIntoTheNextBalance)
{
    auto* f = open();
    EXPECT_EQ(f->edHQCName->text(), company.cname);
    EXPECT_FALSE(f->sbPrint->isEnabled());
    EXPECT_TRUE(f->meCustEin->hasFocus());

    // Enter on the empty registration number opens the customer picker.
    chooseCustomer();
    press(Qt::Key_Return);
    EXPECT_EQ(f->edCustCName->text(), QStringLiteral("가나문구"));
    EXPECT_TRUE(f->dpTransDate->hasFocus());
    f->dpTransDate->setMaskedText(QStringLiteral("2024-03-05"));
    press(Qt::Key_Tab);
    EXPECT_TRUE(f->stList->hasFocus());

    // A taxable line, a VAT-included line and a tax-free line.
    typeLine(f, 1, "P1", "1,230", "F", "3");
    endLine(f, 1);
    // A VAT-included price: the total typed below it is split.
    typeLine(f, 2, "P2", "11,000", "F", "1");
    // The total cell is opened as the user does, by a click on it.
    QTest::mouseClick(f->stList->viewport(), Qt::LeftButton, {},
                      f->stList->visualRect(f->stList->model()->index(1, SaleCol::Total)).center());
    messages.clear();
    typeEnter("11000");
    EXPECT_EQ(f->stList->cell(SaleCol::Vat, 2), QString("T"));
    EXPECT_EQ(f->stList->cell(SaleCol::Supply, 2), QString("10,000"));
    endLine(f, 2);
    typeLine(f, 3, "P3", "777", "T", "2");
    endLine(f, 3);
    EXPECT_EQ(codes, (QStringList{"TRSA", "TRSA1", "TRSA2", "TRSA3"}));

    // Round-off to the hundred, and money collected the same day.
    QTest::mouseClick(f->chRound, Qt::LeftButton);
    f->coRound->setCurrentText("100");
    emit f->coRound->textActivated("100");
    f->dpCollectDate->setMaskedText(QStringLiteral("2024-03-05"));
    f->edCash->setFocus();
    typeEnter("5000");
    messages.clear();

    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    const QString key = f->edPK->text();
    ASSERT_FALSE(key.isEmpty());
    EXPECT_TRUE(f->sbPrint->isEnabled());
    EXPECT_TRUE(f->sbSavePdf->isEnabled());

    // The rows read back equal what the screen shows, to the won.
    const auto shown = [](QLineEdit* e) { return Money::fromAmountText(e->text()); };
    EXPECT_EQ(money("select ts_supply as n from TransSale1 where ts_pk = :k", key), shown(f->edSupply));
    EXPECT_EQ(money("select ts_tax as n from TransSale1 where ts_pk = :k", key), shown(f->edTax));
    EXPECT_EQ(money("select ts_total as n from TransSale1 where ts_pk = :k", key), shown(f->edTotal));
    EXPECT_EQ(money("select ts_roundoff as n from TransSale1 where ts_pk = :k", key), shown(f->edRound));
    EXPECT_EQ(money("select ts_total as n from CollectBook where cb_pk = :k and cb_origin = 'TRS'", key),
              shown(f->edTotal));
    EXPECT_EQ(money("select cb_total as n from CollectBook where ts_pk = :k and cb_origin = 'CBC'", key), won(5000));
    EXPECT_FALSE(shown(f->edRound).isZero());
    for (int r = 1; r <= 3; ++r) {
        const QString ord = scalar("select ts_ord as n from TransSale2 where ts_pk = :k and pd_pk = :p",
                                   {{"k", key}, {"p", f->stList->cell(SaleCol::Pk, r)}});
        ASSERT_FALSE(ord.isEmpty()) << r;
        for (auto [col, column] : {std::pair{int(SaleCol::Supply), "pd_supply"}, {int(SaleCol::Tax), "pd_tax"},
                                   {int(SaleCol::Total), "pd_sum"}}) {
            const QString sql = QString("select %1 as n from TransSale2 where ts_pk = :k and ts_ord = :o").arg(column);
            EXPECT_EQ(Money::fromAmountText(scalar(sql, {{"k", key}, {"o", ord}})),
                      Money::fromAmountText(f->stList->cell(col, r)))
                << r << column;
        }
        EXPECT_EQ(scalar("select count(*) as n from StockBook where sb_pk = :k and pd_pk = :p",
                         {{"k", key}, {"p", f->stList->cell(SaleCol::Pk, r)}}),
                  QString("1"));
    }
    EXPECT_EQ(scalar("select pd_tax as n from TransSale2 where ts_pk = :k and pd_pk = 'P3'", {{"k", key}}).toDouble(), 0);
    EXPECT_EQ(scalar("select log_event as n from UserLog where log_eventobj = :k", {{"k", key}}), QStringLiteral("입력"));
    const Money owed = shown(f->edTotal) - won(5000);

    // The next statement for the same customer starts from that balance.
    QTest::mouseClick(f->sbAdd, Qt::LeftButton);
    EXPECT_TRUE(f->edPK->text().isEmpty());
    EXPECT_TRUE(f->edCustCName->text().isEmpty());
    EXPECT_FALSE(f->sbPrint->isEnabled());
    chooseCustomer();
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    EXPECT_EQ(Money::fromAmountText(f->edReceivable->text()), owed);
}

TEST_F(TransSaleAddTest, ASecondSaveRewritesTheStatementUnlessAnotherPcChangedIt)
{
    auto* f = open();
    chooseCustomer();
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    typeLine(f, 1, "P1", "1,000", "F", "2");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    const QString key = f->edPK->text();
    f->stList->focusCell(SaleCol::Qty, 1);
    typeEnter("4");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(f->edPK->text(), key);
    EXPECT_EQ(scalar("select count(*) as n from TransSale1"), QString("1"));
    EXPECT_EQ(money("select ts_supply as n from TransSale1 where ts_pk = :k", key), won(4000));
    EXPECT_EQ(scalar("select list(log_event, ',') as n from UserLog where log_eventobj = :k", {{"k", key}}),
              QStringLiteral("입력,수정"));

    // Once another PC has changed it, this screen's copy is stale: refused, nothing overwritten.
    exec("update TransSale1 set ts_memo = '다른 PC' where ts_pk = :k", {{"k", key}});
    f->stList->focusCell(SaleCol::Qty, 1);
    typeEnter("6");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{SaleStatementStore::changedMessage()});
    EXPECT_EQ(scalar("select ts_memo as n from TransSale1 where ts_pk = :k", {{"k", key}}), QStringLiteral("다른 PC"));
    EXPECT_EQ(money("select ts_supply as n from TransSale1 where ts_pk = :k", key), won(4000));
}

// A value no column can hold is refused before anything is written; a failure
// inside the engine is told with its reason. Either way the screen keeps what
// was typed and nothing is stored.
TEST_F(TransSaleAddTest, AFailedSaveKeepsTheScreenShowsTheReasonAndStoresNothing)
{
    struct Case {
        const char* what;
        const char* trigger;
        QString code;
        QString lead;
    };
    const Case cases[] = {
        {"too long for its column", nullptr, QString(40, QChar('X')),
         QStringLiteral("'상품코드'는 30자까지 입력할 수 있습니다.")},
        {"refused by the engine",
         "recreate trigger t_fail for TransSale2 before insert as begin new.ts_ord = 1 / 0; end",
         QStringLiteral("P1"), QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.trigger)
            exec(QString::fromUtf8(c.trigger));
        auto* f = open();
        chooseCustomer();
        QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
        typeLine(f, 1, "P1", "1,000", "F", "2");
        f->stList->setCell(SaleCol::Code, 1, c.code);
        const QList<QStringList> lines = f->stList->lines();
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts.front().startsWith(c.lead)) << messages.texts.front().toStdString();
        if (c.trigger) {
            EXPECT_GT(messages.texts.front().size(), c.lead.size() + 5);   // the database's reason follows
        }
        EXPECT_EQ(f->stList->lines(), lines);
        EXPECT_EQ(f->edCustCName->text(), QStringLiteral("가나문구"));
        EXPECT_TRUE(f->edPK->text().isEmpty());
        EXPECT_FALSE(f->sbPrint->isEnabled());
        for (const char* table : {"TransSale1", "TransSale2", "CollectBook", "StockBook", "CPO_Log", "UserLog"})
            EXPECT_EQ(scalar(QString("select count(*) as n from %1").arg(table)), QString("0")) << table;
        f->closeDiscarding();
        flushDeletes();
    }
}

TEST_F(TransSaleAddTest, RefusalsStopAtTheirFieldAndWriteNothing)
{
    auto* f = open();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("거래처를 선택하십시오.")});
    EXPECT_TRUE(f->sbCallCust->hasFocus());
    EXPECT_EQ(scalar("select count(*) as n from UserLog"), QString("0"));
    // Opening again brings the same window.
    EXPECT_EQ(ScreenRegistry::open(QStringLiteral("frmTransSaleAdd")), f);
}

// The total cell reached with the keyboard alone: Enter runs from the quantity to
// the remark, the left arrow steps back onto the total.
TEST_F(TransSaleAddTest, AVatIncludedTotalTypedIntoALineSplitsIt)
{
    auto* f = open();
    chooseCustomer();
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    typeLine(f, 1, "P2", "11,000", "F", "1");
    for (int col : {SaleCol::Unit, SaleCol::Price, SaleCol::Supply, SaleCol::Tax}) {
        EXPECT_EQ(f->stList->currentColumn(), col);
        press(Qt::Key_Return);
    }
    EXPECT_EQ(f->stList->currentColumn(), int(SaleCol::Remark));
    press(Qt::Key_Left);
    EXPECT_EQ(f->stList->currentColumn(), int(SaleCol::Total));
    typeEnter("10000");
    EXPECT_EQ(f->stList->cell(SaleCol::Vat, 1), QString("T"));
    EXPECT_EQ(f->stList->cell(SaleCol::Supply, 1), QString("9,091"));
    EXPECT_EQ(f->stList->cell(SaleCol::Tax, 1), QString("909"));
    EXPECT_EQ(f->stList->cell(SaleCol::Total, 1), QString("10,000"));
    EXPECT_EQ(f->edTotal->text(), QString("10,000"));
    EXPECT_EQ(f->stList->currentColumn(), int(SaleCol::Remark));
}

// A date that cannot be is refused by Tab, Enter and a click on 저장 alike,
// naming the field as labelled; the text stays as typed, selected, and nothing
// is stored until the date is one.
TEST_F(TransSaleAddTest, AnImpossibleDateIsRefusedNamingItsFieldAndKeptAsTyped)
{
    auto* f = open();
    chooseCustomer();
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    typeLine(f, 1, "P1", "1,000", "F", "2");
    endLine(f, 1);
    enum class Leave { Tab, Enter, Save };
    const struct {
        const char* typed;
        const char* shown;
        Leave leave;
    } cases[] = {{"20260230", "2026-02-30", Leave::Tab},
                 {"20261345", "2026-13-45", Leave::Enter},
                 {"20241340", "2024-13-40", Leave::Save},
                 {"00000000", "0000-00-00", Leave::Save}};
    for (const auto& c : cases) {
        f->dpTransDate->setMaskedText(QStringLiteral("    -  -  "));
        f->dpTransDate->setFocus();
        messages.clear();
        typeInto(f->dpTransDate, QString::fromLatin1(c.typed));
        switch (c.leave) {
        case Leave::Tab: press(Qt::Key_Tab); break;
        case Leave::Enter: press(Qt::Key_Return); break;
        case Leave::Save: QTest::mouseClick(f->sbIns, Qt::LeftButton); break;
        }
        EXPECT_TRUE(f->dpTransDate->hasFocus()) << c.typed;
        EXPECT_EQ(f->dpTransDate->maskedText(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(f->dpTransDate->selectedText(), f->dpTransDate->text()) << c.typed;
        EXPECT_EQ(messages.texts, QStringList{MaskEdit::refusalMessage("작성일자", QString::fromLatin1(c.shown))})
            << c.typed;
        EXPECT_EQ(scalar("select count(*) as n from TransSale1"), "0") << c.typed;
    }
    // A real day passes without a word and is the one stored.
    f->dpTransDate->setMaskedText(QStringLiteral("    -  -  "));
    f->dpTransDate->setFocus();
    messages.clear();
    typeInto(f->dpTransDate, QStringLiteral("20240229"));
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_FALSE(messages.texts.join("|").contains("없는 날짜")) << messages.texts.join("|").toStdString();
    EXPECT_EQ(scalar("select ts_date as n from TransSale1"), "2024-02-29");
}

// A quantity finer than the program keeps, and quantity × price beyond the
// amounts it holds, are one refusal of the line each, not a conversion error,
// and the totals no longer show the line's old figures.
TEST_F(TransSaleAddTest, ATooFineQuantityOrAProductBeyondTheAmountRangeIsRefusedOnce)
{
    auto* f = open();
    chooseCustomer();
    press(Qt::Key_Return);
    f->dpTransDate->setMaskedText(QStringLiteral("2024-03-05"));
    typeLine(f, 1, "P1", "1,000", "F", "3");
    EXPECT_EQ(f->edSupply->text(), QString("3,000"));
    messages.clear();
    f->stList->focusCell(SaleCol::Qty, 1);
    typeEnter("0.00001");
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("수량을 확인하십시오.")});
    EXPECT_EQ(f->stList->currentColumn(), int(SaleCol::Qty));
    for (const auto& [column, typed] : {std::pair{SaleCol::Qty, "999999999999"}, {SaleCol::Price, "99999999999"}}) {
        messages.clear();
        f->stList->focusCell(column, 1);
        typeEnter(typed);
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("공급가액을 확인하십시오.")}) << typed;
        EXPECT_NE(f->edSupply->text(), QString("3,000")) << typed;
    }
}

// Customer A has a department and 김일; customer B has no department and 이이;
// customer C has neither. Each pick shows that customer's employee, and the
// statement stores one employee's key, name and phone, in the money book too.
TEST_F(TransSaleAddTest, PickingAnotherCustomerTakesItsEmployeeEvenWithoutADepartment)
{
    exec("insert into emp_org (emo_pk, emo_level, emo_cat1_id, emo_cat1_name) values ('D1', '1', 'D1', '영업부')");
    exec("insert into emp (emp_pk, emp_name, emp_pn, emp_mail) values ('E1', '김일', '010-1111-1111', 'a@x.kr')");
    exec("insert into emp (emp_pk, emp_name, emp_pn, emp_mail) values ('E2', '이이', '010-2222-2222', '')");
    auto* f = open();
    const auto pick = [&](const QString& key, const QString& dept, const QString& emp) {
        nextChoice([=](CallerCodeDialog* d) {
            CustomerChoice c;
            c.key = key;
            c.name = QStringLiteral("거래처 ") + key;
            c.deptKey = dept;
            c.empKey = emp;
            return d->deliverCustomer(c);
        });
        QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    };
    pick("A", "D1", "E1");
    EXPECT_EQ(f->tcEmpOrg->currentText(), QStringLiteral("영업부"));
    EXPECT_EQ(f->coEmpList->currentText(), QStringLiteral("김일"));
    pick("B", "", "E2");
    EXPECT_EQ(f->tcEmpOrg->currentText(), QString());
    EXPECT_EQ(f->coEmpList->currentText(), QStringLiteral("이이"));
    EXPECT_EQ(f->edEmpPn->text(), QStringLiteral("010-2222-2222"));
    EXPECT_EQ(f->edEmpMail->text(), QString());
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    const QString key = f->edPK->text();
    ASSERT_FALSE(key.isEmpty()) << messages.texts.join('|').toStdString();
    EXPECT_EQ(scalar("select emp_pk || '/' || emp_name || '/' || emp_pn as n from TransSale1 where ts_pk = :k",
                     {{"k", key}}),
              QStringLiteral("E2/이이/010-2222-2222"));
    EXPECT_EQ(scalar("select emp_pk || '/' || emp_name as n from CollectBook where cb_pk = :k", {{"k", key}}),
              QStringLiteral("E2/이이"));

    pick("C", "", "");
    EXPECT_EQ(f->coEmpList->currentText(), QString());
    EXPECT_EQ(f->edEmpPn->text(), QString());
    EXPECT_EQ(f->edEmpPK->text(), QString());
}

// The money boxes start empty and stay so while the totals are worked out; a
// box that holds 0 takes what is typed in its place, wherever the caret fell.
TEST_F(TransSaleAddTest, MoneyBoxesStartEmptyAndAZeroIsTypedOver)
{
    auto* f = open();
    const QList<QLineEdit*> typed{f->edCash, f->edCard, f->edDraft, f->edDiscount};
    for (QLineEdit* e : typed)
        EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
    EXPECT_EQ(f->edSum->toolTip(), QStringLiteral("총합계=(전잔금)+(합계금액)"));
    chooseCustomer();
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    typeLine(f, 1, "P1", "10,000", "F", "1");
    endLine(f, 1);
    for (QLineEdit* e : typed)
        EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();

    // Tab in the collection date goes to the cash.
    f->dpCollectDate->setMaskedText(f->dpTransDate->maskedText());
    f->dpCollectDate->setFocus();
    press(Qt::Key_Tab);
    EXPECT_TRUE(f->edCash->hasFocus());
    for (QLineEdit* e : typed) {
        e->setFocus();
        typeEnter("0");
        e->setFocus();
        ASSERT_EQ(e->text(), QString("0")) << e->objectName().toStdString();
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(3, e->height() / 2));
        EXPECT_EQ(e->cursorPosition(), 0);
        type("1000");
        EXPECT_EQ(e->text(), QString("1,000")) << e->objectName().toStdString();
    }
    f->edMemo->setFocus();   // leaving the discount sums again
    EXPECT_EQ(f->edTotal->text(), QString("10,000"));   // 11,000 less the discount
    EXPECT_EQ(f->edCTotal->text(), QString("3,000"));

    // A new statement empties them again.
    QTest::mouseClick(f->sbAdd, Qt::LeftButton);
    for (QLineEdit* e : typed)
        EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
}

// A supply of 15 characters is refused on Enter and again by the save, which
// would otherwise recompute and store it; the remark takes no more than its
// column holds.
TEST_F(TransSaleAddTest, ALineRefusedOnEnterIsRefusedAtSaveAndTheRemarkKeepsToItsColumn)
{
    auto* f = open();
    chooseCustomer();
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    typeLine(f, 1, "P1", "1,000", "F", "1");
    endLine(f, 1);
    typeLine(f, 2, "P2", "100,000,000", "F", "999");
    f->stList->focusCell(SaleCol::Remark, 2);
    type(QString(120, QChar('x')));
    press(Qt::Key_Return);
    EXPECT_EQ(f->stList->cell(SaleCol::Remark, 2), QString(100, QChar('x')));

    f->stList->focusCell(SaleCol::Qty, 2);
    messages.clear();
    typeEnter("1000");   // 100,000,000,000
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("공급가액을 확인하십시오.")});
    EXPECT_EQ(f->stList->cell(SaleCol::Supply, 2), QString());

    f->edMemo->setFocus();
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("공급가액을 확인하십시오.")});
    EXPECT_TRUE(f->stList->hasFocus());
    EXPECT_EQ(f->stList->currentLine(), 2);
    EXPECT_EQ(f->stList->currentColumn(), int(SaleCol::Price));
    EXPECT_EQ(scalar("select count(*) as n from TransSale1"), QString("0"));

    // Brought back into range, the line is stored with its remark.
    f->stList->focusCell(SaleCol::Qty, 2);
    typeEnter("2");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(scalar("select ts_etc as n from TransSale2 where pd_pk = 'P2'"), QString(100, QChar('x')));
}

// 입력 on the list while the entry screen holds the statement it saved starts
// a new one: what is typed then is a second statement, the first stays as
// saved. Input typed since the save is asked about first.
TEST_F(TransSaleAddTest, InputWhileTheSavedStatementIsOpenStartsANewOne)
{
    auto* f = open();
    chooseCustomer();
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    typeLine(f, 1, "P1", "1,500", "F", "1");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    const QString first = f->edPK->text();
    ASSERT_FALSE(first.isEmpty()) << messages.texts.join('|').toStdString();

    ASSERT_EQ(ScreenRegistry::open(QStringLiteral("frmTransSaleAdd")), f);
    EXPECT_TRUE(f->edPK->text().isEmpty());
    EXPECT_TRUE(f->edCustCName->text().isEmpty());
    EXPECT_TRUE(f->stList->cell(SaleCol::Pk, 1).isEmpty());
    EXPECT_FALSE(f->sbPrint->isEnabled());
    EXPECT_FALSE(f->hasUnsavedInput());
    chooseCustomer();
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    typeLine(f, 1, "P1", "1,500", "F", "2");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    const QString second = f->edPK->text();
    EXPECT_NE(second, first);
    EXPECT_EQ(money("select ts_supply as n from TransSale1 where ts_pk = :k", first), won(1500));
    EXPECT_EQ(money("select ts_supply as n from TransSale1 where ts_pk = :k", second), won(3000));

    // Typed after the save: kept when the user says no, a new statement when yes.
    f->stList->focusCell(SaleCol::Qty, 1);
    typeEnter("5");
    for (auto [answer, kept] : {std::pair{Msg::ResultNo, true}, std::pair{Msg::ResultYes, false}}) {
        messages.clear();
        messages.answer(answer);
        ScreenRegistry::open(QStringLiteral("frmTransSaleAdd"));
        EXPECT_EQ(messages.texts, QStringList{InputGuard::question()});
        EXPECT_EQ(f->edPK->text(), kept ? second : QString());
    }
    EXPECT_EQ(money("select ts_supply as n from TransSale1 where ts_pk = :k", second), won(3000));
}

// A customer that names a department lists its members, its own chosen; the
// department shown, chosen again in the tree, lists them too.
TEST_F(TransSaleAddTest, TheCustomersDepartmentListsItsMembersAndChoosingItAgainDoesToo)
{
    exec("insert into emp_org (emo_pk, emo_level, emo_cat1_id, emo_cat1_name) values ('D1', '1', 'D1', '영업팀')");
    for (auto [emp, name] : {std::pair{"E1", "김일"}, std::pair{"E2", "이이"}}) {
        exec("insert into emp (emp_pk, emp_name, emp_pn) values (:e, :n, '010-1111-1111')", {{"e", emp}, {"n", name}});
        exec("insert into emp_log (emp_pk, emp_pdate, emo_pk) values (:e, '2024-01-01', 'D1')", {{"e", emp}});
    }
    auto* f = open();
    const auto pick = [&](const QString& emp) {
        nextChoice([=](CallerCodeDialog* d) {
            CustomerChoice c;
            c.key = "C1";
            c.name = "가나문구";
            c.deptKey = "D1";
            c.empKey = emp;
            return d->deliverCustomer(c);
        });
        QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    };
    pick("E2");
    EXPECT_EQ(f->tcEmpOrg->currentText(), QStringLiteral("영업팀"));
    ASSERT_EQ(f->coEmpList->count(), 2);
    EXPECT_EQ(f->coEmpList->currentText(), QStringLiteral("이이"));
    pick("");
    EXPECT_EQ(f->coEmpList->count(), 2);
    EXPECT_EQ(f->coEmpList->currentIndex(), -1);

    // The list emptied, then the department the tree shows clicked again.
    f->coEmpList->clear();
    ASSERT_TRUE(f->tcEmpOrg->selectedItem());
    f->tcEmpOrg->showPopup();
    QTreeWidget* tree = f->tcEmpOrg->tree();
    const QPoint at = tree->visualItemRect(f->tcEmpOrg->selectedItem()).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(f->coEmpList->count(), 2);
    // Enter on it in the drop-down: the same.
    f->coEmpList->clear();
    f->tcEmpOrg->showPopup();
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(f->coEmpList->count(), 2);
    f->coEmpList->setCurrentIndex(0);
    emit f->coEmpList->activated(0);
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(scalar("select emo_pk || '/' || emp_pk as n from TransSale1 where ts_pk = :k", {{"k", f->edPK->text()}}),
              QStringLiteral("D1/E1"));
}

// A customer whose sales and collections each pass the money type: a balance
// that fits is shown and stored as it is; one that does not is shown empty,
// said once, and the statement is not stored with a 전잔금 it does not have.
TEST_F(TransSaleAddTest, ThePreviousBalanceIsReadWhereItFitsAndASaveWithoutItIsRefused)
{
    struct Case {
        const char *key, *name;
        bool receipts;
        QString receivable, sum;
        QStringList shownMessages, saveMessages;
    };
    const Case cases[] = {
        {"C1", "가나문구", true, "1,000", "2,000", {}, {}},
        {"C2", "마바상사", false, "", "", {TradeStatementStore::unreadBalanceMessage()},
         {TradeStatementStore::unreadBalanceRefusal()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LargeBalance::plant(dm->main(), CollectBook::Balance::Receivable,
                            {c.key, QString::fromUtf8(c.name), {}, {}, {}, {}}, 2025, c.receipts,
                            c.receipts ? 0 : 1);
        auto* f = open();
        chooseCustomer(c.key, QString::fromUtf8(c.name));
        press(Qt::Key_Return);
        f->dpTransDate->setMaskedText(QStringLiteral("2025-03-05"));
        press(Qt::Key_Tab);
        typeLine(f, 1, "P1", "1,000", "T", "1");
        endLine(f, 1);
        EXPECT_EQ(messages.texts, c.shownMessages) << messages.texts.join("|").toStdString();
        EXPECT_EQ(f->edTotal->text(), "1,000");
        EXPECT_EQ(f->edReceivable->text(), c.receivable);
        EXPECT_EQ(f->edSum->text(), c.sum);
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        EXPECT_EQ(messages.texts, c.saveMessages) << messages.texts.join("|").toStdString();
        const QString stored = scalar("select cast(ts_receivable as integer) || '/' || cast(ts_sum as integer) as n"
                                      " from TransSale1 where cust_pk = :c", {{"c", c.key}});
        EXPECT_EQ(stored, c.receipts ? "1000/2000" : "");
        f->closeDiscarding();
        flushDeletes();
    }
}

// A previous balance that fits the money type but not a stored amount: the
// save is refused naming the box the statement shows it in, 전잔금.
TEST_F(TransSaleAddTest, ABalanceTooLargeToStoreIsRefusedNamingItsBox)
{
    {
        Transaction tx(dm->main());
        for (int i = 0; i < 2; ++i) {
            CollectBook::StatementAmounts a;
            a.total = a.supply = LargeBalance::largest();
            CollectBook::insert(tx, CollectBook::saleRow(QStringLiteral("2025011000000900%1").arg(i), "2025-01-10",
                                                         {"C2", "마바상사", {}, {}, {}, {}}, a));
        }
        tx.commit();
    }
    TotalsFolder::foldNoted();
    auto* f = open();
    chooseCustomer("C2", "마바상사");
    press(Qt::Key_Return);
    f->dpTransDate->setMaskedText(QStringLiteral("2025-03-05"));
    press(Qt::Key_Tab);
    typeLine(f, 1, "P1", "1,000", "T", "1");
    endLine(f, 1);
    EXPECT_EQ(f->edReceivable->text(), "199,999,999,999,999.9998");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith(MoneyRange::refusal(QStringLiteral("전잔금")).left(20)))
        << messages.texts[0].toStdString();
    EXPECT_FALSE(messages.texts[0].contains(QStringLiteral("외상미수금"))) << messages.texts[0].toStdString();
    EXPECT_EQ(scalar("select count(*) as n from TransSale1 where cust_pk = 'C2'", {}), "0");
    f->closeDiscarding();
}

// A quantity left by Tab, by a click on another cell, or by a click on 저장
// with its cell still open calculates the line as Enter does: the statement is
// stored, not refused for a supply nobody could type.
TEST_F(TransSaleAddTest, TabAndAClickCalculateALineAsEnterDoes)
{
    auto* f = open();
    chooseCustomer();
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    enum class Leave { Tab, Cell, Save };
    const struct {
        Leave leave;
        const char* qty;
        const char* supply;
        const char* tax;
    } cases[] = {{Leave::Tab, "3", "3,000", "300"}, {Leave::Cell, "4", "4,000", "400"}, {Leave::Save, "5", "5,000", "500"}};
    int row = 0;
    for (const auto& c : cases) {
        ++row;
        chooseProduct("P1", "1,000", "F");
        f->stList->focusCell(SaleCol::Code, row);
        press(Qt::Key_Return);
        ASSERT_EQ(f->stList->currentColumn(), int(SaleCol::Qty));
        messages.clear();
        type(QString::fromLatin1(c.qty));
        switch (c.leave) {
        case Leave::Tab: press(Qt::Key_Tab); break;
        case Leave::Cell: {
            const QRect cell = f->stList->visualRect(f->stList->model()->index(row - 1, SaleCol::Remark));
            QTest::mouseClick(f->stList->viewport(), Qt::LeftButton, {}, cell.center());
            break;
        }
        case Leave::Save: QTest::mouseClick(f->sbIns, Qt::LeftButton); break;
        }
        EXPECT_EQ(f->stList->cell(SaleCol::Qty, row), QString::fromLatin1(c.qty)) << c.qty;
        EXPECT_EQ(f->stList->cell(SaleCol::Supply, row), QString::fromLatin1(c.supply)) << c.qty;
        EXPECT_EQ(f->stList->cell(SaleCol::Tax, row), QString::fromLatin1(c.tax)) << c.qty;
        if (c.leave != Leave::Save)
            endLine(f, row);
    }
    EXPECT_FALSE(messages.texts.join("|").contains("입력해 주십시오")) << messages.texts.join("|").toStdString();
    EXPECT_EQ(Money::fromAmountText(scalar("select ts_supply as n from TransSale1")), won(12000));
}

// While the kept sums owe a comparison with the rows, a statement shows and
// stores the 전잔금 its customer's rows give, whether a torn page left the kept
// monthly sum low or high; after the comparison it stays what it was.
TEST_F(TransSaleAddTest, WhileTheSumsAreOwedThePreviousBalanceIsTheRows)
{
    // The torn row is taken out again by its value: no fold may merge it meanwhile.
    TotalsFolder::hold();
    const auto released = qScopeGuard([] { TotalsFolder::release(); });
    exec("insert into CollectBook (cb_pk, cb_date, cb_origin, cb_io, cust_pk, cust_name, cb_total)"
         " values ('20240305000000001', '2024-03-05', 'CBC', '2', 'C1', '가나문구', 1000000)");
    for (const char* off : {"-5000000", "5000000"}) {
        SCOPED_TRACE(off);
        exec(QStringLiteral("insert into CollectTotal (cust_pk, cust_name, cbt_side, cbt_month, ts_total, cb_total)"
                            " values ('C1', '가나문구', 'R', '2024-03', 0, %1)").arg(QLatin1String(off)));
        TotalsFolder::distrust(dm->main());
        const Money rows = Money::fromAmountText(
            scalar("select cast(sum(coalesce(ts_total, 0)) - sum(coalesce(cb_total, 0)) as varchar(40)) as n from CollectBook"
                   " where cust_pk = 'C1' and cb_origin in ('TRS', 'CBC', 'CBI')"));
        auto* f = open();
        chooseCustomer();
        QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
        EXPECT_EQ(Money::fromAmountText(f->edReceivable->text()), rows);
        typeLine(f, 1, "P1", "1,000", "T", "1");
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        const QString key = f->edPK->text();
        ASSERT_FALSE(key.isEmpty()) << messages.texts.join("|").toStdString();
        EXPECT_EQ(money("select cast(ts_receivable as varchar(40)) as n from TransSale1 where ts_pk = :k", key), rows);
        EXPECT_EQ(money("select cast(ts_sum as varchar(40)) as n from TransSale1 where ts_pk = :k", key),
                  rows + money("select cast(ts_total as varchar(40)) as n from TransSale1 where ts_pk = :k", key));
        f->close();
        flushDeletes();
        exec(QStringLiteral("delete from CollectTotal where cust_pk = 'C1' and cb_total = %1").arg(QLatin1String(off)));
        TotalsFolder::trust(dm->main());
    }
}
