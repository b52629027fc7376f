#include "books/MonthSplit.h"

#include <QDate>
#include <algorithm>

MonthSplit splitByMonth(const QString& date1, const QString& date2)
{
    MonthSplit s;
    s.from = std::min(date1, date2);
    s.to = std::max(date1, date2);
    const QString format = QStringLiteral("yyyy-MM-dd");
    const QDate last = QDate::fromString(s.to, format);
    if (date1 == date2 || !last.isValid())
        return s;
    // An empty start ("" or the blank mask "    -  -  ") takes every month before the end.
    if (QString(s.from).remove(QLatin1Char('-')).trimmed().isEmpty()) {
        s.wholeFrom = s.from;
    } else {
        const QDate first = QDate::fromString(s.from, format);
        if (!first.isValid())
            return s;
        s.wholeFrom = (first.day() == 1 ? first : first.addMonths(1)).toString(QStringLiteral("yyyy-MM-01"));
    }
    // The first day of the month after the last whole one: the end's own month
    // unless the end is its last day.
    s.wholeTo = last.addDays(1).toString(QStringLiteral("yyyy-MM-01"));
    s.whole = s.wholeFrom < s.wholeTo;
    return s;
}
