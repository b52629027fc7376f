// A stored sales statement made into a tax invoice and a tax-free invoice
// through the statement screens' "(세금)계산서" button and the conversion window,
// and the amount rules of the conversion on plain values.
#include "../sales/SaleFixtures.h"
#include "ScreenHarness.h"

#include "data/DM1.h"
#include "sales/SaleOpeners.h"
#include "documents/SaleStatementStore.h"
#include "sales/SalesScreens.h"
#include "documents/StatementStock.h"
#include "sales/TransSaleAdd.h"
#include "sales/TransSaleEdit.h"
#include "taxinvoice/SaveTax1.h"
#include "taxinvoice/StatementConversion.h"
#include "taxinvoice/TaxFreeSaleEdit.h"
#include "taxinvoice/TaxInvoiceScreens.h"
#include "taxinvoice/TaxSaleEdit.h"

#include <QApplication>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// These tests store a sales statement, press the statement screen's convert button and follow the
// amounts through the conversion window into the invoice tables, the link table, the user log and
// the change screens that open. The fixture registers the screens and one customer, and its
// helpers save a statement, open it and read rows back. The screens are reached through global
// form pointers, so a test runs flushDeletes before it expects a closed one to be null.
// AmountRules skips the screens and calls the calculation directly on statements built in memory.
class StatementConversionTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerSalesScreens();
        registerTaxInvoiceScreens();
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_email, cust_enable)"
             " values ('C1', 'P', '1', '가나문구', '211-22-33333', '박가나', 'office@gana.kr', 'T')");
    }
    void TearDown() override
    {
        // The list copies the pointers before the first close, and those of screens a test never
        // opened are null and skipped.
        for (QWidget* w : std::initializer_list<QWidget*>{frmSaveTax1, frmTaxSaleEdit, frmTaxFreeSaleEdit,
                                                          frmTransSaleEdit, frmTransSaleAdd})
            if (w)
                w->close();
        // Pending deletions are carried out here, so that no screen is left when the base fixture
        // tears down.
        flushDeletes();
        SignedInTest::TearDown();
    }
    // Builds and stores a statement for customer C1. It sets no key itself: callers use the pk of
    // the returned copy to open the screen and to find the invoice rows. The save is checked with
    // EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    SaleStatement saved(std::vector<SaleLine> lines, qint64 discount = 0)
    {
        SaleStatement s;
        s.date = QStringLiteral("2024-03-15");
        s.hqPk = company.pk;
        s.hqCName = company.cname;
        s.hqEin = company.ein;
        s.custPk = QStringLiteral("C1");
        s.custName = QStringLiteral("가나문구");
        s.custEin = QStringLiteral("211-22-33333");
        s.hq2Pk = QStringLiteral("W1");
        s.hq2Name = QStringLiteral("본사 창고");
        s.memo = QStringLiteral("3월분");
        s.lines = std::move(lines);
        s.discount = won(discount);
        // Lines and discount must be in place first, since the totals are worked out from them:
        // 22,000 + 5,000 - 1,000 gives the 26,000 asserted below.
        ProcPriceAll(s);
        EXPECT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome,
                  SaleStatementStore::Outcome::Saved);
        return s;
    }
    // Gives null when the opened screen is not of the expected type, so callers assert before
    // using it.
    TfrmTransSaleEdit* shown(const SaleStatement& s)
    {
        auto* edit = qobject_cast<TfrmTransSaleEdit*>(openTransSaleEdit(s.pk));
        QApplication::processEvents();
        return edit;
    }
    // Reads rows by ts_pk, each as one string with its columns joined by "|". Trans2Tax is looked
    // up by trs_pk and therefore goes to Harness::bookRows directly.
    QStringList rows(const QString& table, const QString& key, const QStringList& cols)
    {
        return Harness::bookRows(dm->main(), table, "ts_pk", key, cols);
    }
};

// A line with its amounts given outright, with no quantity or price. Supply and tax need not
// agree, which lets a case have a taxable line ("F") without VAT; "T" makes it tax-free. An empty
// pk makes a line without a product.
SaleLine priced(const QString& pk, qint64 supply, qint64 tax, const QString& duty = QStringLiteral("F"))
{
    SaleLine l;
    l.pdPk = pk;
    l.name = QStringLiteral("상품 ") + pk;
    l.duty = duty;
    l.supply = won(supply);
    l.tax = won(tax);
    return l;
}

}

