#pragma once
#include "books/KeptTotals.h"
#include "core/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

class DbError;
class Transaction;

// The money book. Every document that changes what a customer owes, or what
// the company owes a supplier, writes its row here through this unit, and every
// balance is summed here. Beside the rows the database keeps each customer's
// sums per side and month (CollectTotal, by a trigger, schema step 0015), so a
// balance reads the months before its day's month from those sums and only
// that month's rows: its cost does not grow with the customer's history.
//
// Writers build a row with one of the builders below and insert it inside their
// own document's transaction; nothing here opens a transaction.
namespace CollectBook {

enum class Origin {
    Sale,            // "TRS": a sales statement or sales return
    Purchase,        // "TRP": a purchase statement or purchase return
    Collection,      // "CBC": money received from a customer
    Payment,         // "CBP": money paid to a supplier
    InitialBalance,  // "CBI": a customer's receivable carried forward
};
QString originCode(Origin o);
// "2" for the sales side (TRS, CBC, CBI), "1" for the purchase side (TRP, CBP).
QString sideCode(Origin o);
std::optional<Origin> originFromCode(const QString& code);

// Receivables sum TRS, CBC and CBI rows; payables TRP and CBP rows.
enum class Balance { Receivable, Payable };

// Who a row is booked on, as shown on the screen at saving.
struct Party {
    QString custPk, custName;
    QString emoPk, emoName, empPk, empName;
};

// One row. A column a kind does not carry stays unset and is never written.
struct Row {
    QString cbPk;
    Origin origin = Origin::Sale;
    QString cbDate;
    Party party;
    QString tsPk;                       // CBC typed into a sales statement: that statement's key
    std::optional<Money> tsTotal, tsSupply, tsTax, tsReceivable, tsDiscount, tsRoundOff;
    std::optional<QString> tsMemo;
    std::optional<Money> cbTotal, cbCash, cbCard, cbDraft, cbDiscount;
    std::optional<QString> cbMemo;
};

// Amounts of a statement row, as the statement header holds them.
struct StatementAmounts {
    Money total, supply, tax, receivable, discount, roundOff;
    QString memo;
};

// Amounts of a collection or payment.
struct Receipt {
    Money cash, card, draft, discount;
};

// A sales statement ("TRS") under its key; a return passes its amounts negated.
Row saleRow(const QString& key, const QString& date, const Party& party, const StatementAmounts& a);
// A purchase statement ("TRP"): the sale row's columns without the round-off.
Row purchaseRow(const QString& key, const QString& date, const Party& party, const StatementAmounts& a);
// A collection entered on the collection screens: total = cash + card + draft − discount.
Row collectionRow(const QString& key, const QString& date, const Party& party, const Receipt& r,
                  const QString& memo);
// A collection typed into a sales statement: total = cash + card + draft, no discount,
// linked by the statement's key and carrying the balance before it.
Row statementCollectionRow(const QString& key, const QString& statementKey, const QString& date,
                           const Party& party, const Receipt& r, Money balanceBefore);
// A payment to a supplier: total = cash + card + draft − discount.
Row paymentRow(const QString& key, const QString& date, const Party& party, const Receipt& r,
               const QString& memo);
// An initial receivable carried forward. It counts like a collection, so an
// amount the customer owes is passed negative.
Row initialBalanceRow(const QString& key, const QString& date, const QString& custPk,
                      const QString& custName, Money amount);

// Writes the row in the caller's transaction. A key another row already has
// fails on the table's primary key (DbError -803, see isDuplicateKey).
void insert(Transaction& tx, const Row& row);
// Many rows of one kind (a batch of initial balances): one statement prepared for them all.
void insertMany(Transaction& tx, const std::vector<Row>& rows);
// Rewrites a row in place (collection and payment changes): every column the kind
// carries, matched by key and kind. Returns the number of rows changed (0 or 1).
int update(Transaction& tx, const Row& row);
// Removes a document's own row: by key and kind, so no other document's row goes.
int remove(Transaction& tx, const QString& key, Origin origin);
// Removes the collections typed into a sales statement.
int removeStatementCollections(Transaction& tx, const QString& statementKey);
// Removes every initial balance (the initial-balance screen replaces them as a whole).
int removeInitialBalances(Transaction& tx);

// True when e is a second row under a key the book already has.
bool isDuplicateKey(const DbError& e);

// Keys.
bool keyTaken(const QSqlDatabase& db, const QString& key);
// The first key from start (a 17-digit time key) upwards that no row holds.
QString freeKey(const QSqlDatabase& db, const QString& start);
// A batch of keys (ascending): each wanted key, or, when a row holds it, the next
// key above it and above the batch's key before it that no row holds, so that
// the batch keeps its order. Rows this transaction removed hold no key.
QStringList freeKeys(const QSqlDatabase& db, const QStringList& wanted);
// A collection typed into the statement of key k: k + 1 while free, else the next
// free key above; with the advance box ticked k − 1 (or the next free key below),
// so that it counts before the statement.
QString statementCollectionKey(const QSqlDatabase& db, const QString& statementKey, bool advance = false);
// Initial balances: the batch's time stamp "yyyymmddhhmmss" and the grid row as
// three digits; from row 1000 on each thousand adds a second to the stamp, so the
// key keeps its seventeen digits.
QString initialBalanceKey(const QString& stamp, int gridRow);

// The three balance rules; each reads the carried monthly sums and one month of
// the customer's rows, both by index. Rows without a sum count 0. Each equals
// the plain sum over the customer's rows.
// 1. As of date d: every row dated d or earlier.
Money balanceAsOf(const QSqlDatabase& db, Balance b, const QString& custPk, const QString& date);
// 2. Previous balance of the document of key k dated d: earlier days, and on day d
//    the keys smaller than k; never the document's own row, nor the row of
//    otherKey when one is given (a statement's own collection).
Money previousBalance(const QSqlDatabase& db, Balance b, const QString& custPk, const QString& date,
                      const QString& key, const QString& otherKey = QString());
// 3. Carried into a period starting on d: every row dated before d.
Money balanceBefore(const QSqlDatabase& db, Balance b, const QString& custPk, const QString& date);
// A balance that passes the money type is not read: each rule throws
// AmountRangeError with this message.
QString balanceRangeMessage();

// The money columns the monthly sums keep, each with its count of values
// ("<column>_n"), beside the rows' count (cbt_rows).
const QStringList& summedColumns();
// The balance's kinds as a condition on cb_origin; constant texts only.
QString originCondition(Balance b);
// A side's code in the monthly sums ("R", "P").
QString sideOf(Balance b);

// The monthly sums per customer and side (CollectTotal, kept by the book's
// trigger), noted by the writers here.
const KeptTotals::Kind& keptSums();
// Makes the monthly sums anew from the rows: after a restore and after schema
// steps, when the trigger was not there for every row.
void rebuildTotals(Transaction& tx);

}
