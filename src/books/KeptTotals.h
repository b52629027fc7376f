#pragma once
#include <QStringList>

#include <functional>

class Transaction;

// Every sum the database keeps beside its books (running stock and balances,
// the monthly sums per department, per product of the stock book and of the
// lines), made anew from the rows: after schema steps, which may have changed
// the books or brought in their triggers.
namespace KeptTotals {
void rebuild(Transaction& tx);
// The step's name as a progress window shows it.
QString stepName();
// The tables rebuild fills: each keeps deltas per key (text columns) that add up
// to the sums (number columns).
QStringList tables();

// Runs a fill of kept sums from its book, grouped by the sums' keys
// (fill(false)). A key whose sum passes its column makes the engine refuse the
// whole statement; the fill then runs again with every book row a row of its
// own (fill(true): grouped by the row's db key as well), so that no sum is lost
// and none stops the rebuild. Readers add such rows up as they add up deltas,
// and the folds merge them as far as they fit.
void fillByKeyOrRow(const std::function<void(bool byRow)>& fill);
// What a fill groups by besides its keys: the book row's db key, when by row.
QString rowGroup(bool byRow);
}
