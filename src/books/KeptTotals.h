#pragma once
#include <QStringList>

class Transaction;

// Every sum the database keeps beside its books (running stock and balances,
// the monthly sums per department, per product of the stock book and of the
// lines), made anew from the rows: after schema steps, which may have changed
// the books or brought in their triggers.
namespace KeptTotals {
void rebuild(Transaction& tx);
// The tables rebuild fills: each keeps deltas per key (text columns) that add up
// to the sums (number columns).
QStringList tables();
}
