// The trade-document layer on its own: a small document declared on it for
// either side, a product chosen through the real product picker, and the
// shared line arithmetic.
#include "Keys.h"
#include "Print.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "documents/LineArithmetic.h"
#include "documents/TradeDocumentForm.h"
#include "master/CallerRegistry.h"
#include "master/FindProd.h"
#include "shell/SessionState.h"
#include "ui/Modal.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace Keys;

namespace {

namespace Col {
// These numbers index the grid's cells, so their order must match the entries of l.columns in
// demoLines; a column added in one place only shifts every later cell.
enum : int { Pk, Code, Name, Qty, Unit, Price, Supply, Tax, Duty };
}

LineGridLayout demoLines()
{
    LineGridLayout l;
    l.columns = {
        LineColumn::hidden(QStringLiteral("PK")),
        LineColumn::text(QStringLiteral("상품코드"), 70).picked(),
        LineColumn::text(QStringLiteral("상품명"), 130).picked(),
        LineColumn::quantity(QStringLiteral("수량"), 50).input(),
        LineColumn::text(QStringLiteral("단위"), 50),
        LineColumn::money(QStringLiteral("단가"), 80).input(),
        LineColumn::money(QStringLiteral("공급가액"), 90),
        LineColumn::money(QStringLiteral("세액"), 80),
        LineColumn::hidden(QStringLiteral("면세")),
    };
    l.keyColumn = Col::Pk;
    l.startColumn = Col::Code;
    l.afterProductColumn = Col::Qty;
    // One price column serves both sides. The side given to the form decides which of the
    // product's prices lands in it, as the cases of the first test show.
    l.product = {.key = Col::Pk, .code = Col::Code, .name = Col::Name, .unit = Col::Unit, .price = Col::Price,
                 .taxFree = Col::Duty};
    return l;
}

// A document with nothing but its side and its lines: Enter on quantity or
// price prices the line with the shared arithmetic.
class TfrmTradeDemo : public TradeDocumentForm {
public:
    // code is the caller code that the picker receives with the row number added, and formVar is
    // the screen name that code leads to. The two must belong together, such as "TRPA" with
    // "frmTransPurcAdd", or the chosen product does not reach this form.
    TfrmTradeDemo(TradeSide side, const QString& code, const QString& formVar)
        : TradeDocumentForm(DocMode::Entry, side, demoLines(), code)
    {
        setObjectName(formVar);
        addExitButton();
        // The box is given the address of m_vatOn. The member's initializer has already run when
        // the constructor body starts, so the flag is true here.
        addVatBox(QStringLiteral("부가세 계산"), &m_vatOn);
        CallerRegistry::add(formVar, this);
    }
    // The demo has no customer fields, so a chosen customer is dropped.
    void setCustomer(TargetFields, Sheet, const CustomerChoice&) override {}

protected:
    // Prices the row when Enter is pressed on quantity or price, and hands back the planned move
    // on every path, so pricing never changes where the cursor goes. With VAT on at 10 percent,
    // quantity 3 and price 1,000 write supply 3,000 and tax 300.
    EnterMove lineEnter(int row, int col, EnterMove planned) override
    {
        if (col != Col::Qty && col != Col::Price)
            return planned;
        // The quantity is read as Money too, because the shared arithmetic takes both factors in
        // that type.
        const auto amount = [&](int c) { return Money::fromAmountText(stList->cell(c, row)); };
        // The third argument is the purchase price, used for the margin only; this grid shows no
        // margin, so it is zero. "T" in the hidden duty cell makes the line tax-free even with VAT
        // on.
        const auto priced = LineArithmetic::price(amount(Col::Qty), amount(Col::Price), Money(),
                                                  stList->cell(Col::Duty, row) == QLatin1String("T"),
                                                  {m_vatOn, Session::state().vatRate});
        // When the arithmetic refuses the line, the supply and tax cells keep the text they had.
        if (priced) {
            stList->setCell(Col::Supply, row, FormatAmountText(priced->amounts.supply));
            stList->setCell(Col::Tax, row, FormatAmountText(priced->amounts.tax));
        }
        return planned;
    }

private:
    bool m_vatOn = true;
};

class TradeDocumentTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        // The two prices of each product differ, so a price taken from the wrong side shows up in
        // the test. The last argument makes the first product taxable and the second tax-free.
        addProduct("PD1", "A0001", QStringLiteral("볼펜"), "1,000", "700", "F");
        addProduct("PD2", "A0002", QStringLiteral("쌀"), "12,500", "9,000", "T");
        // This PC's setting: the product picker searches by code.
        Session::edit().sw.findProd = QStringLiteral("상품코드");
    }
    // The modal handler goes first, then the screen and the deletions still pending; the base
    // fixture is taken down last, in the reverse of SetUp.
    void TearDown() override
    {
        setModalHandler({});
        screen.reset();
        flushDeletes();
        SignedInTest::TearDown();
    }
    // The selling price comes before the purchase price. Both are plain strings, so swapping them
    // still compiles and only turns the expected prices round.
    void addProduct(const char* pk, const char* code, const QString& name, const char* out, const char* in,
                    const char* duty)
    {
        exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_duty, pd_enable)"
             " values (:pk, :code, :name, '개', :out, :in, 0, :duty, 'T')",
             {{"pk", pk}, {"code", code}, {"name", name}, {"out", out}, {"in", in}, {"duty", duty}});
    }
    // The fixture keeps ownership, so the returned pointer holds only until the next open or
    // TearDown. The new form is built and registers its name before the assignment destroys the
    // previous one.
    TfrmTradeDemo* open(TradeSide side, const QString& code, const QString& formVar)
    {
        screen = std::make_unique<TfrmTradeDemo>(side, code, formVar);
        screen->resize(900, 500);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        return screen.get();
    }
    std::unique_ptr<TfrmTradeDemo> screen;
    // Collects the caller codes the picker was opened with; it is shared by the cases of a test,
    // so each case clears it first.
    QStringList codes;
};

}

