#pragma once
#include "core/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Every customer's receivable carried forward into the money book: listed with
// what is stored, and replaced as one batch of "CBI" rows, one per customer with
// an amount, all under one base date.
namespace InitialBalances {

struct Line {
    QString custPk, custName, ein, ceo;
    QString amount;     // as the grid shows it ("-1,000,000"; "0" when none)
};

// Every customer, enabled or not, of either side, by name, with its stored balance.
QList<Line> list(const QSqlDatabase& db);
// The base date the stored balances carry ("yyyy-mm-dd"), empty when none is stored.
QString storedDate(const QSqlDatabase& db);

enum class Outcome {
    Saved,
    NoCustomers,    // no line names a customer: saving would only delete
    BadAmount,      // the line `row` holds no amount
};
struct Result {
    Outcome outcome = Outcome::Saved;
    int row = 0;        // 1-based line of a bad amount
    int written = 0;
};

// The text is an amount worth a row: neither empty nor zero. Throws nothing;
// `ok` is false for a text that is no amount.
bool worthARow(const QString& amount, Money* value, bool* ok);

// Replaces every initial balance by the lines' amounts, dated `date`, in one
// transaction, after any other PC's save of the balances (it waits for it, then
// replaces what it stored): line n (1-based) gets the key of the stamp and n, or
// the next free key above it when another row holds that one. Lines without a
// customer and amounts that are empty or zero get no row. A database error
// propagates and leaves the earlier balances stored.
Result save(const QSqlDatabase& db, const QString& date, const QList<Line>& lines, const QString& stamp);

// Removes every initial balance.
void removeAll(const QSqlDatabase& db);

}
