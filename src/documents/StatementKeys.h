#pragma once
#include "documents/TradeSide.h"

#include <QSqlDatabase>
#include <QString>

class Transaction;

// The keys of the sales and purchase statements (TransSale1, TransPurc1): a
// statement's key is also its money-book row's, so a free key is free in both.
namespace StatementKeys {

bool exists(const QSqlDatabase& db, TradeSide side, const QString& key);
// Takes the statement's header row for this transaction, so that no one else
// rewrites or removes it until the commit; false when it is gone.
bool lockHeader(Transaction& tx, TradeSide side, const QString& key);
// The first key from `start` on that neither a statement nor a money-book row
// holds; throws ConvertError when `start` is no number.
QString freeKey(const QSqlDatabase& db, TradeSide side, const QString& start);
// A return's key: the stamp's first fourteen digits and "ret", counted up
// past the keys taken.
QString returnKey(const QSqlDatabase& db, TradeSide side, const QString& stamp);

}