TEST_F(TradeDocumentTest, APickedProductBringsTheSidesPriceAndTheLineIsPricedFromIt)
{
    struct Case {
        TradeSide side;
        const char *callerCode, *formVar, *product, *qty;
        QString name, price, supply, tax, duty;
    };
    // The purchase cases expect 700 × 3 = 2,100 with 210 tax, and 9,000 × 2 = 18,000 without tax.
    // The sale case takes the first product again and expects its selling price, 1,000.
    const Case cases[] = {
        {TradeSide::Purchase, "TRPA", "frmTransPurcAdd", "A0001", "3", QStringLiteral("볼펜"), "700", "2,100", "210", "F"},
        {TradeSide::Purchase, "TRPA", "frmTransPurcAdd", "A0002", "2", QStringLiteral("쌀"), "9,000", "18,000", "0", "T"},
        {TradeSide::Sale, "TRSA", "frmTransSaleAdd", "A0001", "3", QStringLiteral("볼펜"), "1,000", "3,000", "300", "F"},
    };
    for (const Case& c : cases) {
        TfrmTradeDemo* f = open(c.side, c.callerCode, c.formVar);
        codes.clear();
        // This has to come before Enter is pressed, because the picker opens and is answered
        // inside that key press.
        Harness::pickProduct(c.product, {}, &codes);
        f->stList->focusCell(Col::Code, 1);
        press(Qt::Key_Return);
        // The code carries the row at its end: "TRPA" on row 1 arrives as "TRPA1".
        EXPECT_EQ(codes, QStringList{QString::fromLatin1(c.callerCode) + "1"}) << c.product;
        EXPECT_EQ(f->stList->cell(Col::Name, 1), c.name) << c.product;
        EXPECT_EQ(f->stList->cell(Col::Unit, 1), QStringLiteral("개")) << c.product;
        EXPECT_EQ(f->stList->cell(Col::Price, 1), c.price) << c.product;
        EXPECT_EQ(f->stList->cell(Col::Duty, 1), c.duty) << c.product;
        // The cursor must already stand on quantity, since typeEnter below types into the current
        // cell.
        EXPECT_EQ(f->stList->currentColumn(), int(Col::Qty)) << c.product;
        typeEnter(c.qty);
        EXPECT_EQ(f->stList->cell(Col::Supply, 1), c.supply) << c.product;
        EXPECT_EQ(f->stList->cell(Col::Tax, 1), c.tax) << c.product;
    }
}

TEST(LineArithmeticTest, PricesSplitsAndRefuses)
{
    using namespace LineArithmetic;
    const auto won = [](qint64 w) { return Money::fromWon(w); };
    const Vat on{true, 10}, off{false, 10};

    // Quantity × price, taxed unless tax-free or VAT off; the margin on the purchase price.
    const auto p = price(won(3), won(1000), won(700), false, on);
    // A refused line gives an empty result, so this must stop the test before the amounts are
    // read.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->amounts.supply, won(3000));
    EXPECT_EQ(p->amounts.tax, won(300));
    EXPECT_EQ(p->amounts.total, won(3300));
    // The margin is 3,000 less 3 × 700, which is 900, and 900 of 3,000 is 30 percent.
    EXPECT_EQ(p->margin.amount, won(900));
    EXPECT_EQ(p->margin.rate, 30);
    EXPECT_EQ(price(won(3), won(1000), Money(), true, on)->amounts.tax, Money());
    // The rate is still 10 in off, so this shows that the flag alone removes the tax.
    EXPECT_EQ(price(won(3), won(1000), Money(), false, off)->amounts.tax, Money());
    // A fractional quantity rounds the supply to the won, ties to the even won.
    EXPECT_EQ(price(Money::parse(u"0.5"), won(5), Money(), false, on)->amounts.supply, won(2));
    // A supply too long for its cell is refused.
    EXPECT_FALSE(price(won(100'000), won(1'000'000), Money(), false, on));

    // A VAT-included total below quantity × price with VAT splits 10/11; at or above it, nothing to split.
    const auto d = divide(won(2), won(1000), Money(), won(2000), on);
    ASSERT_TRUE(d);
    // 2,000 lies below 2,200, the price with VAT. 2,000 × 10 / 11 is 1,818.18, rounded to 1,818,
    // and the tax is the remaining 182, so both parts add up to the total exactly.
    EXPECT_EQ(d->amounts.supply, won(1818));
    EXPECT_EQ(d->amounts.tax, won(182));
    EXPECT_EQ(d->amounts.total, won(2000));
    EXPECT_EQ(divide(won(2), won(1000), Money(), won(2000), off)->amounts.tax, Money());
    // 2,200 is exactly 2 × 1,000 plus 200 VAT, so the limit itself already counts as nothing to
    // split.
    EXPECT_FALSE(divide(won(2), won(1000), Money(), won(2200), on));
}

