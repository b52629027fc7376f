#include "books/MoneySql.h"

#include "data/Query.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

namespace MoneySql {

QString param(const QString& name)
{
    return QStringLiteral("cast(:%1 as varchar(40))").arg(name);
}

QString column(const QString& expr, const QString& alias)
{
    return QStringLiteral("cast(%1 as varchar(40)) as %2").arg(expr, alias);
}

QString columns(const QStringList& names, const QString& prefix)
{
    QStringList out;
    for (const QString& n : names)
        out << column(prefix + n, n);
    return out.join(QStringLiteral(", "));
}

namespace {

// A table's columns in their order, money columns marked; read once per
// database file, as table definitions do not change while the program runs.
struct TableColumn {
    QString name;
    bool money = false;
};

QList<TableColumn> tableColumns(const QSqlDatabase& db, const QString& table)
{
    static QMutex lock;
    static QHash<QString, QList<TableColumn>> cache;
    const QString key = db.databaseName() + QLatin1Char('\n') + table.toUpper();
    {
        QMutexLocker held(&lock);
        if (const auto it = cache.constFind(key); it != cache.constEnd())
            return *it;
    }
    Query q(db);
    q.add(QStringLiteral("select trim(rf.rdb$field_name) as name, f.rdb$field_type as ftype, f.rdb$field_scale as scale"));
    q.add(QStringLiteral("  from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"));
    q.add(QStringLiteral(" where rf.rdb$relation_name = :t order by rf.rdb$field_position"));
    q.param(QStringLiteral("t"), table.toUpper());
    q.open();
    QList<TableColumn> out;
    constexpr int kBigint = 16;
    for (; !q.eof(); q.next())
        out.push_back({q.text(QStringLiteral("name")),
                       q.value(QStringLiteral("ftype")).toInt() == kBigint && q.value(QStringLiteral("scale")).toInt() < 0});
    QMutexLocker held(&lock);
    cache.insert(key, out);
    return out;
}

}

QString allColumns(const QSqlDatabase& db, const QString& table, const QString& prefix)
{
    QStringList out;
    for (const TableColumn& c : tableColumns(db, table))
        out << (c.money ? column(prefix + c.name, c.name) : prefix + c.name);
    return out.join(QStringLiteral(", "));
}

QString exactSum(const QString& expr)
{
    return QStringLiteral("(cast(sum(cast(trunc(%1) as bigint)) as numeric(18,4)) + sum(%1 - trunc(%1)))").arg(expr);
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
