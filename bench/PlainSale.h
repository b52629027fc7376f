#pragma once
// A 20-line sales statement and the same rows written by hand, the floor the
// store's save is measured against.

#include "documents/SaleStatement.h"

#include <QSqlDatabase>
#include <QString>

namespace PlainSale {

// Product keys are "P" and keyDigits digits, as the filled database has them.
SaleStatement statement(int keyDigits);

// The n-th of a run of saves spread over the book: a day of 2024, a customer,
// a department and employee, a warehouse, 20 products.
SaleStatement spread(const SaleStatement& base, int n);

// The statement saved by the program's store, in milliseconds; a refusal ends the bench.
double storeSaveMillis(const QSqlDatabase& db, SaleStatement s);

// The statement's rows written by hand in one transaction, each table's insert
// prepared once for the save: header, lines, price log, the money book's row and
// the stock rows (the database's triggers add the running totals to both, as
// they do for the store).
void plainSave(const QSqlDatabase& db, const SaleStatement& s, const QString& key);

}
