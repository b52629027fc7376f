// The invoice entry screens worked through their widgets, the real pickers and
// the keyboard, and what their save leaves in the invoice tables.
#include "Keys.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "data/DM1.h"
#include "taxinvoice/PriceCalc.h"
#include "taxinvoice/TaxFreeSaleAdd.h"
#include "taxinvoice/TaxInvoiceScreens.h"
#include "taxinvoice/TaxSaleAdd.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"

#include <QLabel>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Keys;

namespace {

const QString kFail = QStringLiteral("<none>");

class TaxSaleAddTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerTaxInvoiceScreens();
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_email, cust_enable)"
             " values ('C1', 'C', '1', '가나상사', '211-22-33333', '박가나', 'office@gana.kr', 'T')");
        exec("insert into cust_cp (cust_cp_pk, cust_pk, cust_cp_name, cust_cp_hp, cust_cp_mail, cust_cp_ord)"
             " values ('CP1', 'C1', '이담당', '010-1111-2222', 'lee@gana.kr', '01')");
        exec("insert into cust_cp (cust_cp_pk, cust_pk, cust_cp_name, cust_cp_hp, cust_cp_mail, cust_cp_ord)"
             " values ('CP2', 'C1', '최담당', '010-3333-4444', 'choi@gana.kr', '02')");
        exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_duty,"
             " pd_enable) values ('PD1', 'A0001', '볼펜', '0.5mm', '개', '1,000', '700', 0, 'F', 'T')");
        // The customer's special price 01 of the notebook is proposed instead of its sale price.
        exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_unit, pd_prc_out, pd_prc_in, pd_sprc1, pd_stock, pd_duty,"
             " pd_enable) values ('PD2', 'A0002', '공책', '권', '1,500', '900', '1,200', 0, 'F', 'T')");
        exec("insert into ProdPrice (cust_pk, pd_pk, prc_type) values ('C1', 'PD2', '01')");
    }
    void TearDown() override
    {
        setModalHandler({});
        for (QWidget* w : {static_cast<QWidget*>(frmTaxSaleAdd.data()), static_cast<QWidget*>(frmTaxFreeSaleAdd.data())})
            if (w)
                w->close();
        flushDeletes();
        SignedInTest::TearDown();
    }

    // The writing date typed, then Down: the customer picker opens, takes "가나",
    // and the lines get the focus with the first line dated.
    void writeHeader(TaxInvoiceForm* f, const QString& date)
    {
        f->dpTaxDate->setFocus();
        f->dpTaxDate->setMaskedText(date);
        Harness::pickCustomer(QStringLiteral("가나"), QStringLiteral("회사명"), &codes);
        press(Qt::Key_Down);
    }
    // Enter on the empty name of `row` opens the product picker on `code`.
    void pick(TaxInvoiceForm* f, int row, const QString& code)
    {
        Harness::pickProduct(code, QStringLiteral("상품코드"), &codes);
        f->stList->focusCell(f->cols().name, row);
        press(Qt::Key_Return);
    }
    QString cell(TaxInvoiceForm* f, int col, int row) { return f->stList->cell(col, row); }
    QString key(const QString& table)
    {
        return scalar(QStringLiteral("select max(ts_pk) as n from %1").arg(table));
    }

    QStringList codes;
};

}

