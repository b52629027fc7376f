#pragma once
#include <QString>

class Transaction;

// The monthly sums of the sales lines per department and employee
// (SaleOrgTotal, kept by the lines' trigger, merged by TotalsFolder): a line
// whose date is a calendar date counts under 'M' and its month, any other date
// under 'D' and its exact text (sale_total_key in the database).
namespace SaleOrgTotals {

// Makes the sums anew from the lines (after the schema steps and a restore).
void rebuild(Transaction& tx);

// A period split into its whole months, read from the sums, and the days
// before and after them, read from the lines. A period of one day, or with a
// date the calendar does not know (other than an empty start), has no whole
// month and is read from the lines alone.
struct Split {
    bool whole = false;
    QString from, to;             // the period, lower and higher (as the lines' rule takes it)
    QString wholeFrom, wholeTo;   // the whole months: a first day, inclusive; a first day, exclusive
};
Split split(const QString& date1, const QString& date2);

}
