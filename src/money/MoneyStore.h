#pragma once
#include "books/CollectBook.h"
#include "core/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Collections from customers and payments to suppliers as the money screens
// enter, change, delete and show them: one row of the money book each, written
// through its unit in one transaction per save.
namespace MoneyStore {

enum class Kind { Collection, Payment };

CollectBook::Origin originOf(Kind k);
// The balance the screen shows beside the customer: receivable or payable.
CollectBook::Balance balanceOf(Kind k);

// One collection or payment as the screen holds it.
struct Entry {
    QString pk;      // empty until the entry screen's first save attempt
    QByteArray storedVersion;   // the stored row's digest as loaded (a change must find it unchanged)
    QString tsPk;    // a collection typed into a sales statement: that statement's key
    QString date;    // "yyyy-mm-dd"
    CollectBook::Party party;
    Money cash, card, draft, discount;
    QString memo;
    // As loaded: the stored kind and amounts, none where a column is empty
    // (an initial balance carries a total and no parts).
    std::optional<CollectBook::Origin> origin;
    struct Amounts {
        std::optional<Money> total, cash, card, draft, discount;
    } stored;
};

// The collected or paid total: cash + card + draft − discount, whatever its sign.
Money totalOf(const Entry& e);

// Stores a new row under e.pk, or the first free key above it when another row
// holds it (also one another PC takes at the same moment); e.pk becomes the key
// stored. A database error propagates and leaves nothing stored.
void insert(const QSqlDatabase& db, Kind k, Entry& e);

// NotFound: no such row (deleted elsewhere). ReadOnly: the row is not one this
// screen may rewrite (an initial balance, a collection typed into a statement).
// Changed: the row is no longer the version loaded (changed on another PC
// since, or being changed now); nothing written.
enum class Outcome { Done, NotFound, ReadOnly, Changed };

// Rewrites the stored row of e.pk in place, keeping its kind; the row must
// still be e.storedVersion (no check when empty).
Outcome update(const QSqlDatabase& db, Kind k, const Entry& e);

// Removes the row of `key`. A collection typed into a sales statement also
// leaves that statement's header: its grand total takes the collected amount
// back and its collection columns are emptied, from the values stored at that
// moment, in the same transaction. The collection list also deletes an initial
// balance it lists (withInitial).
// Changed, and nothing removed, when the row is not the version `loaded` (no
// check when empty) or another PC is changing it now.
Outcome remove(const QSqlDatabase& db, Kind k, const QString& key, bool withInitial = false,
               const QByteArray& loaded = {});
// A digest of the stored row; empty when there is none.
QByteArray version(const QSqlDatabase& db, const QString& key);
// The refusals of Changed.
QString changedMessage(Kind k);
QString removeChangedMessage(Kind k);

// The stored row of `key`, whatever its kind.
std::optional<Entry> load(const QSqlDatabase& db, const QString& key);

// The customer's receivable (collections) or payable (payments) as of `date`.
Money balance(const QSqlDatabase& db, Kind k, const QString& custPk, const QString& date);

// The collection key the header of sales statement `tsPk` holds now (empty
// when it holds none); none when there is no such statement.
std::optional<QString> statementCollectionKey(const QSqlDatabase& db, const QString& tsPk);

// True when the row of this kind may be changed on the change screen.
bool isChangeable(Kind k, const Entry& stored);

}
