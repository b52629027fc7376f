#include "books/MoneySql.h"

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

QVariant quantity(const std::optional<Money>& m)
{
    return m ? QVariant(m->toString().toDouble()) : QVariant(QMetaType(QMetaType::Double));
}

std::optional<Money> readQuantity(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return Money::parse(QString::number(v.toDouble(), 'f', 4));
}

}
