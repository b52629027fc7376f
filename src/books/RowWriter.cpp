#include "books/RowWriter.h"

namespace RowWriter {
namespace {

QStringList assignments(const Columns& cols)
{
    QStringList out;
    for (const Column& c : cols)
        out << c.name + QStringLiteral(" = ") + c.placeholder();
    return out;
}

void bind(Query& q, const Columns& cols)
{
    for (const Column& c : cols)
        q.param(c.name, c.value);
}

}

QString Column::placeholder() const
{
    return money ? MoneySql::param(name) : QLatin1Char(':') + name;
}

Column moneyColumn(const QString& name, const std::optional<Money>& m)
{
    return Column{name, MoneySql::value(m.value_or(Money())), true};
}

void insert(Transaction& tx, const QString& table, const Columns& cols)
{
    QStringList names, values;
    for (const Column& c : cols) {
        names << c.name;
        values << c.placeholder();
    }
    Query q(tx.db());
    q.add(QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
    q.add(QStringLiteral(" values (") + values.join(QStringLiteral(", ")) + QLatin1Char(')'));
    bind(q, cols);
    q.exec();
}

int update(Transaction& tx, const QString& table, const Columns& cols, const Columns& key)
{
    Query q(tx.db());
    q.add(QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments(cols).join(QStringLiteral(", ")));
    q.add(QStringLiteral(" where ") + assignments(key).join(QStringLiteral(" and ")));
    bind(q, cols);
    bind(q, key);
    return q.exec();
}

int remove(Transaction& tx, const QString& table, const Columns& key)
{
    Query q(tx.db());
    q.add(QStringLiteral("delete from ") + table);
    q.add(QStringLiteral(" where ") + assignments(key).join(QStringLiteral(" and ")));
    bind(q, key);
    return q.exec();
}

}
