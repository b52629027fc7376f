#pragma once
#include "core/Money.h"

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
// The bound value of a money parameter.
QVariant value(Money m);
// A money column read through column(); NULL reads as 0.
Money read(const QVariant& v);
// Quantities are floating point in the books: the bound value (NULL for none)
// and the value read back, to four places.
QVariant quantity(const std::optional<Money>& m);
std::optional<Money> readQuantity(const QVariant& v);
}
