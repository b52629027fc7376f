#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// One product row as the entry and change screens hold it. Prices are the amount
// texts as shown (thousands separators kept); empty basic prices are stored as "0",
// empty special prices as empty text.
struct Product {
    static constexpr int SpecialPrices = 10;
    QString pk, code, name, size, unit, prcOut, prcIn, memo, orgPk;
    qint64 stock = 0;
    bool taxFree = false, sellable = true;
    QString specialPrice[SpecialPrices], specialMemo[SpecialPrices];
};

namespace ProdStore {

// Codes are free text and may repeat: two products with one code are both stored.
enum class Outcome { Saved, NotFound };

// A basic price as stored and handed on: an empty box is "0".
QString storedPrice(const QString& text);

// The next free code after the highest one in text order ("A0099" gives "A0100",
// "ABC" gives "ABC001"); "A0001" stands in for an empty table. Digit runs of any
// length are counted up as text, so a long run never overflows.
QString nextCode(const QSqlDatabase& db);
// The counting step of nextCode alone: prefix and digit run of a code, plus one.
QString successorCode(const QString& code);

// A free product key: `start` (a time key) or the next number not taken.
QString freeKey(const QSqlDatabase& db, const QString& start);

// Inserts p under p.pk (which must be set).
Outcome insert(const QSqlDatabase& db, const Product& p);
// The same under the first free key from p.pk up (set into p), taken again
// when another PC takes it at the same moment.
Outcome insertNew(const QSqlDatabase& db, Product& p);
// Writes every column but the key; NotFound when the row is gone.
Outcome update(const QSqlDatabase& db, const Product& p);
// Deletes one product; false when there was no such row.
bool remove(const QSqlDatabase& db, const QString& pk);
std::optional<Product> load(const QSqlDatabase& db, const QString& pk);

// The unit list in its order.
QStringList units(const QSqlDatabase& db);
// Replaces the unit list by the lines of text: blank lines are skipped but keep
// their number, names are kept untrimmed.
void saveUnits(const QSqlDatabase& db, const QString& text);

}