TEST_F(TaxSaleAddTest, ATaxInvoiceTypedWithThePickersAndKeysIsStoredAsShown)
{
    auto* f = Harness::openScreen<TfrmTaxSaleAdd>("frmTaxSaleAdd");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->stList->model()->columnCount(), 10);
    EXPECT_EQ(f->edHQCName->text(), company.cname);
    writeHeader(f, "2024-03-10");
    EXPECT_EQ(f->edCustCName->text(), QStringLiteral("가나상사"));
    // The first contact: its mobile and e-mail replace the customer's own.
    EXPECT_EQ(f->coCustCpName->currentText(), QStringLiteral("이담당"));
    EXPECT_EQ(f->edCustCpPn->text(), QStringLiteral("010-1111-2222"));
    EXPECT_EQ(f->edCustEmail1->text(), QStringLiteral("lee@gana.kr"));
    EXPECT_EQ(f->coCustEmail2->count(), 2);
    EXPECT_EQ(f->coCustEmail2->currentIndex(), -1);
    EXPECT_TRUE(f->stList->hasFocus());
    EXPECT_EQ(cell(f, 0, 1), QStringLiteral("03-10"));

    // Line 1: picked, quantity typed, the product's price taken with Enter.
    pick(f, 1, "A0001");
    EXPECT_EQ(f->stList->currentColumn(), 3);
    typeEnter("3");
    EXPECT_EQ(cell(f, 4, 1), QStringLiteral("1,000"));
    press(Qt::Key_Return);
    EXPECT_EQ(f->stList->currentColumn(), 6);
    EXPECT_EQ(cell(f, 6, 1) + "|" + cell(f, 7, 1), QStringLiteral("3,000|300"));
    f->stList->focusCell(8, 1);
    press(Qt::Key_Return);   // the end of the line adds line 2, dated as line 1
    ASSERT_EQ(f->stList->lineCount(), 2);
    EXPECT_EQ(f->stList->currentLine(), 2);
    EXPECT_EQ(cell(f, 0, 2), QStringLiteral("03-10"));

    // Line 2: dated 3-5, the special price proposed, then split by the calculator.
    typeEnter("3-5");
    EXPECT_EQ(f->stList->currentColumn(), 1);
    pick(f, 2, "A0002");
    EXPECT_EQ(cell(f, 4, 2), QStringLiteral("1,200"));
    typeEnter("1");
    press(Qt::Key_Return);
    EXPECT_EQ(cell(f, 6, 2) + "|" + cell(f, 7, 2), QStringLiteral("1,200|120"));
    QString prefilled;
    setModalHandler([&](QDialog* d) {
        auto* c = qobject_cast<TfrmPriceCalc*>(d);
        if (!c)
            return int(QDialog::Rejected);
        prefilled = c->edSum->text();
        c->edSum->setFocus();
        c->edSum->selectAll();
        typeInto(c->edSum, "11000");
        QTest::keyClick(c->edSum, Qt::Key_Return);   // to "계산"
        QTest::mouseClick(c->sbCalc, Qt::LeftButton);
        EXPECT_EQ(c->edSupplyPrice->text() + "|" + c->edTax->text(), QStringLiteral("10,000|1,000"));
        QTest::mouseClick(c->sbOk, Qt::LeftButton);
        return c->result();
    });
    QTest::mouseClick(f->calcButton(2), Qt::LeftButton);
    EXPECT_EQ(prefilled, QStringLiteral("1,320"));
    EXPECT_EQ(cell(f, 6, 2) + "|" + cell(f, 7, 2), QStringLiteral("10,000|1,000"));
    EXPECT_EQ(f->stList->currentColumn(), 8);   // three right of the button

    // Line 3: a name typed, no quantity or price, a typed supply taxed by rounding.
    press(Qt::Key_Return);
    ASSERT_EQ(f->stList->lineCount(), 3);
    EXPECT_EQ(cell(f, 0, 3), QStringLiteral("03-05"));
    f->stList->focusCell(1, 3);
    typeEnter("수수료");
    press(Qt::Key_Return);   // size
    press(Qt::Key_Return);   // quantity: empty, nothing computed
    press(Qt::Key_Return);   // price: on to the supply
    EXPECT_EQ(f->stList->currentColumn(), 6);
    typeEnter("15");
    EXPECT_EQ(cell(f, 7, 3), QStringLiteral("2"));
    EXPECT_EQ(f->edSupply->text() + "|" + f->edTax->text() + "|" + f->edTotal->text(),
              QStringLiteral("13,015|1,302|14,317"));
    EXPECT_EQ(f->laList->text(), QStringLiteral("3 / 3"));

    // A payment split short of the total is refused at its field.
    f->edCash->setFocus();
    typeEnter("10000");
    EXPECT_TRUE(f->edCheck->hasFocus());
    f->edReceivable->setFocus();
    typeInto(f->edReceivable, "4000");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith(QStringLiteral("합계금액과 현금, 수표, 어음, 외상미수금의 합계금액이 동일하지")));
    EXPECT_TRUE(f->edCash->hasFocus());
    EXPECT_EQ(f->edCash->text(), QStringLiteral("10,000"));
    EXPECT_EQ(key("taxSale1"), QString());

    f->edReceivable->setText("4,317");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    flushDeletes();
    EXPECT_TRUE(frmTaxSaleAdd.isNull());   // a saved invoice closes its screen
    EXPECT_EQ(codes, (QStringList{"TASA", "TASA1", "TASA2"}));

    const QString k = key("taxSale1");
    ASSERT_EQ(k.size(), 17);
    EXPECT_EQ(Harness::bookRows(dm->main(), "taxSale1", "ts_pk", k,
                                {"pd_name", "ts_date", "cast(ts_supply as integer)", "cast(ts_tax as integer)",
                                 "cast(ts_total as integer)", "ts_cash", "ts_receivable", "ts_type", "ts_line",
                                 "ts_typeCode", "cust_pk", "cust_ein", "cust_name", "cust_cat1", "cust_cp_name",
                                 "cust_cp_pn", "cust_email1", "hq_cName"}),
              QStringList{"볼펜|2024-03-10|13015|1302|14317|10,000|4,317|영수|3|0101|C1|211-22-33333|가나상사|C|이담당|"
                          "010-1111-2222|lee@gana.kr|" + company.cname});
    EXPECT_EQ(Harness::bookRows(dm->main(), "taxSale2", "ts_pk", k,
                                {"ts_ord", "pd_date", "pd_pk", "pd_name", "pd_size", "cast(pd_qty as integer)",
                                 "pd_price", "cast(pd_supply as integer)", "cast(pd_tax as integer)"}),
              (QStringList{"01|03-10|PD1|볼펜|0.5mm|3|1,000|3000|300", "02|03-05|PD2|공책||1|1,200|10000|1000",
                           "03|03-05||수수료||||15|2"}));
}

