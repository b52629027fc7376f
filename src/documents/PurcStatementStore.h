#pragma once
#include "books/CollectBook.h"
#include "books/StockBook.h"
#include "documents/PurcStatement.h"
#include "documents/StatementOutcome.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Transaction;

// Purchase statements in the database: the header (TransPurc1), its lines
// (TransPurc2), the purchase price log (CPI_Log), its "TRP" money-book row and
// its "TRP" stock-book rows, always written and removed together in one transaction.
namespace PurcStatementStore {

// The fields a save checks, in the order it checks them. Line: a line whose
// supply does not fit its cell, refused as on Enter; Quantity: a line with a
// product and no quantity; Totals: a total longer than its box.
enum class Field { Line, Quantity, Discount, Company, Supplier, Date, Totals, Receivable };
struct Refusal {
    Field field;
    QString message;
    int line = -1;   // Line: the line's index (0-based, empty lines counted)
};
std::optional<Refusal> validate(const PurcStatement& s);
// The totals of a statement whose lines were priced: Totals when one is too long.
std::optional<Refusal> validateTotals(const PurcStatement& s);

using TradeStatementStore::Outcome;
struct SaveResult {
    Outcome outcome = Outcome::Saved;
    std::optional<Refusal> refusal;
};

// Drops the lines without a product, recomputes the lines and totals, checks
// the fields and stores the statement: without a key under a new one, with a
// key as a rewrite (NotFound when it is gone, Changed when it carries a
// storedVersion the stored rows no longer match). On success `s` holds what was
// stored. A database error leaves nothing stored and `s` as it was, and propagates.
// `alsoWrite` runs last inside the transaction (the user log).
using AlsoWrite = std::function<void(Transaction& tx, const PurcStatement& stored, bool inserted)>;
SaveResult save(const QSqlDatabase& db, PurcStatement& s, StatementStockWriter& stock,
                const AlsoWrite& alsoWrite = {});

// A purchase return: the statement as the return screen shows it (positive) is
// recomputed, checked and stored under a new return key with quantities,
// supplies, taxes, line totals, discount and total negated, the previous balance
// 0, and no price log. On success `s` holds the shown statement with the new key.
SaveResult saveReturn(const QSqlDatabase& db, PurcStatement& s, StatementStockWriter& stock,
                      const AlsoWrite& alsoWrite = {});
PurcStatement negatedForReturn(const PurcStatement& shown);
// "yyyymmddhhmmss" + "ret" from `stamp` upwards that no statement nor money-book row holds.
QString returnKey(const QSqlDatabase& db, const QString& stamp);

// Removes the statement with every row it wrote, unless its stored rows are no
// longer those of storedVersion (no check when empty).
Outcome remove(const QSqlDatabase& db, const QString& key, const QByteArray& storedVersion,
               StatementStockWriter& stock, const std::function<void(Transaction& tx)>& alsoWrite = {});

// The version of the statement's stored rows (which transactions wrote them);
// any later write of them changes it. Empty when there is none.
QByteArray version(const QSqlDatabase& db, const QString& key);
// The stored statement, lines in their order, totals as stored.
std::optional<PurcStatement> load(const QSqlDatabase& db, const QString& key);

// A statement key from `start` upwards that neither the statements nor the money book hold.
QString freeKey(const QSqlDatabase& db, const QString& start);

// What the company owed the supplier before the statement: everything up to its
// date while it has no key; once it has one, earlier days and smaller keys of its
// day, never its own row. None without a supplier.
std::optional<Money> ShowReceivable(const QSqlDatabase& db, const PurcStatement& s);

CollectBook::Row purchaseRow(const PurcStatement& s);
std::vector<StockRow> stockRows(const PurcStatement& s);


using TradeStatementStore::changedMessage;
using TradeStatementStore::notFoundMessage;
using TradeStatementStore::removeChangedMessage;
using TradeStatementStore::saveFailedMessage;

}
