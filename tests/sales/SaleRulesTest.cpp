/*
 * Checks the arithmetic of a sales statement: supply, tax, total and margin of a line, then
 * round-off, discount, balance and collection state. The rule tests build a SaleStatement from
 * small helper lines, call a rule that changes it in place, and compare the resulting fields with
 * any message and focus column returned. ProcPrice computes one line from quantity and price;
 * DividePrice then splits a typed VAT-included total, measured against that result. ProcPriceAll
 * recomputes lines without losing such splits, while ProcSum, CollectSum and CollectSum2 work on
 * the statement's totals. Other tests cover line order text, cell conversion and the VAT box for
 * loaded lines.
 */
#include "Print.h"

#include "data/DbError.h"
#include "core/AmountText.h"
#include "documents/SaleStatement.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Goes through the amount-text conversion, so test values may carry thousands separators and
// decimals such as "1,234.5"; won() serves where a whole number is enough.
Money m(const char* text)
{
    return Money::fromAmountText(QString::fromUtf8(text));
}

// Quantity, price, supply and total stay empty, so each test sets just what its rule needs. Duty
// "F" is a taxable line and "T" a tax-free one.
SaleLine product(const char* duty = "F")
{
    SaleLine l;
    l.pdPk = QStringLiteral("P1");
    l.code = QStringLiteral("A0001");
    l.name = QStringLiteral("볼펜");
    l.duty = QString::fromLatin1(duty);
    return l;
}

// A line already computed: supply and tax as given, total their sum.
SaleLine computed(qint64 supply, qint64 tax, const char* duty = "F")
{
    // Quantity and price are left empty here, so such a line has only its stored amounts for the
    // totals to work from.
    SaleLine l = product(duty);
    l.supply = won(supply);
    l.tax = won(tax);
    l.total = won(supply + tax);
    return l;
}

// The fixed date matters to the collection tests, whose dates fall one day before, on and one day
// after 2024-03-05. VAT settings keep their initial values, and tests that do not set them count
// on VAT being on at 10 percent.
SaleStatement statement(std::vector<SaleLine> lines)
{
    SaleStatement s;
    s.date = QStringLiteral("2024-03-05");
    s.lines = std::move(lines);
    return s;
}

}

