/*
 * Checks the date ranges behind a period picker without opening a window. One table compares
 * ready-made weeks, months, quarters and halves with their expected first and last days. A second
 * presses a short run of buttons on a fresh PeriodChoice and compares the range it ends on, and a
 * last test follows one object to see which row shows arrows and which year is kept. The day is
 * passed in by the tests as fixed ISO text.
 */
#include "master/PeriodChoice.h"
#include "Print.h"

#include <gtest/gtest.h>

namespace {
QDate d(const char* iso)
{
    // A text that is no valid ISO date gives a null QDate instead of an error, so look at the
    // literals first when a case fails oddly.
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// The two ends are kept as text and not parsed, which is how an open start can be written as an
// empty string.
Period p(const char* from, const char* to)
{
    return {QString::fromLatin1(from), QString::fromLatin1(to)};
}
}

// Stands outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup on
// Period, which does not look into an unnamed namespace.
void PrintTo(const Period& x, std::ostream* os)
{
    *os << x.from.toStdString() << " ~ " << x.to.toStdString();
}

TEST(Periods, ReadyMadePeriods)
{
    struct Case { const char* what; Period got, want; };
    // Weeks run from Monday to Sunday and are not cut at a year end: 2020-12-31 is a Thursday, so
    // its week is 2020-12-28 to 2021-01-03.
    const Case cases[] = {
        {"week on a Monday", Periods::week(d("2024-01-01")), p("2024-01-01", "2024-01-07")},
        {"week on a Sunday", Periods::week(d("2024-01-07")), p("2024-01-01", "2024-01-07")},
        {"week across a year end", Periods::week(d("2020-12-31")), p("2020-12-28", "2021-01-03")},
        {"week across a year end, from the new year", Periods::week(d("2021-01-03")), p("2020-12-28", "2021-01-03")},
        {"February of a leap year", Periods::month(d("2024-02-10")), p("2024-02-01", "2024-02-29")},
        {"February of another year", Periods::month(d("2023-02-10")), p("2023-02-01", "2023-02-28")},
        {"a day", Periods::day(d("2024-02-29")), p("2024-02-29", "2024-02-29")},
        {"a year", Periods::year(d("2024-07-04")), p("2024-01-01", "2024-12-31")},
        {"first quarter", Periods::quarter(2024, 1), p("2024-01-01", "2024-03-31")},
        {"second quarter", Periods::quarter(2024, 2), p("2024-04-01", "2024-06-30")},
        {"third quarter", Periods::quarter(2024, 3), p("2024-07-01", "2024-09-30")},
        {"fourth quarter", Periods::quarter(2024, 4), p("2024-10-01", "2024-12-31")},
        {"first half", Periods::half(2024, 1), p("2024-01-01", "2024-06-30")},
        {"second half", Periods::half(2024, 2), p("2024-07-01", "2024-12-31")},
        {"everything", Periods::all(d("2024-03-15")), p("", "2024-03-15")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

// Button sequences from a given day: the arrows read the boxes as they stand.
TEST(PeriodChoice, ArrowsStepFromTheBoxes)
{
    using Row = PeriodChoice::Row;
    struct Case {
        const char* what;
        const char* today;
        std::function<void(PeriodChoice&, const QDate&)> press;
        Period want;
    };
    // Expected ranges show that a step back counts from the first day and a step on from the last.
    // The first half ends on 2024-06-30, so the next month is July; the first quarter starts on
    // Monday 2024-01-01, so the week before it starts on 2023-12-25.
    const Case cases[] = {
        {"day back over February 29", "2024-03-01", [](PeriodChoice& c, const QDate& t) { c.today(t); c.prev(Row::Day); },
         p("2024-02-29", "2024-02-29")},
        {"day on", "2024-12-31", [](PeriodChoice& c, const QDate& t) { c.today(t); c.next(Row::Day); },
         p("2025-01-01", "2025-01-01")},
        {"week back", "2024-01-03", [](PeriodChoice& c, const QDate& t) { c.thisWeek(t); c.prev(Row::Week); },
         p("2023-12-25", "2023-12-31")},
        {"week on", "2024-12-25", [](PeriodChoice& c, const QDate& t) { c.thisWeek(t); c.next(Row::Week); },
         p("2024-12-30", "2025-01-05")},
        {"month on from December", "2021-12-15", [](PeriodChoice& c, const QDate& t) { c.thisMonth(t); c.next(Row::Month); },
         p("2022-01-01", "2022-01-31")},
        {"month back from January", "2022-01-15", [](PeriodChoice& c, const QDate& t) { c.thisMonth(t); c.prev(Row::Month); },
         p("2021-12-01", "2021-12-31")},
        {"month back into a leap February", "2024-03-31", [](PeriodChoice& c, const QDate& t) { c.thisMonth(t); c.prev(Row::Month); },
         p("2024-02-01", "2024-02-29")},
        {"year back", "2024-05-05", [](PeriodChoice& c, const QDate& t) { c.thisYear(t); c.prev(Row::Year); },
         p("2023-01-01", "2023-12-31")},
        {"quarters stay in the opening year", "2024-05-05",
         [](PeriodChoice& c, const QDate& t) { c.thisYear(t); c.next(Row::Year); c.quarter(1); },
         p("2024-01-01", "2024-03-31")},
        {"week arrows act on a quarter", "2024-05-05",
         [](PeriodChoice& c, const QDate& t) { c.thisWeek(t); c.quarter(1); c.prev(Row::Week); },
         p("2023-12-25", "2023-12-31")},
        {"month on from a half", "2024-05-05",
         [](PeriodChoice& c, const QDate& t) { c.thisMonth(t); c.half(1); c.next(Row::Month); },
         p("2024-07-01", "2024-07-31")},
        {"no arrow moves an open-ended period", "2024-05-05",
         [](PeriodChoice& c, const QDate& t) {
             c.thisMonth(t);
             c.all(t);
             for (Row r : {Row::Day, Row::Week, Row::Month, Row::Year}) {
                 c.prev(r);
                 c.next(r);
             }
         },
         p("", "2024-05-05")},
    };
    for (const Case& c : cases) {
        // Each case gets its own object, so no row or opening year carries over from the case
        // before.
        PeriodChoice choice(d(c.today));
        c.press(choice, d(c.today));
        EXPECT_EQ(choice.period(), c.want) << c.what;
    }
}

TEST(PeriodChoice, StartsOnTodayWithNoArrowsAndTheButtonsPickTheirRow)
{
    using Row = PeriodChoice::Row;
    PeriodChoice c(d("2024-05-05"));
    EXPECT_EQ(c.period(), p("2024-05-05", "2024-05-05"));
    EXPECT_EQ(c.arrows(), Row::None);
    EXPECT_EQ(c.year(), 2024);
    c.thisWeek(d("2024-05-05"));
    EXPECT_EQ(c.arrows(), Row::Week);
    c.quarter(2);
    c.half(2);
    c.all(d("2024-05-05"));
    // The quarter, half and open-ended buttons change the range but leave the arrows on the row
    // picked before them.
    EXPECT_EQ(c.arrows(), Row::Week);
    c.thisYear(d("2025-01-01"));   // past midnight of a year end: the year shown is the clock's
    EXPECT_EQ(c.arrows(), Row::Year);
    EXPECT_EQ(c.period(), p("2025-01-01", "2025-12-31"));
    c.quarter(1);   // the fixed periods keep the opening year
    EXPECT_EQ(c.period(), p("2024-01-01", "2024-03-31"));
}
