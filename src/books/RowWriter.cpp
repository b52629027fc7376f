/*
 * Builds insert, update and delete statements from lists of columns and runs them in the caller's
 * transaction. Each column supplies its own placeholder, so the SQL text and the later binding by
 * name rest on the same list. Values to be stored pass ColumnCheck before their statement runs;
 * key values are only bound.
 */
#include "books/RowWriter.h"
#include "books/ColumnCheck.h"
#include "data/DbError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace RowWriter {

QString Column::placeholder() const
{
    return money ? MoneySql::param(name) : QLatin1Char(':') + name;
}

Column moneyColumn(const QString& name, const std::optional<Money>& m)
{
    return Column{name, MoneySql::value(m.value_or(Money())), true};
}

namespace {

// Serves both the set list and the key condition, the caller choosing the joining text. In a
// condition "=" is not true for null, so a null key value matches no row.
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

QString insertSql(const QString& table, const Columns& cols)
{
    QStringList names, values;
    for (const Column& c : cols) {
        names << c.name;
        values << c.placeholder();
    }
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
        + QStringLiteral(") values (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Compares what shapes the SQL text: names, their order and the money flag. Values do not matter,
// but the same names in another order count as different.
bool sameColumns(const Columns& a, const Columns& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Column& x, const Column& y) { return x.name == y.name && x.money == y.money; });
}

}

// Every value is checked against its column first: one that does not fit is
// refused in Korean before the engine sees it.
void insert(Transaction& tx, const QString& table, const Columns& cols)
{
    ColumnCheck::check(tx.db(), table, cols);
    Query q(tx.db(), insertSql(table, cols));
    bind(q, cols);
    q.exec();
}

void insertMany(Transaction& tx, const QString& table, const std::vector<Columns>& rows)
{
    if (rows.empty())
        return;
    // All rows are checked before the first insert, so a value refused in the last line stops the
    // call before anything is written.
    for (const Columns& cols : rows)
        ColumnCheck::check(tx.db(), table, cols);
    const QSqlDatabase& db = tx.db();
    if (!db.isOpen())
        throw DbError(-902, QStringLiteral("Connection is not open."));
    // Prepared here, inside the caller's transaction, and run once per row.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(insertSql(table, rows.front())))
        throwDbError(q.lastError());
    for (const Columns& cols : rows) {
        // The prepared text fits only the first row's columns. An odd row goes through insert at
        // its own turn, which keeps the rows in order.
        if (!sameColumns(cols, rows.front())) {
            insert(tx, table, cols);
            continue;
        }
        for (const Column& c : cols)
            q.bindValue(QLatin1Char(':') + c.name, c.value);
        if (!q.exec())
            throwDbError(q.lastError());
    }
}

// A column must not stand in both cols and key, since the two would share one parameter name. The
// key needs at least one column, or the where clause has no valid condition.
int update(Transaction& tx, const QString& table, const Columns& cols, const Columns& key, const QString& also)
{
    ColumnCheck::check(tx.db(), table, cols);
    Query q(tx.db());
    q.add(QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments(cols).join(QStringLiteral(", ")));
    q.add(QStringLiteral(" where ") + assignments(key).join(QStringLiteral(" and ")));
    // The parentheses keep an "or" inside the extra condition from reaching rows outside the key.
    if (!also.isEmpty())
        q.add(QStringLiteral(" and (") + also + QStringLiteral(")"));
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
