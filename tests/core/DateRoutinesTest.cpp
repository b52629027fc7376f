/*
 * Fixes the behaviour of the date helpers and of the plausibility checks for registration numbers,
 * phone numbers and mail addresses. The tables show where bad input is repaired, where it gets a
 * plain negative answer and where it throws ConvertError; callers see these as three different
 * outcomes, so a change must not move an input from one to another. Where a result depends on
 * today, a fixed day is passed in to keep the rows stable.
 */
#include "core/DateRoutines.h"
#include "data/DbError.h"

#include <gtest/gtest.h>

namespace {
struct DateCase {
    const char* in;
    const char* out;
};
}

TEST(DateRoutines, NormaliseDateRepairsEachPartFromToday)
{
    const QDate today(2023, 6, 17);
    // A blank or out-of-range part alone is taken from today: 1899-05-05 keeps its month and day
    // and becomes 2023-05-05. A letter, missing dashes or a fourth part makes the whole text today
    // instead. 1900 is the lowest year shown to stand, and as it was no leap year its 29 February
    // becomes the 17th.
    const DateCase cases[] = {
        {"    -  -  ", "2023-06-17"},
        {"", "2023-06-17"},
        {"2021-  -  ", "2021-06-17"},
        {"2021-02-30", "2021-02-17"},
        {"2020-02-29", "2020-02-29"},
        {"2000-02-29", "2000-02-29"},
        {"2021-02-29", "2021-02-17"},
        {"1900-02-29", "1900-02-17"},
        {"1899-05-05", "2023-05-05"},
        {"1900-01-01", "1900-01-01"},
        {"20210315", "2023-06-17"},
        {"2021-13-01", "2021-06-01"},
        {"2021-00-01", "2021-06-01"},
        {"2021-04-31", "2021-04-17"},
        {"2021-04-30", "2021-04-30"},
        {"2021-12-31", "2021-12-31"},
        {"2021-1-5", "2021-01-05"},
        {"2021 - 03 - 05", "2021-03-05"},
        {"-03-05", "2023-03-05"},
        {"2021-03-15-1", "2023-06-17"},
        {"a5-03-01", "2023-06-17"},
        {"2021-a5-01", "2023-06-17"},
        {"2021-03-a5", "2023-06-17"},
        {"99999999999-01-01", "2023-06-17"},
        {"12345-01-02", "12345-01-02"},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(NormaliseDate(QString::fromUtf8(c.in), today).toStdString(), c.out) << "input: " << c.in;
}

TEST(DateRoutines, NormaliseDateDoesNotCheckTheReplacementDay)
{
    // Many screens rely on the repair as it is: today's day is taken as it stands.
    EXPECT_EQ(NormaliseDate(QStringLiteral("2021-02-30"), QDate(2023, 1, 31)), QStringLiteral("2021-02-31"));
    // Called without a day, the function falls back on the system's current date.
    EXPECT_EQ(NormaliseDate(QStringLiteral("    -  -  ")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

TEST(DateRoutines, DaysBetweenCountsWholeDays)
{
    // The result is the first date minus the second, so swapping them flips the sign.
    EXPECT_EQ(DaysBetween("2021-03-31", "2021-03-01"), 30);
    EXPECT_EQ(DaysBetween("2021-03-01", "2021-03-31"), -30);
    // Times of day are ignored: barely more than 29 days pass between these two moments, yet the
    // answer is 30.
    EXPECT_EQ(DaysBetween("2021-03-31 00:00:01", "2021-03-01 23:59:59"), 30);
    EXPECT_EQ(DaysBetween("2021-01-01", "2020-12-31"), 1);
    EXPECT_EQ(DaysBetween("2024-03-01", "2024-02-01"), 29);
    // A time part is still checked although it does not count, so hour 25 is refused like a day
    // that does not exist.
    for (const char* bad : {"", "2021-02-30", "abc", "2021/03/01", "2021-03-01 25:00", "0000-01-01"})
        EXPECT_THROW(DaysBetween(bad, "2021-03-01"), ConvertError) << bad;
}

TEST(DateRoutines, LooksLikeIsoDateAndMonths)
{
    EXPECT_TRUE(LooksLikeIsoDate("2021-03-15"));
    EXPECT_TRUE(LooksLikeIsoDate("abcd-ef-gh"));   // only the dashes are looked at
    EXPECT_FALSE(LooksLikeIsoDate("2021/03/15"));
    EXPECT_FALSE(LooksLikeIsoDate("2021-3-15"));
    EXPECT_FALSE(LooksLikeIsoDate(""));

    EXPECT_EQ(PrevMonthText("2021-01"), QStringLiteral("2020-12"));
    EXPECT_EQ(PrevMonthText("2021-10"), QStringLiteral("2021-09"));
    EXPECT_EQ(PrevMonthText("2021-03"), QStringLiteral("2021-02"));
    EXPECT_THROW(PrevMonthText("abcd-01"), ConvertError);
    EXPECT_THROW(PrevMonthText("2021"), ConvertError);

    // True when the second date's year is the same as the first's or later; month and day play no
    // part, as the first line shows.
    EXPECT_TRUE(YearNotBefore("2021-12-31", "2021-01-01"));
    EXPECT_TRUE(YearNotBefore("2020-12-31", "2021-01-01"));
    EXPECT_FALSE(YearNotBefore("2022-01-01", "2021-12-31"));
    EXPECT_THROW(YearNotBefore("", "2021-01-01"), ConvertError);
}

TEST(DateRoutines, AmendPeriodTurnsOnTheTenthAndEleventh)
{
    struct P { const char* d; const char* r; bool outside; };
    // Up to the 10th the period opens on the first of the previous month, from the 11th on the
    // first of the current one, and it closes on the reference day itself. With 2021-01-10 the
    // date 2020-12-01 is still inside; with 2021-01-11 even 2020-12-31 is outside.
    const P cases[] = {
        {"2021-02-01", "2021-03-10", false},
        {"2021-03-10", "2021-03-10", false},
        {"2021-01-31", "2021-03-10", true},
        {"2021-03-11", "2021-03-10", true},
        {"2021-02-28", "2021-03-11", true},
        {"2021-03-01", "2021-03-11", false},
        {"2021-03-11", "2021-03-11", false},
        {"2020-12-01", "2021-01-05", false},
        {"2020-11-30", "2021-01-05", true},
        {"2021-01-06", "2021-01-05", true},
        {"2020-12-31", "2021-01-11", true},
        {"2021-01-01", "2021-01-11", false},
        {"2020-12-01", "2021-01-10", false},
    };
    for (const P& c : cases)
        EXPECT_EQ(IsOutsideAmendPeriod(c.d, c.r), c.outside) << c.d << " / " << c.r;
}

TEST(RegistrationNumbers, BusinessNumberCheckDigit)
{
    // Published numbers of well-known companies, with and without dashes.
    for (const char* ok : {"124-81-00998", "1248100998", "220-81-62517", "120-81-47521", "107-86-14075"})
        EXPECT_EQ(CheckBizNo(ok), QStringLiteral("T")) << ok;
    // Nine or eleven digits, or none at all, answer F rather than throw. The first two rows differ
    // from a good number only in the check digit.
    for (const char* bad : {"124-81-00997", "107-86-14076", "124-81-0099", "124-81-009981", "", "---"})
        EXPECT_EQ(CheckBizNo(bad), QStringLiteral("F")) << bad;
    // A blank mask is no number.
    EXPECT_THROW(CheckBizNo("   -  -     "), ConvertError);
    EXPECT_THROW(CheckBizNo("12a-81-00998"), ConvertError);
}

TEST(RegistrationNumbers, ResidentNumberCheckDigitAndBirthDate)
{
    // The last two reach the edges of the check digit, 11 less the weighted sum modulo 11, of
    // which the last digit counts. Their sums are 45 and 55, giving 10 and 11, hence the digits 0
    // and 1.
    for (const char* ok : {"900101-1234568", "9001011234568", "851231-2345673", "000229-4000004",
                           "900101-0000030", "900101-0000051"})
        EXPECT_EQ(CheckResidentNo(ok), QStringLiteral("T")) << ok;
    // Besides a wrong check digit and wrong lengths, these hold month 00, month 13, day 00 and day
    // 32. A letter in the last place answers F, while one inside the birth date throws.
    for (const char* bad : {"900101-1234567", "900001-1234568", "901301-1234568", "900100-1234568",
                            "900132-1234568", "900101-123456", "900101-12345688", "", "900101-123456X"})
        EXPECT_EQ(CheckResidentNo(bad), QStringLiteral("F")) << bad;
    EXPECT_THROW(CheckResidentNo("9001a1-1234568"), ConvertError);
}

TEST(Plausibility, PhoneNumbersAndMailAddresses)
{
    struct B { const char* text; bool result; };
    // Digits are counted, not characters: 02-123-456 is ten characters long but has only eight
    // digits.
    const B phones[] = {
        {"010-1234-5678", true}, {"02-123-456", false}, {"010 1234 5678", false}, {"0101234567", true},
        {"010123456", false}, {"", false}, {"010-1234-567a", false}, {"----------", false},
    };
    for (const B& c : phones)
        EXPECT_EQ(IsPhoneNumber(c.text), c.result) << c.text;

    // The dot need not follow the at sign, so a.b@kr passes. This is a rough check, not a proof of
    // a valid address.
    const B mails[] = {
        {"a@b.kr", true}, {"a.b@kr", true}, {"a@bkr", false}, {"a@b@c.kr", false},
        {"a@b@c.d.kr", true}, {"", false}, {"a.b.kr", false},
    };
    for (const B& c : mails)
        EXPECT_EQ(IsEmailLike(c.text), c.result) << c.text;
}
