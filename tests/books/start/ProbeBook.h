#pragma once
#include "books/KeptTotals.h"
#include "data/Query.h"

#include <QString>

namespace ProbeBook {
const KeptTotals::Kind& keptSums();
// The book's writer: notes its kind inside the caller's transaction, then writes.
void write(Transaction& tx, const QString& pk, const QString& key, const QString& amount);
}
