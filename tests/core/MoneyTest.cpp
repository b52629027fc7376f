/*
 * Guards the exact arithmetic of Money, a 64-bit count of ten-thousandths of a won, along with the
 * sums and the narrower storage range built on it. The tests compare raw counts or the written
 * text, never floating point, so a change of one ten-thousandth shows. Much of the weight lies on
 * ties, which go to the even neighbour, and on the two ends of the 64-bit range, where a result
 * must either fit exactly or be refused.
 */
#include "core/ConvertError.h"
#include "core/Money.h"
#include "core/MoneyRange.h"
#include "data/DbError.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

TEST(Money, ParsesExactlyAndRoundsExtraDecimalsHalfToEven)
{
    struct Case { const char* text; int64_t raw; };
    // Digits past the fourth decimal decide the rounding: 0.00015 is 1.5 units and goes to 2,
    // 0.00005 is 0.5 and goes to 0, but 0.000050001 lies just above the tie and gives 1.
    const Case cases[] = {
        {"0", 0}, {"1", 10000}, {"-1", -10000}, {"+2", 20000}, {" 12.5 ", 125000},
        {".5", 5000}, {"5.", 50000}, {"0.0001", 1}, {"1.23456", 12346}, {"0.00005", 0},
        {"0.00015", 2}, {"0.000050001", 1}, {"-0.00015", -2},
        {"922337203685477.5807", INT64_MAX}, {"-922337203685477.5808", INT64_MIN},
    };
    for (const Case& c : cases) {
        const auto m = Money::tryParse(QString::fromLatin1(c.text));
        // Stops the test here, since the next line would read an empty optional.
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(m->raw(), c.raw) << c.text;
    }
    // The strict parser refuses grouping commas and empty text; fromAmountText below accepts both
    // and reads empty as zero.
    for (const char* bad : {"", "-", ".", "1,000", "1e3", "1 0", "922337203685477.5808", "abc", "--1"})
        EXPECT_FALSE(Money::tryParse(QString::fromLatin1(bad))) << bad;
    EXPECT_THROW(Money::parse(u"x"), ConvertError);
    EXPECT_EQ(Money::fromAmountText(u"-1,234.5").raw(), -12345000);
    EXPECT_EQ(Money::fromAmountText(u"").raw(), 0);
}

TEST(Money, WritesOnlyTheDecimalsItNeeds)
{
    EXPECT_EQ(Money::fromRaw(12345000).toString(), QStringLiteral("1234.5"));
    EXPECT_EQ(Money::fromRaw(-1).toString(), QStringLiteral("-0.0001"));
    EXPECT_EQ(Money::fromRaw(0).toString(), QStringLiteral("0"));
    // The lowest value has no positive counterpart in 64 bits, so it cannot be written by negating
    // it first.
    EXPECT_EQ(Money::fromRaw(INT64_MIN).toString(), QStringLiteral("-922337203685477.5808"));
}

TEST(Money, NamedRoundingRules)
{
    struct Case { const char* v; const char* halfEven; const char* trunc; };
    // A tie is judged on the whole fraction: 2.5 goes to 2, but 2.5001 goes to 3. Truncation goes
    // toward zero, and -0.9 becomes 0 without a minus sign.
    const Case cases[] = {
        {"2.5", "2", "2"}, {"3.5", "4", "3"}, {"-2.5", "-2", "-2"}, {"-3.5", "-4", "-3"},
        {"2.5001", "3", "2"}, {"2.4999", "2", "2"}, {"-0.9", "-1", "0"}, {"0", "0", "0"},
    };
    for (const Case& c : cases) {
        const Money m = Money::parse(QString::fromLatin1(c.v));
        EXPECT_EQ(m.roundToWonHalfEven().toString(), QString::fromLatin1(c.halfEven)) << c.v;
        EXPECT_EQ(m.truncToWon().toString(), QString::fromLatin1(c.trunc)) << c.v;
    }
    EXPECT_EQ(Money::parse(u"1.25").roundToDecimalsHalfEven(1).toString(), QStringLiteral("1.2"));
    EXPECT_EQ(Money::parse(u"1.35").roundToDecimalsHalfEven(1).toString(), QStringLiteral("1.4"));
    // The largest value ends in .5807 and would round up to a won that no longer fits.
    EXPECT_THROW(Money::fromRaw(INT64_MAX).roundToWonHalfEven(), ConvertError);
}

