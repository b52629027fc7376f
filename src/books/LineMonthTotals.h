#pragma once
#include "books/KeptTotals.h"

#include <QString>

class Transaction;

// The sales and purchase lines' sums per product and month (side 'S' or 'P'):
// kept rows in LineMonthTotal, the lines' triggers' deltas in LineMonthDelta
// until TotalsFolder merges them, both read through LineMonthSums; the product
// as the line names it (key, code, name); keys as SaleOrgTotals.
namespace LineMonthTotals {

// The kind, noted by the writers of the sales and purchase lines.
const KeptTotals::Kind& keptSums();

// Makes the sums anew from the lines of both sides (after the schema steps and a restore).
void rebuild(Transaction& tx);

}
