// The purchase statement screens through their widgets: a statement typed with
// the pickers and the keyboard, saved, changed, returned and viewed, with the
// rows, the product's stock and the supplier's payable after every step.
#include "Keys.h"
#include "Print.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "books/CollectBook.h"
#include "books/StockBook.h"
#include "data/DM1.h"
#include "purchase/PurchaseScreens.h"
#include "purchase/TransPurcAdd.h"
#include "purchase/TransPurcEdit.h"
#include "purchase/TransPurcReturnAdd.h"
#include "purchase/TransPurcView.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/TreeComboBox.h"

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
    TfrmTransPurcAdd* typeStatement(const QString& qty)
    {
        auto* f = Harness::openScreen<TfrmTransPurcAdd>("frmTransPurcAdd");
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        Harness::pickCustomer(QStringLiteral("가나"), QStringLiteral("회사명"));
        f->meCustEin->setFocus();
        press(Qt::Key_Return);
        EXPECT_EQ(f->edCustCName->text(), QStringLiteral("가나공업"));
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