TEST_F(TaxSaleAddTest, ATaxFreeInvoiceIsStoredWithoutTaxAndALineDatedOutsideTheMonthIsRefusedAtItsCell)
{
    auto* f = Harness::openScreen<TfrmTaxFreeSaleAdd>("frmTaxFreeSaleAdd");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->stList->model()->columnCount(), 8);
    EXPECT_EQ(f->edTax, nullptr);
    EXPECT_EQ(f->calcButton(1), nullptr);
    writeHeader(f, "2024-02-29");
    EXPECT_EQ(cell(f, 0, 1), QStringLiteral("02-29"));

    // Half a pen at 5 won: 2.5 goes to the even won.
    pick(f, 1, "A0001");
    typeEnter("0.5");
    typeEnter("5");
    EXPECT_EQ(f->stList->currentColumn(), 5);
    EXPECT_EQ(cell(f, 5, 1), QStringLiteral("2"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);   // memo: the end of the line
    ASSERT_EQ(f->stList->lineCount(), 2);
    typeEnter("2-30");
    typeEnter("운임");
    f->stList->focusCell(5, 2);
    typeEnter("1000");
    EXPECT_EQ(f->edSupply->text() + "|" + f->edTotal->text(), QStringLiteral("1,002|1,002"));

    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"품목란의 거래일자는 작성일자와 같거나 이전이어야 합니다."});
    EXPECT_TRUE(f->stList->hasFocus());
    EXPECT_EQ(f->stList->currentLine(), 2);
    EXPECT_EQ(f->stList->currentColumn(), 0);
    EXPECT_EQ(key("taxFreeSale1"), QString());

    // The writing day typed without its dash is refused with the form the cell takes.
    typeEnter("0229");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"품목란의 거래일자는 월-일로 입력해 주십시오. (예: 02-29)"});
    EXPECT_EQ(f->stList->currentLine(), 2);
    EXPECT_EQ(f->stList->currentColumn(), 0);
    EXPECT_EQ(key("taxFreeSale1"), QString());

    typeEnter("2-28");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_EQ(codes, (QStringList{"TFSA", "TFSA1"}));
    const QString k = key("taxFreeSale1");
    ASSERT_EQ(k.size(), 17);
    EXPECT_EQ(Harness::bookRows(dm->main(), "taxFreeSale1", "ts_pk", k,
                                {"pd_name", "ts_date", "cast(ts_supply as integer)", "cast(ts_total as integer)",
                                 "ts_line", "ts_typeCode", "coalesce(ts_cash, '')", "cust_email1"}),
              QStringList{"볼펜|2024-02-29|1002|1002|2|0301||lee@gana.kr"});
    EXPECT_EQ(Harness::bookRows(dm->main(), "taxFreeSale2", "ts_pk", k,
                                {"ts_ord", "pd_date", "pd_pk", "pd_name", "cast(pd_qty * 10 as integer)", "pd_price",
                                 "cast(pd_supply as integer)"}),
              (QStringList{"01|02-29|PD1|볼펜|5|5|2", "02|02-28||운임|||1000"}));
}