// Supply is quantity × price rounded to a whole won, and tax is taken from that rounded supply:
// 1.5 × 333 = 499.5 gives 500, then tax 50. Margin is quantity × (price − purchase price), and its
// rate is a percentage of supply: 2 × (5,000 − 3,000) = 4,000 on 10,000 is 40. With supply 0 the
// rate is 0, so nothing is divided by zero.
TEST(SaleLineRules, ProcPriceComputesSupplyTaxTotalAndMargin)
{
    const struct Case {
        const char *qty, *price, *purchase, *duty;
        bool vatOn;
        int rate;
        qint64 supply, tax, margin, marginRate;
    } cases[] = {
        {"3", "1,250", "", "F", true, 10, 3750, 375, 3750, 100},
        // Ties go to the even won: 2.5 gives 2, 3.5 gives 4.
        {"1", "25", "", "F", true, 10, 25, 2, 25, 100},
        {"1", "35", "", "F", true, 10, 35, 4, 35, 100},
        {"2.5", "1", "", "F", true, 10, 2, 0, 2, 100},
        {"1.5", "333", "", "F", true, 10, 500, 50, 500, 100},
        // Tax-free lines get no VAT whatever the box says.
        {"2", "5,000", "3,000", "T", true, 10, 10000, 0, 4000, 40},
        {"2", "5,000", "3,000", "F", false, 10, 10000, 0, 4000, 40},
        {"4", "1,000", "", "F", true, 7, 4000, 280, 4000, 100},
        // A return typed as a negative quantity: the halfway VAT −2.5 gives −2.
        {"-2", "1,000", "800", "F", true, 10, -2000, -200, -400, 20},
        {"-1", "25", "", "F", true, 10, -25, -2, -25, 100},
        // An empty price counts as 0, an empty purchase price as 0.
        {"3", "", "", "F", true, 10, 0, 0, 0, 0},
        {"3", "1,000", "1,200", "F", true, 10, 3000, 300, -600, -20},
    };
    for (const Case& c : cases) {
        SaleLine l = product(c.duty);
        l.qty = m(c.qty);
        // An empty string leaves the price unset rather than 0, which is how the blank-cell case
        // reaches the rule.
        if (*c.price)
            l.price = m(c.price);
        if (*c.purchase)
            l.purchasePrice = m(c.purchase);
        SaleStatement s = statement({l});
        s.vatOn = c.vatOn;
        s.vatRate = c.rate;
        const RuleResult r = ProcPrice(s, 0);
        const SaleLine& out = s.lines[0];
        const std::string label = std::string(c.qty) + " x " + c.price + " " + c.duty;
        EXPECT_TRUE(r.ok()) << label;
        EXPECT_EQ(out.supply, won(c.supply)) << label;
        EXPECT_EQ(out.tax, won(c.tax)) << label;
        EXPECT_EQ(out.total, won(c.supply + c.tax)) << label;
        EXPECT_EQ(out.margin, won(c.margin)) << label;
        EXPECT_EQ(out.marginRate, c.marginRate) << label;
        // A blank price is not only counted as 0: the rule writes the 0 back into the line.
        EXPECT_EQ(out.price, *c.price ? m(c.price) : won(0)) << label;
        // ProcPrice also brings the statement's totals up to date, so a caller needs no separate
        // ProcSum after it.
        EXPECT_EQ(s.supply, won(c.supply)) << label;
        EXPECT_EQ(s.total, won(c.supply + c.tax)) << label;
    }
}

TEST(SaleLineRules, ProcPriceStopsOnMissingQuantityAndOverlongSupply)
{
    // The product line has no quantity. Unlike a blank price, that is refused, with a message and
    // the column to return to.
    SaleStatement s = statement({product()});
    s.lines[0].price = won(1000);
    RuleResult r = ProcPrice(s, 0);
    EXPECT_EQ(r.messages, QStringList{"수량을 확인하십시오."});
    EXPECT_EQ(r.focusColumn, SaleCol::Qty);
    // Tests for an empty supply, not for 0: a refused line must not look like one computed to
    // nothing.
    EXPECT_FALSE(s.lines[0].supply);

    // "100,000,000,000" is 15 characters: refused; one won less is taken.
    s.lines[0].qty = won(1);
    s.lines[0].price = m("100,000,000,000");
    r = ProcPrice(s, 0);
    EXPECT_EQ(r.messages, QStringList{"공급가액을 확인하십시오."});
    // The message speaks of the supply amount, but the focus goes to the price, a cell the user
    // types.
    EXPECT_EQ(r.focusColumn, SaleCol::Price);
    EXPECT_FALSE(s.lines[0].supply);
    s.lines[0].price = m("99,999,999,999");
    EXPECT_TRUE(ProcPrice(s, 0).ok());
    EXPECT_EQ(s.lines[0].supply, m("99,999,999,999"));
}

