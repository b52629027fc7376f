#pragma once
#include <QString>
#include <functional>

// A period split into its whole months, read from monthly sums kept by the
// database, and the days before and after them, read from the rows (the money
// book's CollectTotal, the sales lines' SaleOrgTotal). A period of one day, or
// with a date the calendar does not know (other than an empty start, which
// takes every month before the end), has no whole month and is read from the
// rows alone.
struct MonthSplit {
    bool whole = false;
    QString from, to;             // the period, lower and higher (as the rows' rule takes it)
    QString wholeFrom, wholeTo;   // the whole months: a first day, inclusive; a first day, exclusive
};
MonthSplit splitByMonth(const QString& date1, const QString& date2);
// The same, with no whole month while the monthly sums owe a comparison with
// their rows (KeptTotals::owed): then every figure comes from the rows.
MonthSplit splitByMonth(const QString& date1, const QString& date2, bool sumsOwed);

class Query;

// The period's rows through the monthly sums: the whole months and the texts
// kept under their own key (keyColumn >= and < bounds, bound with the prefix
// given), then the broken ends from the rows (dateColumn), each member joined
// by "union all". months and rows turn a condition into one member's select;
// every member yields the same columns. Needs m.whole.
void addMonthsAndEnds(Query& q, const MonthSplit& m, const QString& prefix, const QString& keyColumn,
                      const QString& dateColumn, const std::function<QString(const QString&)>& months,
                      const std::function<QString(const QString&)>& rows);
