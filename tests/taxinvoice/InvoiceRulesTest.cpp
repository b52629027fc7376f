// The invoice line arithmetic and checks, as tables of cases.
#include "core/ConvertError.h"
#include "taxinvoice/TaxInvoice.h"

#include <gtest/gtest.h>

using namespace InvoiceRules;

namespace {
// Parses a decimal text, so a case can hold a fraction such as 333.33, which the whole-won
// integers given to Money::fromWon cannot.
Money m(const char* text)
{
    return Money::parse(QString::fromLatin1(text));
}
}

TEST(InvoiceRulesTest, SupplyIsRoundedToTheEvenWonAndTaxIsCutWhenComputedAndRoundedWhenTyped)
{
    struct Case {
        const char *qty, *price;
        // Both taxes are expected from the supply after its rounding, not from quantity times
        // price: 0.5 x 5 is 2.5, held as 2, and a tenth of that is 0.2, so both taxes are 0.
        qint64 supply, computed, typed;   // typed: the tax of the same supply typed into its cell
    };
    // Most rows sit on a half, where the two tax rules can part: supply 1235 gives 123.5, cut to
    // 123 but rounded to the even 124, while 1225 gives 122.5 and both come to 122. The first row
    // rounds 999.99 up to 1000.
    const Case cases[] = {
        {"3", "333.33", 1000, 100, 100},
        {"1", "15", 15, 1, 2},            // 1.5 cut, 1.5 to the even won
        {"1", "25", 25, 2, 2},            // 2.5 to the even won
        {"0.5", "5", 2, 0, 0},            // 2.5 to the even won
        {"1", "1235", 1235, 123, 124},
        {"1", "1225", 1225, 122, 122},
        {"-1", "1235", -1235, -123, -124},   // cut towards zero; -123.5 to the even won
        {"2.5", "0.5", 1, 0, 0},          // 1.25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " x " + c.price);
        const Money supply = lineSupply(m(c.qty), m(c.price));
        EXPECT_EQ(supply, Money::fromWon(c.supply));
        EXPECT_EQ(computedTax(supply, TaxRate::Normal), Money::fromWon(c.computed));
        EXPECT_EQ(typedTax(supply, TaxRate::Normal), Money::fromWon(c.typed));
        // At the zero rate both ways of taking the tax must give zero, whatever the supply of the
        // row.
        EXPECT_EQ(computedTax(supply, TaxRate::Zero), Money());
        EXPECT_EQ(typedTax(supply, TaxRate::Zero), Money());
    }
    // Beyond the amounts held: an error, never a wrapped value.
    EXPECT_THROW(lineSupply(m("922337203685477"), m("10")), ConvertError);
}

TEST(InvoiceRulesTest, TheCalculatorSplitsATotalIntoSupplyAndTheRest)
{
    // Each row is the total, then its supply and tax. The supply is the total divided by 1.1 and
    // rounded, and the tax is what is left, so the two add up to the total again: 10000 / 1.1 is
    // 9090.9, so 9091 and 909; -123 / 1.1 is -111.8, so -112 and -11.
    const std::pair<qint64, std::pair<qint64, qint64>> cases[] = {
        {11000, {10000, 1000}}, {10000, {9091, 909}}, {100, {91, 9}}, {1, {1, 0}},
        {0, {0, 0}},            {-11000, {-10000, -1000}}, {-123, {-112, -11}},
    };
    for (const auto& [total, parts] : cases) {
        SCOPED_TRACE(total);
        const Split s = splitTotal(Money::fromWon(total));
        EXPECT_EQ(s.supply, Money::fromWon(parts.first));
        EXPECT_EQ(s.tax, Money::fromWon(parts.second));
    }
}

TEST(InvoiceRulesTest, LineDatesLieInTheWritingMonthAndNotAfterItsDay)
{
    struct Case {
        const char *line, *writing;
        const char* result;   // nullptr: refused
    };
    const Case cases[] = {
        {"02-29", "2024-02-29", "02-29"},   // leap year
        {"2-29", "2023-02-28", nullptr},     // no such day in 2023
        {"02-29", "2024-02-28", nullptr},    // after the writing day
        {"04-31", "2024-04-30", nullptr},    // April has 30 days
        {"3-5", "2024-03-10", "03-05"},      // rewritten as mm-dd
        {" 3 - 5 ", "2024-03-10", "03-05"},  // blanks removed
        {"03-05", "2024-03-04", nullptr},    // after the writing date
        {"02-05", "2024-03-10", nullptr},    // another month
        {"12", "2024-12-31", nullptr},       // no '-': month 0
        {"-5", "2024-03-10", nullptr},
        {"03-", "2024-03-10", nullptr},      // day 0
        {"03-0", "2024-03-10", nullptr},
        {"13-01", "2024-03-10", nullptr},
        {"0a-01", "2024-03-10", nullptr},    // no number
        {"03-10", "2024-03-10", "03-10"},
        {"", "2024-03-10", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " on " + c.writing);
        const auto r = CheckDateString5(QString::fromLatin1(c.line), QString::fromLatin1(c.writing));
        // A case wrongly refused shows up as "<refused>" in the comparison instead of reading an
        // empty optional. In the other branch r is read only when the expectation fails, which is
        // when it holds a value.
        if (c.result)
            EXPECT_EQ(r.value_or(QStringLiteral("<refused>")), QString::fromLatin1(c.result));
        else
            EXPECT_FALSE(r.has_value()) << r->toStdString();
    }
    EXPECT_EQ(monthDay("2024-03-10"), QStringLiteral("03-10"));
}