// Supply is the typed total divided by 1.1 and rounded, and tax is the remainder, so the two parts
// add up to what was typed: 100 / 1.1 = 90.9 gives 91, leaving 9. The margin does not follow the
// typed total; it uses the unit price with its VAT taken out.
TEST(SaleLineRules, DividePriceSplitsAVatIncludedTotal)
{
    const struct Case {
        const char *qty, *price, *purchase, *typed;
        qint64 supply, tax, margin, marginRate;
    } cases[] = {
        {"1", "11,000", "", "11,000", 10000, 1000, 10000, 100},
        {"1", "100", "", "100", 91, 9, 91, 100},
        // Net price 10,000; margin 2 × (10,000 − 8,000) on net sales 20,000.
        {"2", "11,000", "8,000", "20,000", 18182, 1818, 4000, 20},
    };
    for (const Case& c : cases) {
        SaleLine l = product();
        l.qty = m(c.qty);
        l.price = m(c.price);
        if (*c.purchase)
            l.purchasePrice = m(c.purchase);
        SaleStatement s = statement({l});
        // DividePrice compares the typed total with supply plus VAT from the price, so the line is
        // computed first. In the last case 20,000 is below 22,000 + 2,200 = 24,200 and may be
        // split.
        ASSERT_TRUE(ProcPrice(s, 0).ok());
        s.lines[0].total = m(c.typed);
        EXPECT_TRUE(DividePrice(s, 0).ok());
        const SaleLine& out = s.lines[0];
        EXPECT_EQ(out.supply, won(c.supply)) << c.typed;
        EXPECT_EQ(out.tax, won(c.tax)) << c.typed;
        EXPECT_EQ(out.total, m(c.typed)) << c.typed;
        EXPECT_TRUE(out.vatIncluded) << c.typed;
        EXPECT_EQ(out.margin, won(c.margin)) << c.typed;
        EXPECT_EQ(out.marginRate, c.marginRate) << c.typed;
        EXPECT_EQ(s.supply + s.tax, m(c.typed)) << c.typed;
    }
}

TEST(SaleLineRules, DividePriceAtOrAboveThePriceWithVatOnlyClearsTheMark)
{
    // The line comes to 11,000 + 1,100 = 12,100. A typed 12,100 equals that and needs no message;
    // 13,000 exceeds it and is set aside with one. Neither is split.
    for (const char* typed : {"12,100", "13,000"}) {
        SaleLine l = product();
        l.qty = won(1);
        l.price = won(11000);
        SaleStatement s = statement({l});
        ASSERT_TRUE(ProcPrice(s, 0).ok());
        // The mark is set beforehand so that the test sees it being cleared, not merely never set.
        s.lines[0].vatIncluded = true;
        s.lines[0].total = m(typed);
        const RuleResult r = DividePrice(s, 0);
        EXPECT_FALSE(s.lines[0].vatIncluded) << typed;
        EXPECT_EQ(s.lines[0].supply, won(11000)) << typed;
        EXPECT_EQ(s.lines[0].tax, won(1100)) << typed;
        // The line shows the total it will be saved with; a typed total it sets
        // aside is told, with why and what is shown instead.
        EXPECT_EQ(s.lines[0].total, won(12100)) << typed;
        if (QString(typed) == "12,100") {
            EXPECT_TRUE(r.ok()) << r.messages.join('|').toStdString();
        } else {
            // An assertion that stops the test, because the next check reads messages[0] and an
            // empty list has no such element.
            ASSERT_EQ(r.messages.size(), 1);
            EXPECT_EQ(r.messages[0], QString("입력한 합계금액 13,000원은\r부가세포함 금액으로 나눌 수 없습니다.\r\r"
                                             "부가세포함 합계금액은 수량×단가에 부가세를 더한\r금액(12,100원)과 부호가 같고 "
                                             "그보다 작아야 합니다.\r\r합계는 공급가액과 세액을 더한 12,100원으로 표시합니다."));
        }
    }
}

