// The purchase statement screens through their widgets: a statement typed with
// the pickers and the keyboard, saved, changed, returned and viewed, with the
// rows, the product's stock and the supplier's payable after every step.
#include "Keys.h"
#include "LargeBalance.h"
#include "Print.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "books/CollectBook.h"
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "purchase/PurchaseScreens.h"
#include "purchase/TransPurcAdd.h"
#include "purchase/TransPurcEdit.h"
#include "purchase/TransPurcReturnAdd.h"
#include "purchase/TransPurcView.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/TreeComboBox.h"

#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Keys;

namespace {

class TransPurcScreensTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerPurchaseScreens();
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
             " values ('S1', 'C', '2', '가나공업', '211-22-33333', '박가나', 'T')");
        exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_duty, pd_enable)"
             " values ('PD1', 'A0001', '볼펜', '개', '1,000', '700', 0, 'F', 'T')");
    }
    void TearDown() override
    {
        setModalHandler({});
        for (QWidget* w : {static_cast<QWidget*>(frmTransPurcAdd.data()), static_cast<QWidget*>(frmTransPurcEdit.data()),
                           static_cast<QWidget*>(frmTransPurcReturnAdd.data()),
                           static_cast<QWidget*>(frmTransPurcView.data())})
            if (w)
                w->close();
        flushDeletes();
        SignedInTest::TearDown();
    }
    QStringList rows(const QString& table, const QString& keyColumn, const QString& key, const QStringList& columns)
    {
        return Harness::bookRows(dm->main(), table, keyColumn, key, columns);
    }
    Money stock()
    {
        return StockBook::currentStock(dm->main(), "2099-12-31").value("PD1");
    }
    Money payable()
    {
        return CollectBook::balanceAsOf(dm->main(), CollectBook::Balance::Payable, "S1", "2099-12-31");
    }
    // A new statement as the menu opens it: the supplier from the picker, the date
    // typed, one line of product A0001 typed with its quantity.
    TfrmTransPurcAdd* typeStatement(const QString& qty, const QString& supplier = QStringLiteral("가나공업"))
    {
        auto* f = Harness::openScreen<TfrmTransPurcAdd>("frmTransPurcAdd");
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        Harness::pickCustomer(supplier.left(2), QStringLiteral("회사명"));
        f->meCustEin->setFocus();
        press(Qt::Key_Return);
        EXPECT_EQ(f->edCustCName->text(), supplier);
        f->dpTransDate->setMaskedText(QStringLiteral("2024-03-05"));
        Harness::pickProduct(QStringLiteral("A0001"), QStringLiteral("상품코드"));
        Harness::typeLine(f->stList, 1, PurcCol::Code, qty);
        return f;
    }
    QString savedKey(const char* like)
    {
        return scalar("select max(ts_pk) as n from TransPurc1 where ts_pk like :l", {{"l", like}});
    }
};

}

namespace {

// The grand total's caption goes with its hidden box.
bool showsGrandTotalCaption(QWidget* form)
{
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("총합계") && l->isVisibleTo(form))
            return true;
    return false;
}

}

