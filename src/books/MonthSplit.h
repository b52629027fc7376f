#pragma once
#include <QString>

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
