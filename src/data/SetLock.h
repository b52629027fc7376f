#pragma once
#include "data/KeyRetry.h"

#include <QString>
#include <QStringList>
#include <utility>

class Transaction;

// A save that replaces a whole set of rows (a warehouse's initial stock, the
// initial balances) deletes the stored set and inserts the new one. Two PCs
// doing that at once would each delete what the other cannot see yet and both
// insert: every row twice. So the save first locks the set's row: a second PC
// waits until the first has committed, then its transaction, begun before that
// commit, meets an update conflict and is run again from the start, now seeing
// the first PC's rows, which it replaces.
namespace SetLock {

// The sets.
inline const QString kInitialStock = QStringLiteral("SAI");
inline const QString kInitialBalances = QStringLiteral("CBI");

// Locks the set's row for the transaction (made when missing). Call it first in
// the save's transaction.
void hold(Transaction& tx, const QString& set);

// Runs save, which opens its own Transaction and calls hold first, until it
// meets neither another PC's save of the set nor a clash of a key it chose
// itself in one of keyColumns. save starts afresh each time.
template <class Save>
decltype(auto) replace(const QStringList& keyColumns, Save&& save)
{
    return KeyRetry::run(keyColumns + QStringList{QStringLiteral("SL_NAME")}, std::forward<Save>(save), true);
}

}