// A line split from a typed total keeps that split when a later total cannot
// be split: what it shows is what the save stores.
TEST(SaleLineRules, ALineSplitBeforeKeepsItsSplitWhenALaterTotalIsSetAside)
{
    SaleLine l = product();
    l.qty = won(2);
    l.price = won(1000);
    SaleStatement s = statement({l});
    ASSERT_TRUE(ProcPrice(s, 0).ok());
    // 2 × 1,000 plus VAT is 2,200, so 2,100 can be split: 2,100 / 1.1 = 1,909.1 gives supply 1,909
    // and tax 191.
    s.lines[0].total = won(2100);
    ASSERT_TRUE(DividePrice(s, 0).ok());
    // The typed total must survive conversion to cells and back; without it the line could not
    // return to 2,100 after the next total is refused.
    s.lines[0] = SaleLine::fromCells(s.lines[0].cells());   // through the grid
    s.lines[0].total = won(2300);
    // 2,300 is above 2,200 and is refused with one message. In contrast to a line that has only
    // the mark, this one falls back to its earlier split and stays VAT-included.
    EXPECT_EQ(DividePrice(s, 0).messages.size(), 1);
    const auto shown = [&] {
        const SaleLine& x = s.lines[0];
        return FormatAmountText(*x.supply) + "/" + FormatAmountText(*x.tax) + "/" + FormatAmountText(*x.total);
    };
    EXPECT_EQ(shown(), "1,909/191/2,100");
    EXPECT_TRUE(s.lines[0].vatIncluded);
    // A full recomputation must give the same figures, or the saved line would differ from the one
    // on screen.
    ProcPriceAll(s);
    EXPECT_EQ(shown(), "1,909/191/2,100");
}

TEST(SaleLineRules, DividePriceLeavesTaxFreeLinesAndAsksForAnEmptyTotal)
{
    SaleStatement s = statement({computed(5000, 0, "T"), product()});
    s.lines[0].total = won(4000);
    // A tax-free line's total is its supply: the typed one is set aside, and told.
    EXPECT_EQ(DividePrice(s, 0).messages,
              QStringList{"입력한 합계금액 4,000원은 사용하지 않습니다.\r면세상품의 합계는 공급가액과 같습니다.\r\r"
                          "합계는 공급가액 5,000원으로 표시합니다."});
    EXPECT_EQ(s.lines[0].supply, won(5000));
    EXPECT_EQ(s.lines[0].total, won(5000));
    EXPECT_FALSE(s.lines[0].vatIncluded);
    // The second line is a bare product whose total was never filled, so there is nothing to split
    // and the focus goes to the total column.
    const RuleResult r = DividePrice(s, 1);
    EXPECT_EQ(r.messages, QStringList{"부가세포함 합계금액을 확인하십시오."});
    EXPECT_EQ(r.focusColumn, SaleCol::Total);
}

TEST(SaleLineRules, ATypedVatIncludedTotalSurvivesRecomputation)
{
    // 3 × 3,700 = 11,100, but the user typed 11,000 with VAT included.
    SaleLine l = product();
    l.qty = won(3);
    l.price = won(3700);
    SaleStatement s = statement({l, computed(5000, 0, "T")});
    ASSERT_TRUE(ProcPrice(s, 0).ok());
    // The price with VAT comes to 11,100 + 1,110 = 12,210, so 11,000 is small enough to split,
    // into 10,000 and 1,000.
    s.lines[0].total = won(11000);
    ASSERT_TRUE(DividePrice(s, 0).ok());
    ASSERT_EQ(s.lines[0].supply, won(10000));

    EXPECT_TRUE(ProcPriceAll(s).ok());
    EXPECT_EQ(s.lines[0].supply, won(10000));
    EXPECT_EQ(s.lines[0].tax, won(1000));
    EXPECT_EQ(s.lines[0].total, won(11000));
    // The split line's 11,000 plus the tax-free 5,000.
    EXPECT_EQ(s.total, won(16000));

    // Without VAT the line is its supply part; with VAT again the typed total is back.
    s.vatOn = false;
    ProcPriceAll(s);
    EXPECT_EQ(s.lines[0].total, won(10000));
    EXPECT_EQ(s.lines[0].tax, won(0));
    s.vatOn = true;
    ProcPriceAll(s);
    EXPECT_EQ(s.lines[0].total, won(11000));

    // A VAT-included mark without a typed total (a proposed last price) takes quantity × price.
    s.lines[0].typedTotal.reset();
    ProcPriceAll(s);
    EXPECT_EQ(s.lines[0].supply, won(10091));
    EXPECT_EQ(s.lines[0].total, won(11100));

    // Typing the quantity again makes the line VAT-exclusive.
    ProcPrice(s, 0);
    EXPECT_FALSE(s.lines[0].vatIncluded);
    EXPECT_EQ(s.lines[0].total, won(12210));
}

