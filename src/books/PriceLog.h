#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

class Transaction;

// The price logs: one row per line of a saved statement, from which later
// statements propose the last price of a product for a party. The sales log
// (CPO_Log) keeps what customers paid, the purchase log (CPI_Log) what the
// company paid its suppliers; both have the same columns, and every writer and
// reader goes through this unit with the side as a parameter. Writers pass
// their own Transaction; nothing here opens one.
namespace PriceLog {

enum class Side { Sale, Purchase };

// One line of a statement as the log keeps it.
struct Line {
    QString pdPk, code;
    QString price;              // unit price as shown, with separators ("12,500")
    bool vatIncluded = false;   // the line's total was typed VAT-included
};

// Writes one row per line, in their order, under the statement's key, date
// ("yyyy-mm-dd") and party (customer or supplier).
void write(Transaction& tx, Side side, const QString& key, const QString& date, const QString& custPk,
           const std::vector<Line>& lines);
// Removes the rows of the statement `key`; returns how many.
int remove(Transaction& tx, Side side, const QString& key);

struct LastPrice {
    QString price;   // as shown, with thousands separators
    QString vat;     // "T" when that line's total was VAT-included, else empty
};
// What the party last paid (or was paid) for the product: the newest row by
// date, then by key; none when the log has no row for the pair.
std::optional<LastPrice> lastPrice(const QSqlDatabase& db, Side side, const QString& custPk, const QString& pdPk);

}
