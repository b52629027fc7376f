#pragma once
#include "books/KeptTotals.h"

#include <QString>

class Transaction;

// The monthly sums of the sales lines per department and employee
// (SaleOrgTotal, kept by the lines' trigger, merged by TotalsFolder): a line
// whose date is a calendar date counts under 'M' and its month, any other date
// under 'D' and its exact text (sale_total_key in the database). A period reads
// them by MonthSplit.
namespace SaleOrgTotals {

// The kind, noted by the writers of the sales lines.
const KeptTotals::Kind& keptSums();

// Makes the sums anew from the lines (after the schema steps and a restore).
void rebuild(Transaction& tx);

}