TEST(SaleLineRules, ProcPriceAllRecomputesEveryLineButNeverWithoutAProductOnTheFirst)
{
    SaleLine taxable = product();
    taxable.qty = won(2);
    taxable.price = won(1000);
    taxable.supply = won(1);   // stale cells
    taxable.margin = won(77);
    // The tax-free line starts with a wrong tax of 300. It has no quantity or price, so its supply
    // of 3,000 must stand while the tax goes to 0.
    SaleStatement s = statement({taxable, computed(3000, 300, "T")});
    EXPECT_TRUE(ProcPriceAll(s).ok());
    EXPECT_EQ(s.lines[0].supply, won(2000));
    EXPECT_EQ(s.lines[0].tax, won(200));
    EXPECT_EQ(s.lines[0].margin, won(77));   // margins stay as they are
    EXPECT_EQ(s.lines[1].tax, won(0));
    EXPECT_EQ(s.lines[1].total, won(3000));
    EXPECT_EQ(s.total, won(5200));

    // With no product on the first line the whole call does nothing: the second line keeps its
    // stale supply of 1 and the statement its old total of 123.
    SaleStatement empty = statement({SaleLine{}, taxable});
    empty.total = won(123);
    ProcPriceAll(empty);
    EXPECT_EQ(empty.lines[1].supply, won(1));
    EXPECT_EQ(empty.total, won(123));
}

