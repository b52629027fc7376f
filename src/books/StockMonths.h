#pragma once
#include "core/MoneyRange.h"
#include "core/Money.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class Query;
class Transaction;

// The stock book's sums per product and month (kept rows in StockMonthTotal,
// the book's trigger's deltas in StockMonthDelta until the stock fold merges
// them, both read through StockMonthSums): the stock quantity signed by
// direction and, over the sales rows, quantity, amount (price times quantity
// to four places) and margin. A row counts under sale_total_key of its date.
namespace StockMonths {

// A stock row's price times quantity (alias: "" or "a."), as the sums keep it and
// the profit reads it.
QString rowAmount(const QString& alias);

// Makes the sums anew from the rows (after the schema steps and a restore).
void rebuild(Transaction& tx);

// Stock per product over every warehouse of the rows dated date1 to date2 (the
// report screens' period rule); an empty start takes every row up to date2.
// Whole months come from the sums, the broken ends from the rows; up to a date,
// from whichever end is nearer: the start, or today's running totals less the
// months and rows after the date. While the kind is owed, from the rows; an
// empty start from the warehouses' running totals less the rows dated later
// once the comparison found those totals right. Products whose rows add up to
// nothing are absent.
// Exact: a product whose stock passes the money type is told apart by its sum.
QHash<QString, MoneySum> stockOfPeriod(const QSqlDatabase& db, const QString& date1, const QString& date2,
                                    const QString& today);

// The same figure summed from the rows alone (the reference).
QHash<QString, MoneySum> plainStockOfPeriod(const QSqlDatabase& db, const QString& date1, const QString& date2);

// Units per product of the stock rows `where` keeps (it adds " where ..." and
// its parameters to a statement over StockBook), zeros included: one sum a
// product, as a plain read sums them, so that reading every row while the
// sums are owed costs what that read costs. Where a sum, or a running sum on
// the way, passes a bigint the engine refuses the statement, and the rows are
// summed again in two parts that cannot pass it.
QHash<QString, MoneySum> unitsOfRows(const QSqlDatabase& db, const std::function<void(Query&)>& where);

}