// The statement of Done: taxable 20,000 + 2,000, tax-free 5,000, discount 1,000.
TEST_F(StatementConversionTest, AStatementBecomesATaxInvoiceAndATaxFreeInvoiceOpenedInTheirChangeScreens)
{
    const SaleStatement s =
        saved({saleLine("P1", 2, 10000), saleLine("P2", 1, 5000, "T")}, 1000);
    ASSERT_EQ(s.total, won(26000));
    TfrmTransSaleEdit* edit = shown(s);
    ASSERT_TRUE(edit);
    messages.clear();
    QTest::mouseClick(edit->sbInsTs, Qt::LeftButton);
    ASSERT_TRUE(frmSaveTax1);
    TfrmSaveTax1* w = frmSaveTax1;
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    // One taxable line, one tax-free line, and type 3 for a statement holding both.
    EXPECT_EQ(w->edCountT->text() + "|" + w->edCountF->text() + "|" + w->edType->text(), QStringLiteral("1|1|3"));
    EXPECT_TRUE(w->paDiscount->isVisibleTo(w));
    EXPECT_EQ(w->edDiscount->text(), QStringLiteral("1,000"));
    // The discount goes to the tax invoice unless the user chooses otherwise; the amounts below
    // depend on this default.
    EXPECT_TRUE(w->rbTS->isChecked());
    EXPECT_TRUE(w->sbTax->isEnabled() && w->sbTaxFree->isEnabled());

    QTest::mouseClick(w->sbTax, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    // A converted kind cannot be pressed a second time in the same window.
    EXPECT_FALSE(w->sbTax->isEnabled());
    ASSERT_TRUE(frmTaxSaleEdit);
    // The first conversion keeps the statement's key.
    EXPECT_EQ(frmTaxSaleEdit->edPK->text(), s.pk);
    // The taxable 22,000 less the discount of 1,000 is 21,000 with VAT. Divided by 1.1 that is
    // 19,090.9, rounded to a supply of 19,091, and the remaining 1,909 is the tax.
    EXPECT_EQ(frmTaxSaleEdit->edSupply->text() + "|" + frmTaxSaleEdit->edTax->text() + "|"
                  + frmTaxSaleEdit->edTotal->text(),
              QStringLiteral("19,091|1,909|21,000"));
    // The category P and the e-mail are not set in saved(); this test gives them only in the
    // customer row.
    EXPECT_EQ(rows("taxSale1", s.pk,
                   {"pd_name", "ts_date", "cast(ts_supply as integer)", "cast(ts_tax as integer)",
                    "cast(ts_total as integer)", "ts_type", "ts_line", "ts_typeCode", "ts_memo", "cust_cat1",
                    "cust_email1", "coalesce(ts_cash, '')"}),
              QStringList{"상품 P1|2024-03-15|19091|1909|21000|청구|1|0101|3월분|P|office@gana.kr|"});
    // The statement's 2 x 10,000 becomes a single line of quantity 1 priced at the discounted
    // supply, so the line agrees with the invoice total.
    EXPECT_EQ(rows("taxSale2", s.pk,
                   {"ts_ord", "pd_date", "pd_pk", "pd_name", "cast(pd_qty as integer)", "pd_price",
                    "cast(pd_supply as integer)", "cast(pd_tax as integer)"}),
              QStringList{"01|03-15|P1|상품 P1|1|19,091|19091|1909"});

    // The discount was already used on the tax invoice, so the tax-free one keeps the full 5,000.
    // Both can have the statement's key because they are stored in separate tables.
    QTest::mouseClick(w->sbTaxFree, Qt::LeftButton);
    ASSERT_TRUE(frmTaxFreeSaleEdit);
    EXPECT_EQ(frmTaxFreeSaleEdit->edTotal->text(), QStringLiteral("5,000"));
    EXPECT_EQ(rows("taxFreeSale1", s.pk, {"cast(ts_total as integer)", "cast(ts_supply as integer)", "ts_typeCode"}),
              QStringList{"5000|5000|0301"});
    // Named after its own product.
    EXPECT_EQ(rows("taxFreeSale1", s.pk, {"pd_name"}), QStringList{"상품 P2"});
    EXPECT_EQ(rows("taxFreeSale2", s.pk, {"pd_pk", "pd_name", "pd_price"}), QStringList{"P2|상품 P2|5,000"});
    // One link row for each invoice, tt_type 1 for taxed and 2 for tax-free. Both carry the
    // statement's first product name, even the tax-free one whose own name is 상품 P2, and the trs
    // amounts are the converted ones, not the statement's 20,000.
    EXPECT_EQ(Harness::bookRows(dm->main(), "Trans2Tax", "trs_pk", s.pk,
                                {"tt_type", "trs_date", "trs_pdname", "trs_line", "trs_line_t",
                                 "cast(trs_supply as integer)", "cast(trs_tax as integer)", "tas_pk", "tas_date",
                                 "cast(tas_supply as integer)", "cast(tas_tax as integer)"}),
              (QStringList{"1|2024-03-15|상품 P1|1|1|19091|1909|" + s.pk + "|2024-03-15|19091|1909",
                           "2|2024-03-15|상품 P1|1|1|5000|0|" + s.pk + "|2024-03-15|5000|0"}));
    EXPECT_EQ(scalar("select count(*) as n from UserLog where log_form = 'TransSaleEdit' and log_eventobj = :k"
                     " and log_event in ('세금계산서 저장', '계산서 저장')",
                     {{"k", s.pk}}),
              "2");

    // Again: asked first; No leaves everything, Yes converts under a time key.
    messages.clear();
    // The answer is queued before the click because the question is asked and answered while the
    // click is handled.
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(edit->sbInsTs, Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("이미 (세금)계산서로 변환했던 거래명세서입니다."));
    // The test never closed the first conversion window, so this also checks that it has gone.
    flushDeletes();
    EXPECT_FALSE(frmSaveTax1);
    messages.clear();
    messages.answer(Msg::ResultYes);
    QTest::mouseClick(edit->sbInsTs, Qt::LeftButton);
    ASSERT_TRUE(frmSaveTax1);
    QTest::mouseClick(frmSaveTax1->sbTax, Qt::LeftButton);
    EXPECT_EQ(scalar("select count(*) as n from taxSale1"), "2");
    ASSERT_TRUE(frmTaxSaleEdit);
    // The statement's key is already taken in taxSale1, so the second invoice needs another one.
    EXPECT_NE(frmTaxSaleEdit->edPK->text(), s.pk);
    EXPECT_EQ(frmTaxSaleEdit->edPK->text().size(), 17);

    // The conversion window goes with the statement screen that opened it; Escape closes it too.
    messages.answer(Msg::ResultYes);
    QTest::mouseClick(edit->sbInsTs, Qt::LeftButton);
    ASSERT_TRUE(frmSaveTax1);
    QTest::keyClick(frmSaveTax1->sbTax, Qt::Key_Escape);
    flushDeletes();
    EXPECT_FALSE(frmSaveTax1);
    QTest::mouseClick(edit->sbInsTs, Qt::LeftButton);
    ASSERT_TRUE(frmSaveTax1);
    edit->closeDiscarding();
    flushDeletes();
    EXPECT_FALSE(frmSaveTax1);
}

TEST_F(StatementConversionTest, OnlyAStoredStatementWithoutUnsavedChangesIsConverted)
{
    auto* add = Harness::openScreen<TfrmTransSaleAdd>("frmTransSaleAdd");
    ASSERT_TRUE(add);
    messages.clear();
    QTest::mouseClick(add->sbInsTs, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"거래명세서를 저장한 후에 세금계산서로 저장할 수 있습니다."});
    EXPECT_FALSE(frmSaveTax1);

    const SaleStatement s = saved({saleLine("P1", 1, 10000)});
    TfrmTransSaleEdit* edit = shown(s);
    ASSERT_TRUE(edit);
    edit->edMemo->setFocus();
    // Typed with key events, as a user would, so the screen counts the memo as an unsaved change.
    QTest::keyClicks(edit->edMemo, "x");
    messages.clear();
    QTest::mouseClick(edit->sbInsTs, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"변경된 내용을 저장한 후에 세금계산서로 저장할 수 있습니다."});
    EXPECT_FALSE(frmSaveTax1);
    // Neither refusal may leave an invoice behind.
    EXPECT_EQ(scalar("select count(*) as n from taxSale1"), "0");
}