// Unit u clears the digits below 10 × u: on 123,456 the unit "10" cuts 56 and "1000" cuts 3,456.
// With VAT, the cut taxable amount is split anew: 13,579 − 79 = 13,500, and 13,500 / 1.1 gives
// 12,273 and 1,227. In the mixed case 555 comes off 11,000, so 10,445 splits into 9,495 and 950,
// and the untouched 5,555 raises supply to 15,050. A cut that would take the entire amount is
// refused with a message.
TEST(SaleTotals, RoundOffCutsByUnit)
{
    const struct Case {
        std::vector<SaleLine> lines;
        const char* unit;
        bool vatOn;
        qint64 supply, tax, roundOff;
        bool vatOnAfter;
        const char* message;
    } cases[] = {
        // Supply 12,345, VAT Round(1,234.5) = 1,234: A = 13,579 reaches 100; cut 79.
        {{computed(12345, 1234)}, "10", true, 12273, 1227, 79, true, nullptr},
        // The cut comes off the taxable part; the tax-free part stays.
        {{computed(10000, 1000), computed(5555, 0, "T")}, "100", true, 15050, 950, 555, true, nullptr},
        // No part reaches 10,000 and the whole has no more digits than the cut.
        {{computed(5000, 500)}, "1000", true, 5000, 500, 0, true, "합계금액 전체는 절사할 수 없습니다."},
        // Only tax-free lines: no VAT, and the VAT box goes off.
        {{computed(20000, 0, "T"), computed(5003, 0, "T")}, "1", true, 25000, 0, 3, false, nullptr},
        // Every unit on one amount.
        {{computed(123456, 0, "T")}, "1", false, 123450, 0, 6, false, nullptr},
        {{computed(123456, 0, "T")}, "10", false, 123400, 0, 56, false, nullptr},
        {{computed(123456, 0, "T")}, "100", false, 123000, 0, 456, false, nullptr},
        {{computed(123456, 0, "T")}, "1000", false, 120000, 0, 3456, false, nullptr},
        {{computed(123450, 0, "T")}, "1", false, 123450, 0, 0, false, nullptr},
        // A negative total cuts toward zero as a positive one does.
        {{computed(-5555, 0, "T")}, "1", false, -5550, 0, -5, false, nullptr},
        {{computed(-5555, 0, "T")}, "10", false, -5500, 0, -55, false, nullptr},
        {{computed(-123456, 0, "T")}, "1000", false, -120000, 0, -3456, false, nullptr},
        {{computed(-5050, -505)}, "1", true, -5045, -505, -5, true, nullptr},
        {{computed(-5, 0, "T")}, "1", false, -5, 0, 0, false, "합계금액 전체는 절사할 수 없습니다."},
        // An offered unit only: anything else cuts nothing.
        {{computed(123456, 0, "T")}, "", false, 123456, 0, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        SaleStatement s = statement(c.lines);
        s.roundOn = true;
        s.roundUnit = QString::fromLatin1(c.unit);
        s.vatOn = c.vatOn;
        const RuleResult r = ProcSum(s);
        const std::string label = std::string(c.unit) + " on " + s.lines[0].supply->toString().toStdString();
        EXPECT_EQ(s.supply, won(c.supply)) << label;
        EXPECT_EQ(s.tax, won(c.tax)) << label;
        EXPECT_EQ(s.roundOff, won(c.roundOff)) << label;
        EXPECT_EQ(s.total, won(c.supply + c.tax)) << label;
        // ProcSum can change the VAT box itself, so callers must read vatOn again afterwards.
        EXPECT_EQ(s.vatOn, c.vatOnAfter) << label;
        EXPECT_EQ(r.messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{}) << label;
    }
}

TEST(SaleTotals, WithoutRoundOffTheSumsStandAndTheDiscountComesOff)
{
    // The empty third line checks that a row without amounts adds nothing to the sums.
    SaleStatement s = statement({computed(12345, 1234), computed(100, 0, "T"), SaleLine{}});
    s.roundUnit = QStringLiteral("1000");
    // A left-over round-off is reset to 0 when rounding is not switched on, even though a unit is
    // chosen. The total is then 12,445 + 1,234 − 79 = 13,600.
    s.roundOff = won(5);
    s.discount = won(79);
    EXPECT_TRUE(ProcSum(s).ok());
    EXPECT_EQ(s.supply, won(12445));
    EXPECT_EQ(s.tax, won(1234));
    EXPECT_EQ(s.roundOff, won(0));
    EXPECT_EQ(s.total, won(13600));
}

// The grand total is previous balance plus statement total, less the collection if it counts:
// 100,000 + 50,000 − 30,000 = 120,000. A later or unfilled date leaves 150,000. The blank date
// mask needs its own check, because as text its spaces sort before any digit and it would pass for
// an early date.
TEST(SaleTotals, GrandTotalCountsACollectionDatedOnOrBeforeTheStatement)
{
    const struct Case {
        const char* collectDate;
        qint64 sum;
    } cases[] = {
        {"2024-03-05", 120000}, {"2024-03-04", 120000}, {"2024-03-06", 150000}, {"    -  -  ", 150000}, {"", 150000},
    };
    for (const Case& c : cases) {
        SaleStatement s = statement({computed(50000, 0, "T")});
        s.vatOn = false;
        s.receivable = won(100000);
        s.cash = won(30000);
        s.collectDate = QString::fromLatin1(c.collectDate);
        // CollectSum is called without ProcSum; it works out the statement total as well as the
        // collected amount.
        CollectSum(s);
        EXPECT_EQ(s.total, won(50000));
        EXPECT_EQ(s.collected, won(30000));
        EXPECT_EQ(s.sum, won(c.sum)) << c.collectDate;
    }
}

// The state compares cash, card and draft together with the total of 50,000: "0" for nothing or a
// negative sum, "1" for a part, "2" once the total is reached or passed. The pair 49,999 and
// 50,000 pins the boundary.
TEST(SaleTotals, CollectSumSetsTheCollectionState)
{
    const struct Case {
        qint64 cash, card, draft;
        const char* state;
    } cases[] = {
        {0, 0, 0, "0"}, {30000, 0, 0, "1"}, {20000, 20000, 9999, "1"}, {20000, 20000, 10000, "2"},
        {60000, 0, 0, "2"}, {-1000, 0, 0, "0"},
    };
    for (const Case& c : cases) {
        SaleStatement s = statement({computed(50000, 0, "T")});
        s.vatOn = false;
        s.cash = won(c.cash);
        s.card = won(c.card);
        s.draft = won(c.draft);
        CollectSum(s);
        EXPECT_EQ(s.collected, won(c.cash + c.card + c.draft));
        EXPECT_EQ(s.cbMemo, c.state) << c.cash << " " << c.card << " " << c.draft;
    }
}

TEST(SaleTotals, RoundOffUnitsAndTheirCodes)
{
    const std::pair<const char*, const char*> units[] = {{"1", "1"}, {"10", "2"}, {"100", "3"}, {"1000", "4"}};
    for (const auto& [unit, code] : units) {
        EXPECT_EQ(roundUnitCode(unit), code);
        EXPECT_EQ(roundUnitFromCode(code), unit);
    }
    // An unknown unit or code becomes an empty string, and ProcSum cuts nothing for an empty unit.
    EXPECT_EQ(roundUnitCode("5"), "");
    EXPECT_EQ(roundUnitFromCode("9"), "");
    // The cut carries the sign of the amount and includes decimals: 5,555.5 loses 5.5, not 5, so a
    // whole multiple of ten remains.
    EXPECT_EQ(roundOffCut(m("-5,555"), 1), won(-5));
    EXPECT_EQ(roundOffCut(m("5,555.5"), 1), m("5.5"));
}

// The index counts from 0 and the text from 1. Zeros pad it to at least three digits, or to as
// many as the line count has, so the first of 1,000 lines is "0001". Without equal widths "10"
// would sort before "9".
TEST(SaleLines, OrderTextSortsAsTheLineNumber)
{
    EXPECT_EQ(lineOrder(0, 1), "001");
    EXPECT_EQ(lineOrder(99, 100), "100");
    EXPECT_EQ(lineOrder(999, 1000), "1000");
    EXPECT_EQ(lineOrder(0, 1000), "0001");
    QStringList orders;
    for (int i = 0; i < 150; ++i)
        orders << lineOrder(i, 150);
    QStringList sorted = orders;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, orders);
}