TEST_F(TransPurcScreensTest, AStatementIsTypedSavedChangedReturnedAndViewed)
{
    // ---- Entry: the product's purchase price, 3 pieces.
    TfrmTransPurcAdd* f = typeStatement("3");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->stList->cell(PurcCol::Price, 1), "700");
    EXPECT_EQ(f->edTotal->text(), "2,310");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    flushDeletes();
    EXPECT_FALSE(frmTransPurcAdd) << "the entry screen closes once it stored the statement";
    const QString key = savedKey("%");
    ASSERT_EQ(key.size(), 17);
    EXPECT_EQ(rows("TransPurc2", "ts_pk", key,
                   {"ts_ord", "pd_pk", "cast(pd_qty as integer)", "pd_price", "cast(pd_supply as integer)",
                    "cast(pd_tax as integer)", "cast(pd_sum as integer)"}),
              QStringList{"001|PD1|3|700|2100|210|2310"});
    EXPECT_EQ(rows("CollectBook", "cb_pk", key, {"cb_origin", "cb_io", "cast(ts_total as integer)"}),
              QStringList{"TRP|1|2310"});
    EXPECT_EQ(stock(), won(3));
    EXPECT_EQ(payable(), won(2310));

    // ---- Change: 5 pieces.
    auto* e = Harness::openScreen<TfrmTransPurcEdit>("frmTransPurcEdit");
    ASSERT_TRUE(e);
    e->edPK->setText(key);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("매입거래 수정"));
    EXPECT_EQ(e->edCustCName->text(), QStringLiteral("가나공업"));
    EXPECT_EQ(e->edTotal->text(), "2,310");
    EXPECT_TRUE(e->chVAT->isChecked());
    EXPECT_TRUE(e->sbAdd->isVisible());
    e->stList->focusCell(PurcCol::Qty, 1);
    typeEnter("5");
    EXPECT_EQ(e->edTotal->text(), "3,850");
    messages.clear();
    QTest::mouseClick(e->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    flushDeletes();
    EXPECT_FALSE(frmTransPurcEdit);
    EXPECT_EQ(rows("TransPurc2", "ts_pk", key, {"cast(pd_qty as integer)", "cast(pd_sum as integer)"}),
              QStringList{"5|3850"});
    EXPECT_EQ(stock(), won(5));
    EXPECT_EQ(payable(), won(3850));

    // ---- Return: 2 of the 5 go back.
    e = Harness::openScreen<TfrmTransPurcEdit>("frmTransPurcEdit");
    ASSERT_TRUE(e);
    e->edPK->setText(key);
    QTest::mouseClick(e->sbAdd, Qt::LeftButton);
    TfrmTransPurcReturnAdd* r = frmTransPurcReturnAdd;
    ASSERT_TRUE(r);
    EXPECT_EQ(r->windowTitle(), QStringLiteral("매입거래 - 반품자료 입력"));
    EXPECT_FALSE(r->edSum->isVisibleTo(r));
    EXPECT_FALSE(showsGrandTotalCaption(r));
    EXPECT_EQ(r->stList->cell(PurcCol::Qty, 1), "5");
    EXPECT_EQ(r->dpTransDate->maskedText(), QDate::currentDate().toString("yyyy-MM-dd"));
    r->stList->focusCell(PurcCol::Qty, 1);
    typeEnter("2");
    messages.clear();
    QTest::mouseClick(r->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    flushDeletes();
    EXPECT_FALSE(frmTransPurcReturnAdd);
    const QString ret = savedKey("%ret");
    ASSERT_FALSE(ret.isEmpty());
    EXPECT_EQ(rows("TransPurc1", "ts_pk", ret, {"cast(ts_total as integer)", "cast(ts_receivable as integer)"}),
              QStringList{"-1540|0"});
    EXPECT_EQ(rows("TransPurc2", "ts_pk", ret, {"cast(pd_qty as integer)", "pd_price", "cast(pd_sum as integer)"}),
              QStringList{"-2|700|-1540"});
    EXPECT_TRUE(rows("CPI_Log", "ts_pk", ret, {"pd_pk"}).isEmpty());
    EXPECT_EQ(stock(), won(3));
    EXPECT_EQ(payable(), won(3850 - 1540));

    // ---- View of the return, as stored.
    auto* v = Harness::openScreen<TfrmTransPurcView>("frmTransPurcView");
    ASSERT_TRUE(v);
    v->edPK->setText(ret);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("매입거래 조회"));
    EXPECT_EQ(v->edTotal->text(), "-1,540");
    EXPECT_EQ(v->stList->cell(PurcCol::Qty, 1), "-2");
    EXPECT_EQ(v->stList->cell(PurcCol::Total, 1), "-1,540");
    EXPECT_FALSE(v->sbIns->isVisible());
    EXPECT_FALSE(showsGrandTotalCaption(v));
    // A statement deleted meanwhile leaves the view as it was, without a word.
    messages.clear();
    v->edPK->setText("20000101000000000");
    EXPECT_EQ(v->edTotal->text(), "-1,540");
    EXPECT_TRUE(messages.texts.isEmpty());
}

// The next statement for the supplier proposes the price last paid, not the
// product's own purchase price; the supplier's option "00" keeps the product's.
// A supplier with nothing in the book before the date shows a balance of "0";
// one owed the largest amount leaves no room for a line: Enter and the save say
// the total cannot be kept, never that the typing was wrong, and nothing is stored.
TEST_F(TransPurcScreensTest, ThePreviousBalanceShowsZeroAndALargestBalanceIsToldAsTooLarge)
{
    auto* f = typeStatement("1");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edReceivable->text(), QStringLiteral("0"));
    f->closeDiscarding();
    flushDeletes();

    exec("insert into CollectBook (cb_pk, cb_date, cb_origin, cb_io, cust_pk, cust_name, ts_total)"
         " values ('20240301000000001', '2024-03-01', 'TRP', 'I', 'S1', '가나공업', 922337203685477)");
    messages.clear();
    f = typeStatement("1");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edReceivable->text(), QStringLiteral("922,337,203,685,477"));
    const QString tooLarge = QStringLiteral("총합계가 처리할 수 있는 금액을 넘었습니다.\r\r전잔금과 합계금액을 확인해 주십시오.");
    EXPECT_FALSE(messages.texts.contains(QStringLiteral("변환 오류 : 문자/숫자 입력 확인"))) << messages.texts.join("|").toStdString();
    EXPECT_TRUE(messages.texts.contains(tooLarge)) << messages.texts.join("|").toStdString();
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{tooLarge});
    EXPECT_EQ(scalar("select count(*) as n from TransPurc1"), "0");
    f->closeDiscarding();
    flushDeletes();
}

