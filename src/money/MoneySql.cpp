/*
 * Passes amounts to and from SQL as varchar(40) text instead of numbers; a null column reads as a
 * default Money.
 */
#include "money/MoneySql.h"

namespace MoneySql {

QString param(const QString& name)
{
    return QStringLiteral("cast(:%1 as varchar(40))").arg(name);
}

QString column(const QString& expr, const QString& alias)
{
    return QStringLiteral("cast(%1 as varchar(40)) as %2").arg(expr, alias);
}

QVariant value(Money m)
{
    return m.toString();
}

Money read(const QVariant& v)
{
    if (v.isNull())
        return Money();
    return Money::parse(v.toString().trimmed());
}

}
