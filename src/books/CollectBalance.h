#pragma once
#include "books/CollectBook.h"
#include "core/MoneyRange.h"

namespace CollectBook {
// Carried into a period starting on d (balanceBefore), exactly however far it
// passes the money type: a balance built on it (a ledger's closing one) still
// shows when that fits.
MoneySum exactBalanceBefore(const QSqlDatabase& db, Balance b, const QString& custPk, const QString& date);
}
