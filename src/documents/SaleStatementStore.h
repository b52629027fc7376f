#pragma once
#include "books/CollectBook.h"
#include "documents/SaleStatement.h"
#include "documents/StatementOutcome.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class StatementStockWriter;
class Transaction;

// Sales statements in the database: the header (TransSale1), its lines
// (TransSale2), the sales price log (CPO_Log), its money-book rows and its
// stock-book rows, always written and removed together in one transaction.
namespace SaleStatementStore {

// The fields a save checks, in the order it checks them.
// Line: a line whose supply does not fit, refused as on Enter; checked first.
enum class Field { Line, Company, Customer, Date, CollectDate };
struct Refusal {
    Field field;
    QString message;
    int line = -1;   // Line: the line's index (0-based, empty lines counted)
};
// The first field that stops a save, if any.
std::optional<Refusal> validate(const SaleStatement& s);

using TradeStatementStore::Outcome;
struct SaveResult {
    Outcome outcome = Outcome::Saved;
    std::optional<Refusal> refusal;   // Refused: why
    QStringList messages;             // what the recomputation had to say (round-off)
};

// Recomputes the lines and totals as the screen does, checks the fields, drops
// the lines without a product and stores the statement. Without a key it is
// inserted under a new one; with a key it is rewritten (NotFound when it is gone).
// On success `s` holds what was stored: key, collection key, compacted lines.
// A database error leaves nothing stored and `s` as it was, and propagates.
// `alsoWrite` runs last inside the save's transaction with the statement as it
// is stored and whether it was inserted, so what it writes (the user log)
// commits or fails with the statement.
// A rewrite of a statement that carries a storedVersion (loaded, or saved before)
// is Changed when the stored rows differ from that version.
using AlsoWrite = std::function<void(Transaction& tx, const SaleStatement& stored, bool inserted)>;
SaveResult save(const QSqlDatabase& db, SaleStatement& s, StatementStockWriter& stock,
                const AlsoWrite& alsoWrite = {});

// The change screen's rewrite of a loaded statement: as save, but the totals end
// with the change screen's rules (CollectSum2; receivable1 is read first when a
// collection dated before the statement needs it), the collection row gets a new
// time key whenever money was collected, and the stored rows must still be the
// loaded version.
SaveResult update(const QSqlDatabase& db, SaleStatement& s, StatementStockWriter& stock,
                  const AlsoWrite& alsoWrite = {});

// Removes the statement with every row it wrote; false when there is none.
// `alsoWrite` runs inside the removal's transaction.
bool remove(const QSqlDatabase& db, const QString& key, StatementStockWriter& stock,
            const std::function<void(Transaction& tx)>& alsoWrite = {});
// The same for a screen that shows the statement: Changed, and nothing removed,
// when its stored rows are no longer those of storedVersion (changed on another
// PC since it was loaded; no check when empty) or another PC is changing it now;
// NotFound when it is gone; Saved when removed.
Outcome removeChecked(const QSqlDatabase& db, const QString& key, const QByteArray& storedVersion,
                      StatementStockWriter& stock, const std::function<void(Transaction& tx)>& alsoWrite = {});

// The version of the statement's stored rows (header, lines and its money-book
// rows: which transactions wrote them, and how many there are); any later
// write of them changes it. Empty when there is no such statement.
QByteArray version(const QSqlDatabase& db, const QString& key);

// The stored statement, lines in their order; totals as stored, not recomputed.
std::optional<SaleStatement> load(const QSqlDatabase& db, const QString& key);

// A statement key from `start` upwards that neither the statements nor the money
// book hold (the key goes into both).
QString freeKey(const QSqlDatabase& db, const QString& start);

// The previous balance 전잔금 of the statement: everything up to its date while it
// has no key; once it has one, earlier days and smaller keys of its day, never its
// own rows (neither its sale row nor its collection). None without a customer.
std::optional<Money> ShowReceivable(const QSqlDatabase& db, const SaleStatement& s);
// The change screen's previous balance of a stored statement: earlier days and
// smaller keys of its day, never its own sale row, and with `leaveOutCollection`
// not its collection row (cbPk) either. None without a customer.
std::optional<Money> previousBalance(const QSqlDatabase& db, const SaleStatement& s, bool leaveOutCollection);

// The statement's money-book rows as saving writes them.
CollectBook::Party party(const SaleStatement& s);
CollectBook::Row saleRow(const SaleStatement& s);
// The collection typed into it, when money was collected.
std::optional<CollectBook::Row> collectionRow(const SaleStatement& s);

// A sales return (반품): the statement as the return screen shows it (amounts
// and quantities positive) is recomputed, checked like a statement and stored
// under a new return key with every amount, quantity and margin negated (unit
// prices stay positive), its money-book row and stock rows negated alike, its
// round-off cut and settings kept, and neither a price log nor a collection.
// On success `s` holds the shown statement with its compacted lines and the new key.
SaveResult saveReturn(const QSqlDatabase& db, SaleStatement& s, StatementStockWriter& stock,
                      const AlsoWrite& alsoWrite = {});
// The statement as a return stores it: its lines and totals turned by the return
// rule (books/ReturnRule.h), the previous balance and grand total 0, no collection.
SaleStatement negatedForReturn(const SaleStatement& shown);
// A return key "yyyymmddhhmmss" + "ret" from `stamp` (14 digits) upwards that
// neither the statements nor the money book hold.
QString returnKey(const QSqlDatabase& db, const QString& stamp);


using TradeStatementStore::changedMessage;
using TradeStatementStore::notFoundMessage;
using TradeStatementStore::removeChangedMessage;
using TradeStatementStore::saveFailedMessage;

}