// The amounts on plain statements: T is the statement total when every product
// line is of the invoice's kind, else the kind's lines (less discount and
// round-off where chosen).
TEST_F(StatementConversionTest, AmountRules)
{
    using SC = StatementConversion::DiscountTo;
    // Total, tax and discount are given by hand and not derived from the lines, so each case fixes
    // exactly what the calculation is handed.
    struct Case {
        const char* name;
        std::vector<SaleLine> lines;
        qint64 total, tax, discount;
        InvoiceKind kind;
        SC to;
        const char* expected;   // supply|tax|total|lines|line name, or the refusal
    };
    // With VAT on the statement the total is split: 10,001 / 1.1 gives 9,092 and leaves 909.
    // Without it the tax is added on top: 10,000 becomes 11,000, while the 0.5 on 5 won rounds to
    // 0. On the tax-free side, 5,000 less 1,000 leaves 4,000. In the negative case the taxable
    // part is -10,000 - 1,000 = -11,000, although the statement total is -6,000. A kind left with
    // nothing to invoice is refused.
    const Case cases[] = {
        {"VAT included", {priced("P1", 10000, 1000)}, 11000, 1000, 0, InvoiceKind::Taxed, SC::TaxInvoice,
         "10000|1000|11000|1|상품 P1"},
        {"odd total", {priced("P1", 9092, 909)}, 10001, 909, 0, InvoiceKind::Taxed, SC::TaxInvoice,
         "9092|909|10001|1|상품 P1"},
        {"no VAT on the statement", {priced("P1", 10000, 0)}, 10000, 0, 0, InvoiceKind::Taxed, SC::TaxInvoice,
         "10000|1000|11000|1|상품 P1"},
        {"5 won: the half goes to the even won", {priced("P1", 5, 0)}, 5, 0, 0, InvoiceKind::Taxed, SC::TaxInvoice,
         "5|0|5|1|상품 P1"},
        {"discount on the tax invoice",
         {priced("P1", 20000, 2000), priced("P2", 5000, 0, "T")}, 26000, 2000, 1000, InvoiceKind::Taxed,
         SC::TaxInvoice, "19091|1909|21000|1|상품 P1"},
        {"discount on the tax-free invoice",
         {priced("P1", 20000, 2000), priced("P2", 5000, 0, "T")}, 26000, 2000, 1000, InvoiceKind::TaxFree,
         SC::TaxFreeInvoice, "4000|0|4000|1|상품 P2"},
        {"three lines", {priced("P1", 1000, 100), priced("P2", 1000, 100), priced("P3", 1000, 100)}, 3300, 300, 0,
         InvoiceKind::Taxed, SC::TaxInvoice, "3000|300|3300|3|상품 P1 외 "},
        {"a line without product counts nothing",
         {priced("P1", 1000, 100), priced("", 500, 50, "T")}, 1650, 150, 0, InvoiceKind::TaxFree, SC::TaxFreeInvoice,
         "거래명세서의 합계금액이 올바르지 않습니다."},
        {"taxable lines netting negative include their tax as positive ones do",
         {priced("P1", -10000, -1000), priced("P2", 5000, 0, "T")}, -6000, -1000, 0, InvoiceKind::Taxed,
         SC::TaxInvoice, "-10000|-1000|-11000|1|상품 P1"},
        {"zero total", {priced("P1", 0, 0)}, 0, 0, 0, InvoiceKind::Taxed, SC::TaxInvoice,
         "거래명세서의 합계금액이 올바르지 않습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleStatement s;
        s.lines = c.lines;
        s.total = won(c.total);
        s.tax = won(c.tax);
        s.discount = won(c.discount);
        const auto o = StatementConversion::amounts(s, c.kind, c.to, 10);
        // Amounts or refusal become one string, so a case expecting a refusal also fails if
        // amounts come back.
        const QString got = o.amounts ? QStringList{QString::number(o.amounts->supply.won()),
                                                    QString::number(o.amounts->tax.won()),
                                                    QString::number(o.amounts->total.won()),
                                                    QString::number(o.amounts->lines), o.amounts->lineName}
                                            .join("|")
                                      : o.refusal;
        EXPECT_EQ(got, QString::fromUtf8(c.expected));
        // A refusal has no amounts to build an invoice from. The 5 won case matters here, since
        // its tax is 0.
        if (o.amounts && c.kind == InvoiceKind::Taxed) {
            // A tax of 0 on a domestic sale keeps the normal rate.
            EXPECT_EQ(StatementConversion::invoiceOf(dm->main(), s, c.kind, *o.amounts, {}).typeCode, "0101");
        }
    }
}