// A supplier whose purchases and payments each pass the money type: a balance
// that fits is shown and stored as it is; one that does not is shown empty,
// said once, and the statement is not stored with a 전잔금 it does not have.
TEST_F(TransPurcScreensTest, ThePreviousBalanceIsReadWhereItFitsAndASaveWithoutItIsRefused)
{
    exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
         " values ('S2', 'C', '2', '마바공업', '311-22-33333', '이마바', 'T')");
    struct Case {
        const char *key, *name;
        bool payments;
        QString receivable, sum;
        QStringList shownMessages, saveMessages;
    };
    const Case cases[] = {
        {"S1", "가나공업", true, "1,000", "1,770", {}, {}},
        {"S2", "마바공업", false, "", "", {TradeStatementStore::unreadBalanceMessage()},
         {TradeStatementStore::unreadBalanceRefusal()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LargeBalance::plant(dm->main(), CollectBook::Balance::Payable, {c.key, QString::fromUtf8(c.name), {}, {}, {}, {}},
                            2024, c.payments, c.payments ? 0 : 1);
        messages.clear();
        auto* f = typeStatement("1", QString::fromUtf8(c.name));
        ASSERT_TRUE(f);
        EXPECT_EQ(messages.texts, c.shownMessages) << messages.texts.join("|").toStdString();
        EXPECT_EQ(f->edTotal->text(), "770");
        EXPECT_EQ(f->edReceivable->text(), c.receivable);
        EXPECT_EQ(f->edSum->text(), c.sum);
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        EXPECT_EQ(messages.texts, c.saveMessages) << messages.texts.join("|").toStdString();
        EXPECT_EQ(scalar("select cast(ts_receivable as integer) || '/' || cast(ts_sum as integer) as n"
                         " from TransPurc1 where cust_pk = :c", {{"c", c.key}}),
                  c.payments ? "1000/1770" : "");
        f->closeDiscarding();
        flushDeletes();
    }
}

// A discount with decimals typed and 저장 clicked straight away: the
// conversion message once, and nothing stored.
TEST_F(TransPurcScreensTest, ADecimalDiscountIsToldOnceAtTheSave)
{
    auto* f = typeStatement("1");
    ASSERT_TRUE(f);
    f->edDiscount->setFocus();
    f->edDiscount->setText(QStringLiteral("100.5"));
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"변환 오류 : 문자/숫자 입력 확인"});
    EXPECT_EQ(scalar("select count(*) as n from TransPurc1"), "0");
    f->closeDiscarding();
    flushDeletes();
}

// A unit price typed without Enter is kept as displayed, in the lines and the
// price log; one priced with Enter is kept formatted.
TEST_F(TransPurcScreensTest, AUnitPriceIsStoredAsDisplayed)
{
    for (bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "no Enter");
        auto* f = typeStatement("2");
        ASSERT_TRUE(f);
        if (enter) {
            f->stList->setCell(PurcCol::Price, 1, QStringLiteral("2500"));
            f->stList->focusCell(PurcCol::Price, 1);
            press(Qt::Key_Return);
        } else {
            f->stList->setCell(PurcCol::Price, 1, QStringLiteral("2500"));
        }
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
        flushDeletes();
        const QString key = savedKey("%");
        const QString shown = enter ? QStringLiteral("2,500") : QStringLiteral("2500");
        EXPECT_EQ(rows("TransPurc2", "ts_pk", key, {"pd_price", "cast(pd_supply as integer)"}),
                  QStringList{shown + "|5000"});
        EXPECT_EQ(rows("CPI_Log", "ts_pk", key, {"cp_price"}), QStringList{shown});
        exec("delete from CPI_Log");
    }
}

TEST_F(TransPurcScreensTest, TheNextStatementProposesTheLastPricePaid)
{
    TfrmTransPurcAdd* f = typeStatement("1");
    ASSERT_TRUE(f);
    f->stList->focusCell(PurcCol::Price, 1);
    typeEnter("650");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    flushDeletes();
    exec("update prod1 set pd_prc_in = '800' where pd_pk = 'PD1'");

    f = typeStatement("1");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->stList->cell(PurcCol::Price, 1), "650");
    f->close();
    flushDeletes();

    exec("insert into ProdPrice2 (cust_pk, pd_pk, prc_type) values ('S1', 'PD1', '00')");
    f = typeStatement("1");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->stList->cell(PurcCol::Price, 1), "800");
}