TEST(Money, ArithmeticIsExactAndGuardsItsRange)
{
    // quantity × price, rounded to four decimals half to even
    EXPECT_EQ((Money::parse(u"1.5") * Money::parse(u"1234.5")).toString(), QStringLiteral("1851.75"));
    EXPECT_EQ((Money::parse(u"0.0001") * Money::parse(u"0.5")).raw(), 0);      // 0.00005 → 0
    EXPECT_EQ((Money::parse(u"0.0003") * Money::parse(u"0.5")).raw(), 2);      // 0.00015 → 0.0002
    EXPECT_EQ((Money::parse(u"0.1") + Money::parse(u"0.2")).toString(), QStringLiteral("0.3"));
    // 1000 × 10 / 11 is 909.090909…, kept to four decimals.
    EXPECT_EQ(Money::fromWon(1000).mulDiv(10, 11).toString(), QStringLiteral("909.0909"));
    EXPECT_THROW(Money::fromRaw(INT64_MAX) + Money::fromRaw(1), ConvertError);
    // The range reaches one unit further down than up, so the lowest value cannot be negated.
    EXPECT_THROW(-Money::fromRaw(INT64_MIN), ConvertError);
    EXPECT_THROW(Money::fromWon(Money::MaxWon + 1), ConvertError);
    EXPECT_THROW(Money::fromWon(1).mulDiv(1, 0), ConvertError);
}

TEST(Money, VatIncludedSplitRoundsSupplyHalfToEven)
{
    struct Case { const char* amount; const char* supply; const char* tax; };
    // The supply is amount × 10 / 11 rounded to whole won, and the tax is whatever remains, so the
    // two add up to the amount again. For 1.65 the supply is 1.5, rounded to 2, which leaves a tax
    // of -0.35.
    const Case cases[] = {
        {"11000", "10000", "1000"},
        {"1000", "909", "91"},
        {"1", "1", "0"},          // 0.909 → 1
        {"0.55", "0", "0.55"},    // exactly 0.5 → the even 0
        {"1.65", "2", "-0.35"},   // exactly 1.5 → the even 2
        {"-1000", "-909", "-91"},
    };
    for (const Case& c : cases) {
        const VatSplit v = splitVatIncluded(Money::parse(QString::fromLatin1(c.amount)));
        EXPECT_EQ(v.supply.toString(), QString::fromLatin1(c.supply)) << c.amount;
        EXPECT_EQ(v.tax.toString(), QString::fromLatin1(c.tax)) << c.amount;
    }
}

// A sum over many amounts may pass the money type's range on the way and come
// back: it is exact, and only a finished figure that does not fit is refused,
// as a figure too large rather than as a typing fault.
TEST(MoneySum, PassesTheRangeOnTheWayAndRefusesOnlyAFinalFigureThatDoesNotFit)
{
    const Money top = Money::fromRaw(INT64_MAX);
    const Money step = Money::fromRaw(1);
    const struct {
        std::vector<Money> amounts;
        std::optional<Money> sum;   // none: refused
    } cases[] = {
        {{top, step, -step}, top},
        {{top, top, -top, -top, Money::fromRaw(INT64_MIN)}, Money::fromRaw(INT64_MIN)},
        {{-top, -step, -step, step, step}, -top},
        {{top, step}, std::nullopt},
        {{Money::fromRaw(INT64_MIN), -step}, std::nullopt},
        {{}, Money()},
    };
    for (const auto& c : cases) {
        MoneySum s;
        for (Money m : c.amounts)
            s += m;
        if (c.sum) {
            EXPECT_TRUE(s.fits());
            EXPECT_EQ(s.value(), *c.sum);
        } else {
            EXPECT_FALSE(s.fits());
            // Caught by hand rather than with EXPECT_THROW because the message shown to the user
            // is checked as well.
            try {
                s.value();
                ADD_FAILURE() << "a sum beyond the range was given";
            } catch (const AmountRangeError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("금액이 허용 범위를 벗어났습니다."));
            }
        }
    }
}

// The range every stored amount keeps to, and its refusal naming the field.
TEST(MoneyRange, KeepsRoomForNegationAndSums)
{
    // Both limits belong to the range. Nine amounts at the limit add up to just under 900 trillion
    // won, still within the type's 922 trillion.
    EXPECT_TRUE(MoneyRange::fits(Money::parse(u"99999999999999.9999")));
    EXPECT_TRUE(MoneyRange::fits(Money::parse(u"-99999999999999.9999")));
    EXPECT_FALSE(MoneyRange::fits(Money::parse(u"100000000000000")));
    EXPECT_FALSE(MoneyRange::fits(Money::fromRaw(INT64_MIN)));
    EXPECT_EQ(MoneyRange::refusal(QStringLiteral("합계금액")),
              QStringLiteral("'합계금액'의 금액이 너무 큽니다.\r\r-99,999,999,999,999.9999원에서 "
                             "99,999,999,999,999.9999원 사이로 입력해 주십시오."));
    // One ten-thousandth separates this refused amount from the accepted one on the next line.
    EXPECT_THROW(MoneyRange::check(Money::parse(u"-100000000000000"), QStringLiteral("현금")), AmountRangeError);
    EXPECT_NO_THROW(MoneyRange::check(Money::parse(u"-99999999999999.9999"), QStringLiteral("현금")));
    // Arithmetic past the type says the figure is too large, in Korean.
    EXPECT_THROW(Money::fromRaw(INT64_MIN) - Money::fromRaw(1), AmountRangeError);
}