TEST(SaleLines, CellsRoundTrip)
{
    SaleLine l = product();
    l.orgPk = QStringLiteral("G1");
    l.qty = m("1,234.5");
    l.price = m("12,500");
    l.purchasePrice = m("10,000");
    SaleStatement s = statement({l});
    ProcPrice(s, 0);
    // 1,234.5 × 12,500 = 15,431,250 before VAT, so 15,000,000 lies below the full price and the
    // line becomes a split one, with a typed total to carry through the cells.
    s.lines[0].total = m("15,000,000");
    DividePrice(s, 0);
    s.lines[0].remark = QStringLiteral("오후 배송");
    const QStringList cells = s.lines[0].cells();
    // The row holds one cell more than SaleCol::Count. The size is asserted before the cells are
    // read by index.
    ASSERT_EQ(cells.size(), SaleCol::Count + 1);
    EXPECT_EQ(cells[SaleCol::Qty], "1,234.5");
    EXPECT_EQ(cells[SaleCol::Price], "12,500");
    EXPECT_EQ(cells[SaleCol::Total], "15,000,000");
    EXPECT_EQ(cells[SaleCol::Vat], "T");
    const SaleLine back = SaleLine::fromCells(cells);
    EXPECT_EQ(back.cells(), cells);
    EXPECT_EQ(back.typedTotal, m("15,000,000"));
    // A short row is accepted and an empty quantity cell stays empty rather than turning into 0,
    // so ProcPrice can still ask for it. Text that is no number throws instead of being dropped.
    EXPECT_EQ(SaleLine::fromCells(QStringList{"P", "", "", "", "", ""}).qty, std::nullopt);
    EXPECT_THROW(SaleLine::fromCells(QStringList{"P", "", "", "", "", "두개"}), ConvertError);
}