TEST(InvoiceRulesTest, QuantityAndPriceTexts)
{
    struct Case {
        const char* text;
        // The answers expected of CheckNumDot with its second argument true and then false. They
        // differ for ".5" and "1.2.3", which are refused with true and accepted with false.
        bool withDots, withoutDots;
        int decimals;
    };
    const Case cases[] = {
        {"", true, true, 0},        {"12", true, true, 0},       {"-12", true, true, 0},
        {"1-2", false, false, 0},   {"--1", false, false, 0},    {"1.25", true, true, 2},
        {".5", false, true, 1},     {"1.2.3", false, true, 3},   {"1,234.567", true, true, 3},
        {"-0.5", true, true, 1},    {"1-", false, false, 0},     {"-", false, false, 0},
        {"-.", false, false, 0},    {".", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckNumDot(QString::fromLatin1(c.text), true), c.withDots);
        EXPECT_EQ(CheckNumDot(QString::fromLatin1(c.text), false), c.withoutDots);
        // The count is expected for refused texts as well. It takes the characters after the first
        // dot, so "1.2.3" gives 3 for "2.3", and a text without a dot gives 0.
        EXPECT_EQ(CheckNumDot2(QString::fromLatin1(c.text)), c.decimals);
    }
}

TEST(InvoiceRulesTest, TotalsPaymentSplitTypeCodesAndTheBoxes)
{
    TaxInvoice inv;
    // The line left empty must add nothing to the sums: 10000 - 500 is 9500 and 1000 - 50 is 950.
    InvoiceLine a, b, empty;
    a.supply = Money::fromWon(10000);
    a.tax = Money::fromWon(1000);
    b.supply = Money::fromWon(-500);
    b.tax = Money::fromWon(-50);
    inv.lines = {a, b, empty};
    const Totals t = CalcSum(inv.lines, InvoiceKind::Taxed);
    EXPECT_EQ(t.supply, Money::fromWon(9500));
    EXPECT_EQ(t.tax, Money::fromWon(950));
    EXPECT_EQ(t.total, Money::fromWon(10450));
    // The same lines still carry their tax of 1000 and -50; the tax-free kind alone leaves it out,
    // so the total equals the supply.
    const Totals free = CalcSum(inv.lines, InvoiceKind::TaxFree);
    EXPECT_EQ(free.tax, Money());
    EXPECT_EQ(free.total, Money::fromWon(9500));

    // The payment amounts below are compared with this total of 10,450, so it has to be set before
    // the loop.
    inv.total = t.total;
    // Within this test the local type hides the Split that splitTotal returns.
    struct Split {
        const char *cash, *check, *draft, *receivable;
        bool matches;
    };
    // A typed "0" counts as given, unlike a blank, so its sum of 0 fails against 10,450. The mixed
    // row matches because 5,000 + 450 + 3,000 + 2,000 is 10,450.
    const Split splits[] = {
        {"", "", "", "", true},                 // nothing given: not tested
        {"10,450", "", "", "", true},
        {"", "", "", "10,450", true},
        {"5,000", "450", "3,000", "2,000", true},
        {"10,000", "", "", "", false},
        {"0", "", "", "", false},
    };
    // One invoice serves all the cases, so each round writes all four fields, blanks included;
    // otherwise an amount from the case before would enter the sum.
    for (const Split& s : splits) {
        SCOPED_TRACE(std::string(s.cash) + "|" + s.check + "|" + s.draft + "|" + s.receivable);
        inv.cash = QString::fromUtf8(s.cash);
        inv.check = QString::fromUtf8(s.check);
        inv.draft = QString::fromUtf8(s.draft);
        inv.receivable = QString::fromUtf8(s.receivable);
        EXPECT_EQ(paymentSplitMatches(inv), s.matches);
    }

    EXPECT_EQ(typeCode(InvoiceKind::Taxed, TaxRate::Normal), QStringLiteral("0101"));
    EXPECT_EQ(typeCode(InvoiceKind::Taxed, TaxRate::Zero), QStringLiteral("0102"));
    // The rate plays no part for a tax-free invoice: both rates give the same code.
    EXPECT_EQ(typeCode(InvoiceKind::TaxFree, TaxRate::Normal), QStringLiteral("0301"));
    EXPECT_EQ(typeCode(InvoiceKind::TaxFree, TaxRate::Zero), QStringLiteral("0301"));

    // 14 characters with separators, the sign not counted: "99,999,999,999"
    // fits either way, one won more does not.
    EXPECT_TRUE(fitsTotalBox(Money::fromWon(99'999'999'999)));
    EXPECT_FALSE(fitsTotalBox(Money::fromWon(100'000'000'000)));
    EXPECT_TRUE(fitsTotalBox(Money::fromWon(-99'999'999'999)));
    EXPECT_FALSE(fitsTotalBox(Money::fromWon(-100'000'000'000)));
}
