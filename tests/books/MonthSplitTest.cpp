// A period split into whole months (read from the kept sums) and broken ends
// (read from the rows).
#include "books/MonthSplit.h"

#include <gtest/gtest.h>

TEST(MonthSplitTest, WholeMonthsAndTheirEnds)
{
    struct Case {
        const char* from;
        const char* to;
        bool whole;
        const char* wholeFrom;
        const char* wholeTo;
    };
    const Case cases[] = {
        {"2024-01-15", "2024-12-20", true, "2024-02-01", "2024-12-01"},
        {"2024-01-01", "2024-12-31", true, "2024-01-01", "2025-01-01"},
        {"2024-12-31", "2024-01-01", true, "2024-01-01", "2025-01-01"},   // the dates either way round
        // An empty start, typed or the blank mask, takes every month before the end.
        {"", "2024-12-31", true, "", "2025-01-01"},
        {"    -  -  ", "2024-12-31", true, "    -  -  ", "2025-01-01"},
        {"    -  -  ", "2024-12-20", true, "    -  -  ", "2024-12-01"},
        {"2024-03-05", "2024-03-05", false, "", ""},
        {"2024-03-05", "2024-03-20", false, "2024-04-01", "2024-03-01"},
        {"2024-02-30", "2024-12-31", false, "", ""},
    };
    for (const Case& c : cases) {
        const MonthSplit m = splitByMonth(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        SCOPED_TRACE(std::string(c.from) + " ~ " + c.to);
        EXPECT_EQ(m.whole, c.whole);
        if (c.whole) {
            EXPECT_EQ(m.wholeFrom, QString::fromLatin1(c.wholeFrom));
            EXPECT_EQ(m.wholeTo, QString::fromLatin1(c.wholeTo));
        }
    }
}