// Off only where a taxable line VAT would tax was stored without tax, wherever it stands.
TEST(SaleLines, LoadedVatBoxIsOffOnlyWhereATaxWasLeftOut)
{
    // No lines at all leaves the box on.
    EXPECT_TRUE(vatOnForLoadedLines({}));
    EXPECT_TRUE(vatOnForLoadedLines({computed(100, 10), computed(100, 0, "T")}));
    EXPECT_FALSE(vatOnForLoadedLines({computed(100, 0), computed(100, 10)}));
    EXPECT_FALSE(vatOnForLoadedLines({computed(100, 0, "T"), computed(100, 0)}));
    EXPECT_FALSE(vatOnForLoadedLines({computed(100, 10), computed(100, 0), computed(100, 10)}));
    // A line priced 0, or of a few won, has no tax either way.
    EXPECT_TRUE(vatOnForLoadedLines({computed(0, 0), computed(100, 10)}));
    // Ten percent of 4 is 0.4, which rounds to 0, so a missing tax there does not show that VAT
    // was off.
    EXPECT_TRUE(vatOnForLoadedLines({computed(100, 10), computed(4, 0)}));
}

// The change screen's totals: a collection dated before the statement goes into
// the previous balance, read as receivable1; amounts with decimals add up exactly.
TEST(SaleTotals, ProcSum2CountsAnEarlierCollectionIntoThePreviousBalance)
{
    const struct Case {
        const char* collectDate;
        const char* receivable1;   // "" when not read yet
        const char* receivable;    // after the rule
        const char* sum;
    } cases[] = {
        {"    -  -  ", "80,000", "100,000", "150,000"},
        {"2024-03-04", "80,000", "50,000", "100,000"},
        {"2024-03-04", "", "100,000", "150,000"},   // nothing read: the balance stands
        {"2024-03-04", "80,000.5", "50,000.25", "100,000.25"},
        {"2024-03-05", "80,000", "100,000", "120,000"},
        {"2024-03-06", "80,000", "100,000", "150,000"},
    };
    for (const Case& c : cases) {
        SaleStatement s = statement({computed(50000, 0, "T")});
        s.vatOn = false;
        s.receivable = won(100000);
        // Left unset when blank, since "not read yet" must differ from a balance of 0, which would
        // be reduced by the collection.
        if (*c.receivable1)
            s.receivable1 = m(c.receivable1);
        s.cash = m("30,000");
        // Only the row with a decimal balance gets a card amount, making 80,000.5 − 30,000.25 =
        // 50,000.25 and checking that fractions of a won are not lost.
        s.card = m(std::string_view(c.receivable1).find('.') != std::string_view::npos ? "0.25" : "0");
        s.collectDate = QString::fromLatin1(c.collectDate);
        EXPECT_NO_THROW(CollectSum2(s)) << c.collectDate;
        EXPECT_EQ(s.receivable, m(c.receivable)) << c.collectDate << c.receivable1;
        EXPECT_EQ(s.sum, m(c.sum)) << c.collectDate << c.receivable1;
        EXPECT_EQ(s.cbMemo, "1");   // less than the total
        // The collection row's balance before it.
        const Money before = balanceBeforeCollection(s);
        // The collection is added back only where it had been counted, on a complete date no later
        // than the statement's. For the 2024-03-04 row with 80,000 that is 100,000 + 30,000 =
        // 130,000, the old balance plus the sale. The completeness check is needed because the
        // blank mask also compares as earlier text.
        if (QString::fromLatin1(c.collectDate) <= s.date && isCompleteDate(s.collectDate))
            EXPECT_EQ(before, s.sum + s.collected) << c.collectDate;
        else
            EXPECT_EQ(before, s.sum) << c.collectDate;
    }
}