// A customer with no contact leaves the contact name empty as every other
// empty box is stored, so the change screen's save of it changes nothing.
TEST_F(TaxSaleAddTest, NoContactIsStoredAsTheChangeScreenSavesIt)
{
    exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
         " values ('C2', 'C', '1', '다라상회', '214-87-65433', '김다라', 'T')");
    auto* f = Harness::openScreen<TfrmTaxSaleAdd>("frmTaxSaleAdd");
    ASSERT_TRUE(f);
    f->dpTaxDate->setFocus();
    f->dpTaxDate->setMaskedText("2024-03-10");
    Harness::pickCustomer(QStringLiteral("다라"), QStringLiteral("회사명"), &codes);
    press(Qt::Key_Down);
    ASSERT_EQ(f->edCustCName->text(), QStringLiteral("다라상회"));
    EXPECT_EQ(f->coCustCpName->currentText(), QString());
    f->stList->focusCell(1, 1);
    typeEnter("운임");
    f->stList->focusCell(6, 1);
    typeEnter("1000");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    const QString k = key("taxSale1");
    ASSERT_EQ(k.size(), 17);
    EXPECT_EQ(Harness::bookRows(dm->main(), "taxSale1", "ts_pk", k,
                                {"coalesce('[' || cust_cp_name || ']', 'null')", "coalesce('[' || cust_cp_pn || ']', 'null')"}),
              QStringList{"[]|[]"});
}

// The zero rate: every tax becomes 0, the tax cell takes the digit 0 alone and
// keeps "0" and "00" as 0, the calculator is refused, and the normal rate cuts
// each tax from its supply again.
TEST_F(TaxSaleAddTest, TheZeroRateKeepsEveryTaxAtZero)
{
    auto* f = Harness::openScreen<TfrmTaxSaleAdd>("frmTaxSaleAdd");
    ASSERT_TRUE(f);
    f->stList->setCell(1, 1, QStringLiteral("상품"));
    f->stList->focusCell(6, 1);
    typeEnter("1235");
    EXPECT_EQ(cell(f, 7, 1), QStringLiteral("124"));   // typed: rounded to the even won

    messages.clear();
    QTest::mouseClick(f->raTax0, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"합계금액과 세액이 변경됩니다.\r\r합계금액과 세액을 확인해 주십시오."});
    EXPECT_EQ(cell(f, 7, 1), QStringLiteral("0"));
    f->stList->focusCell(7, 1);
    typeEnter("7a00");
    EXPECT_EQ(cell(f, 7, 1), QStringLiteral("0"));
    messages.clear();
    QTest::mouseClick(f->calcButton(1), Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"영세율은 계산 기능을 제공하지 않습니다."});

    QTest::mouseClick(f->raTax, Qt::LeftButton);
    EXPECT_EQ(cell(f, 7, 1), QStringLiteral("123"));   // computed: cut
    EXPECT_EQ(f->edTotal->text(), QStringLiteral("1,358"));
}

// A minus after the digits or alone is refused at its cell, as typed, and never
// reaches the conversion error.
TEST_F(TaxSaleAddTest, AMisplacedOrLoneMinusInQuantityOrPriceIsRefusedAtItsCell)
{
    auto* f = Harness::openScreen<TfrmTaxSaleAdd>("frmTaxSaleAdd");
    ASSERT_TRUE(f);
    const int qty = f->cols().qty, price = f->cols().price;
    struct Case {
        int column;
        const char* typed;
        const char* message;
    } cases[] = {
        {qty, "1-", "수량을 확인해 주십시오."},
        {qty, "-", "수량을 확인해 주십시오."},
        {price, "1-", "단가를 확인해 주십시오."},
        {price, "-", "단가를 확인해 주십시오."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.column == qty ? " in 수량" : " in 단가"));
        f->stList->setCell(f->cols().name, 1, QStringLiteral("상품"));
        f->stList->setCell(qty, 1, QStringLiteral("2"));
        f->stList->setCell(price, 1, QStringLiteral("1,000"));
        f->stList->focusCell(c.column, 1);
        messages.clear();
        typeEnter(QString::fromLatin1(c.typed));
        EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(cell(f, c.column, 1), QString::fromLatin1(c.typed));
        EXPECT_EQ(f->stList->currentColumn(), c.column);
        EXPECT_EQ(cell(f, f->cols().supply, 1), QString());
    }
}

