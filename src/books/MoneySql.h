#pragma once
#include "core/Money.h"
#include "core/MoneyRange.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// Money in and out of NUMERIC(18,4) columns without a double on the way: the
// Firebird driver of QtSql binds and reads scaled numbers through double, which
// loses the last digits of large amounts. Texts convert exactly on both sides.
namespace MoneySql {
// The placeholder for a money parameter: ":name" read as text by the server.
QString param(const QString& name);
// A money column (or sum) in a select list, read back as text: "cast(expr as ...) as alias".
QString column(const QString& expr, const QString& alias);
// Several money columns read back as text under their own names, joined by ", ".
QString columns(const QStringList& names, const QString& prefix = QString());
// Every column of a table, as "select *" would give them, with each money
// column (NUMERIC with four decimals) read as exact text under its own name.
// prefix: the table's alias in the statement ("t."), or empty.
QString allColumns(const QSqlDatabase& db, const QString& table, const QString& prefix = QString());
// The sum of a money expression over a group, exact however far the running sum
// passes the type's range on the way (whole won and the rest summed apart): the
// engine refuses only a total that itself does not fit. NULL when every value is.
QString exactSum(const QString& expr);
// A money sum over a group in two parts that never leave the engine's numbers:
// the whole won (a bigint) and the rest. Sums of parts add up again.
QString wholeSum(const QString& expr);
QString restSum(const QString& expr);
// The figure of a sum kept in parts (two columns or two sums), as a money text;
// MoneyRange::overText() when it passes the money type, NULL when whole is.
// Give it columns of a derived table: each part is named several times.
QString shown(const QString& whole, const QString& rest);
// Whether the figure of those parts fits the money type (a condition), and the
// figure itself as NUMERIC(18,4), for where it fits: the number shown() shows,
// without its text.
QString fits(const QString& whole, const QString& rest);
QString value(const QString& whole, const QString& rest);
// The parts read back as text (cast to varchar) put together exactly; none
// when the figure passes the money type. NULL parts read as 0.
std::optional<Money> readParts(const QVariant& whole, const QVariant& rest);
// The same parts as an exact sum, whether or not it fits the money type.
MoneySum readSum(const QVariant& whole, const QVariant& rest);
// The bound value of a money parameter.
QVariant value(Money m);
// A money column read through column(); NULL reads as 0.
Money read(const QVariant& v);
// Quantities are floating point in the books: the bound value (NULL for none)
// and the value read back, to four places.
QVariant quantity(const std::optional<Money>& m);
std::optional<Money> readQuantity(const QVariant& v);
}