// Saving without a supplier says so and stores nothing; the typed line stays.
TEST_F(TransPurcScreensTest, ASaveWithoutSupplierIsRefused)
{
    auto* f = Harness::openScreen<TfrmTransPurcAdd>("frmTransPurcAdd");
    ASSERT_TRUE(f);
    Harness::pickProduct(QStringLiteral("A0001"), QStringLiteral("상품코드"));
    Harness::typeLine(f->stList, 1, PurcCol::Code, "2");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"거래처를 선택하십시오."});
    EXPECT_EQ(scalar("select count(*) as n from TransPurc1"), "0");
    EXPECT_EQ(f->stList->cell(PurcCol::Qty, 1), "2");
}

// A stored line of a few won has no tax; loading it keeps the VAT box ticked,
// so a plain re-save keeps the VAT of the other lines.
TEST_F(TransPurcScreensTest, ALoadedStatementKeepsItsVatThroughAPlainResave)
{
    exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_duty, pd_enable)"
         " values ('PD2', 'B0001', '클립', '개', '10', '3', 0, 'F', 'T')");
    TfrmTransPurcAdd* f = typeStatement("1");
    ASSERT_TRUE(f);
    Harness::pickProduct(QStringLiteral("B0001"), QStringLiteral("상품코드"));
    Harness::typeLine(f->stList, f->stList->appendLine(), PurcCol::Code, "1");
    EXPECT_EQ(f->stList->cell(PurcCol::Tax, 2), "0");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    flushDeletes();
    const QString key = savedKey("%");

    auto* e = Harness::openScreen<TfrmTransPurcEdit>("frmTransPurcEdit");
    ASSERT_TRUE(e);
    e->edPK->setText(key);
    EXPECT_TRUE(e->chVAT->isChecked());
    QTest::mouseClick(e->sbIns, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(rows("TransPurc1", "ts_pk", key, {"cast(ts_tax as integer)", "cast(ts_total as integer)"}),
              QStringList{"70|773"});
}

// The line remark takes what its column holds, 100 characters, and no more:
// a longer one typed is stored as its first 100.
TEST_F(TransPurcScreensTest, ALineRemarkTakesOneHundredCharacters)
{
    TfrmTransPurcAdd* f = typeStatement("1");
    ASSERT_TRUE(f);
    f->stList->focusCell(PurcCol::Remark, 1);
    const QString typed = QString(120, QChar(0xD55C));   // "한" × 120
    typeEnter(typed);
    EXPECT_EQ(f->stList->cell(PurcCol::Remark, 1), typed.left(100));
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    flushDeletes();
    EXPECT_EQ(rows("TransPurc2", "ts_pk", savedKey("%"), {"ts_etc"}), QStringList{typed.left(100)});
}

// While the kept sums owe a comparison with the rows, a statement shows and
// stores the 전잔금 its supplier's rows give, whether a torn page left the
// kept monthly sum low or high.
TEST_F(TransPurcScreensTest, WhileTheSumsAreOwedThePreviousBalanceIsTheRows)
{
    // The torn row is taken out again by its value: no fold may merge it meanwhile.
    TotalsFolder::hold();
    const auto released = qScopeGuard([] { TotalsFolder::release(); });
    exec("insert into CollectBook (cb_pk, cb_date, cb_origin, cb_io, cust_pk, cust_name, cb_total)"
         " values ('20240205000000001', '2024-02-05', 'CBP', '1', 'S1', '가나공업', 1000000)");
    for (const char* off : {"-5000000", "5000000"}) {
        SCOPED_TRACE(off);
        exec(QStringLiteral("insert into CollectTotal (cust_pk, cust_name, cbt_side, cbt_month, ts_total, cb_total)"
                            " values ('S1', '가나공업', 'P', '2024-02', 0, %1)").arg(QLatin1String(off)));
        TotalsFolder::distrust(dm->main());
        const Money rows = Money::fromAmountText(
            scalar("select cast(sum(coalesce(ts_total, 0)) - sum(coalesce(cb_total, 0)) as varchar(40)) as n from CollectBook"
                   " where cust_pk = 'S1' and cb_origin in ('TRP', 'CBP')"));
        messages.clear();
        auto* f = typeStatement("1");
        ASSERT_TRUE(f);
        EXPECT_EQ(Money::fromAmountText(f->edReceivable->text()), rows);
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
        const QString key = savedKey("%");
        EXPECT_EQ(Money::fromAmountText(scalar("select cast(ts_receivable as varchar(40)) as n from TransPurc1 where ts_pk = :k", {{"k", key}})),
                  rows);
        EXPECT_EQ(Money::fromAmountText(scalar("select cast(ts_sum as varchar(40)) as n from TransPurc1 where ts_pk = :k", {{"k", key}})),
                  rows + won(770));
        f->closeDiscarding();
        flushDeletes();
        exec(QStringLiteral("delete from CollectTotal where cust_pk = 'S1' and cb_total = %1").arg(QLatin1String(off)));
        TotalsFolder::trust(dm->main());
    }
}