// A quantity refused and left as typed: Enter in the price says once that it
// is no number and leaves the line unpriced; saving then asks for the line's
// amounts, as the save's own order has it, on both kinds of invoice.
TEST_F(TaxSaleAddTest, ARefusedQuantityLeftAsTypedIsToldOnceAndTheSaveAsksForTheAmounts)
{
    for (const char* form : {"frmTaxSaleAdd", "frmTaxFreeSaleAdd"}) {
        for (const char* typed : {"1-", "-"}) {
            SCOPED_TRACE(std::string(form) + " " + typed);
            auto* f = Harness::openScreen<TaxInvoiceForm>(QLatin1String(form));
            ASSERT_TRUE(f);
            writeHeader(f, QDate::currentDate().toString("yyyy-MM-dd"));
            const int qty = f->cols().qty, price = f->cols().price;
            f->stList->setCell(f->cols().name, 1, QStringLiteral("상품"));
            f->stList->focusCell(qty, 1);
            messages.clear();
            typeEnter(QString::fromLatin1(typed));
            EXPECT_EQ(messages.texts, QStringList{"수량을 확인해 주십시오."});
            f->stList->focusCell(price, 1);
            messages.clear();
            typeEnter("1000");
            EXPECT_EQ(messages.texts, QStringList{"변환 오류 : 문자/숫자 입력 확인"});
            EXPECT_EQ(cell(f, f->cols().supply, 1), QString());
            messages.clear();
            QTest::mouseClick(f->sbIns, Qt::LeftButton);
            EXPECT_EQ(messages.texts, QStringList{f->cols().tax >= 0 ? "공급가액, 세액을 입력해 주십시오."
                                                                     : "공급가액을 입력해 주십시오."});
            EXPECT_EQ(scalar(QStringLiteral("select count(*) as n from %1")
                                 .arg(f->cols().tax >= 0 ? "taxSale1" : "taxFreeSale1")),
                      "0");
            f->closeDiscarding();
            flushDeletes();
        }
    }
}

// Tab leaves the grid, also from a cell being typed (which keeps what was
// typed), for the payment split, and goes on to the purpose and "저장".
TEST_F(TaxSaleAddTest, TabLeavesTheGridForThePaymentAndTheSaveButton)
{
    auto* f = Harness::openScreen<TfrmTaxSaleAdd>("frmTaxSaleAdd");
    ASSERT_TRUE(f);
    f->stList->focusCell(f->cols().memo, 1);
    type("abc");
    ASSERT_NE(focus(), static_cast<QWidget*>(f->stList));   // the cell's editor
    press(Qt::Key_Tab);
    EXPECT_EQ(focus(), static_cast<QWidget*>(f->edCash));
    EXPECT_EQ(cell(f, f->cols().memo, 1), QStringLiteral("abc"));
    for (QWidget* next : {static_cast<QWidget*>(f->edCheck), static_cast<QWidget*>(f->edDraft),
                          static_cast<QWidget*>(f->edReceivable), static_cast<QWidget*>(f->coType),
                          static_cast<QWidget*>(f->sbIns)}) {
        press(Qt::Key_Tab);
        EXPECT_EQ(focus(), next) << next->objectName().toStdString();
    }
    // From the grid itself, and back with Shift+Tab.
    f->stList->focusCell(f->cols().name, 1);
    press(Qt::Key_Tab);
    EXPECT_EQ(focus(), static_cast<QWidget*>(f->edCash));
    f->stList->focusCell(f->cols().name, 1);
    QTest::keyClick(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), static_cast<QWidget*>(f->coCustEmail2));
}
