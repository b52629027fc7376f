/*
 * Splits a range of date texts into whole months, which kept sums can answer, and the days left at
 * both ends, which must come from the rows. splitByMonth works out the borders, and
 * addMonthsAndEnds turns them into selects joined by "union all". The borders are half open, so no
 * day is counted twice.
 */
#include "books/MonthSplit.h"

#include "data/Query.h"

#include <QDate>
#include <algorithm>

MonthSplit splitByMonth(const QString& date1, const QString& date2)
{
    MonthSplit s;
    // Dates as yyyy-MM-dd sort as text, so the two may come in either order, and a blank one sorts
    // first.
    s.from = std::min(date1, date2);
    s.to = std::max(date1, date2);
    const QString format = QStringLiteral("yyyy-MM-dd");
    const QDate last = QDate::fromString(s.to, format);
    if (date1 == date2 || !last.isValid())
        return s;
    // An empty start ("" or the blank mask "    -  -  ") takes every month before the end.
    if (QString(s.from).remove(QLatin1Char('-')).trimmed().isEmpty()) {
        // Keeping the blank makes from equal wholeFrom, so no select for leading days is added
        // later.
        s.wholeFrom = s.from;
    } else {
        const QDate first = QDate::fromString(s.from, format);
        if (!first.isValid())
            return s;
        // From 2024-01-15 the first whole month starts on 2024-02-01; from 2024-01-01 it is
        // January itself.
        s.wholeFrom = (first.day() == 1 ? first : first.addMonths(1)).toString(QStringLiteral("yyyy-MM-01"));
    }
    // The first day of the month after the last whole one: the end's own month
    // unless the end is its last day.
    s.wholeTo = last.addDays(1).toString(QStringLiteral("yyyy-MM-01"));
    // An end of 2024-03-20 gives 2024-03-01 and one of 2024-03-31 gives 2024-04-01. Within one
    // partial month wholeTo is not after wholeFrom, so nothing is whole.
    s.whole = s.wholeFrom < s.wholeTo;
    return s;
}

MonthSplit splitByMonth(const QString& date1, const QString& date2, bool sumsOwed)
{
    MonthSplit s = splitByMonth(date1, date2);
    if (sumsOwed)
        s.whole = false;
    return s;
}

void addMonthsAndEnds(Query& q, const MonthSplit& m, const QString& prefix, const QString& keyColumn,
                      const QString& dateColumn, const std::function<QString(const QString&)>& months,
                      const std::function<QString(const QString&)>& rows)
{
    // The prefix keeps parameter names apart when one statement holds several splits.
    const QString p = prefix;
    q.add(months(QStringLiteral("%1 >= :%2first_month and %1 < :%2after_month").arg(keyColumn, p)));
    q.add(QStringLiteral(" union all "));
    // Day keys start with D and month keys with M, so neither range catches the other's keys.
    q.add(months(QStringLiteral("%1 >= :%2first_odd and %1 < :%2after_odd and %1 <= :%2last_odd").arg(keyColumn, p)));
    q.param(p + QStringLiteral("first_month"), QStringLiteral("M") + m.wholeFrom.left(7));
    q.param(p + QStringLiteral("after_month"), QStringLiteral("M") + m.wholeTo.left(7));
    q.param(p + QStringLiteral("first_odd"), QStringLiteral("D") + m.wholeFrom);
    q.param(p + QStringLiteral("after_odd"), QStringLiteral("D") + m.wholeTo);
    q.param(p + QStringLiteral("last_odd"), QStringLiteral("D") + m.to);
    if (m.from < m.wholeFrom) {
        q.add(QStringLiteral(" union all "));
        q.add(rows(QStringLiteral("%1 >= :%2from_date and %1 < :%2whole_from").arg(dateColumn, p)));
        q.param(p + QStringLiteral("from_date"), m.from).param(p + QStringLiteral("whole_from"), m.wholeFrom);
    }
    // Skipped when the end closes its month, as wholeTo is then the day after it.
    if (m.wholeTo <= m.to) {
        q.add(QStringLiteral(" union all "));
        q.add(rows(QStringLiteral("%1 >= :%2whole_to and %1 <= :%2to_date").arg(dateColumn, p)));
        q.param(p + QStringLiteral("whole_to"), m.wholeTo).param(p + QStringLiteral("to_date"), m.to);
    }
}
