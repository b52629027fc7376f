/*
 * Builds the SQL texts and does the conversions that carry money between the program and the
 * database as text. Large sums travel as two parts, whole won and rest, which are added up
 * separately and joined only at the end. The SQL helpers bring the rest into [0, 1) before they
 * test or show a figure, while the C++ readers join the parts in integers.
 */
#include "books/MoneySql.h"

#include "core/MoneyRange.h"
#include "data/Query.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

namespace MoneySql {

QString param(const QString& name)
{
    // The name comes without its colon: "amt" gives "cast(:amt as varchar(40))". Bind it with
    // value(Money), which supplies the text.
    return QStringLiteral("cast(:%1 as varchar(40))").arg(name);
}

QString column(const QString& expr, const QString& alias)
{
    return QStringLiteral("cast(%1 as varchar(40)) as %2").arg(expr, alias);
}

QString columns(const QStringList& names, const QString& prefix)
{
    QStringList out;
    // The prefix goes on the expression only, so "t." and "supply" are read back as plain
    // "supply".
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
    // The catalog holds unquoted names in capitals, so the name is raised for both the cache key
    // and the query.
    const QString key = db.databaseName() + QLatin1Char('\n') + table.toUpper();
    {
        // The lock is let go before the query runs, so a slow read does not hold up other threads.
        // Two threads may then read the same table, and the second insert replaces an equal list.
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
    // The catalog's type code for a 64-bit integer, which also stores NUMERIC(18,4). Scales are
    // kept there as negative numbers, so a plain BIGINT, with scale 0, is not taken for money.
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
    // trunc cuts toward zero, so a rest keeps its value's sign: 12.5 and -3.25 give wholes 12 - 3
    // = 9 and rests 0.5 - 0.25 = 0.25, together 9.25.
    return QStringLiteral("(cast(sum(cast(trunc(%1) as bigint)) as numeric(18,4)) + sum(%1 - trunc(%1)))").arg(expr);
}

QString wholeSum(const QString& expr)
{
    return QStringLiteral("sum(cast(trunc(%1) as bigint))").arg(expr);
}

QString restSum(const QString& expr)
{
    // Over many rows this may pass 1 or fall below 0; wholeOf and restOf carry the surplus into
    // the whole.
    return QStringLiteral("sum(%1 - trunc(%1))").arg(expr);
}

namespace {
// Whole won u and a rest f in [0, 1) of parts summed apart.
QString wholeOf(const QString& whole, const QString& rest)
{
    // floor, unlike trunc, also settles negative rests: 10 and -0.25 become 10 - 1 = 9 here and
    // -0.25 + 1 = 0.75 in restOf, still 9.75.
    return QStringLiteral("(%1 + floor(%2))").arg(whole, rest);
}
QString restOf(const QString& rest)
{
    return QStringLiteral("(%1 - floor(%1))").arg(rest);
}
}

QString fits(const QString& whole, const QString& rest)
{
    // The figure u + f fits when u lies within the type's whole won (its last
    // won only with a rest up to .5807).
    const QString u = wholeOf(whole, rest);
    // The carry comes before the test: 922337203685476 with a rest of 1.5 becomes ...477 and .5,
    // which fits; with 1.75 the .75 is over.
    return QStringLiteral("(%1 between -922337203685477 and 922337203685476 or (%1 = 922337203685477 and %2 <= 0.5807))")
        .arg(u, restOf(rest));
}

QString value(const QString& whole, const QString& rest)
{
    // The cast of the whole fails in the engine when the figure is too large, so guard this with
    // fits().
    return QStringLiteral("cast(cast(%1 as numeric(18,4)) + %2 as numeric(18,4))").arg(wholeOf(whole, rest), restOf(rest));
}

QString shown(const QString& whole, const QString& rest)
{
    // The order of the branches matters: the casts are reached only once the figure is known to
    // fit. The parts should be null together, as wholeSum and restSum make them; a null rest alone
    // would end in the else branch.
    return QStringLiteral("case when %1 is null then null when %2 then cast(cast(%3 as numeric(18,4)) + %4 as varchar(40))"
                          " else '%5' end")
        .arg(whole, fits(whole, rest), wholeOf(whole, rest), restOf(rest), MoneyRange::overText());
}

MoneySum readSum(const QVariant& whole, const QVariant& rest)
{
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); };
    // Null or unreadable parts count as 0 here, whereas readParts returns none for a text it
    // cannot read.
    return MoneySum::ofParts(text(whole).toLongLong(), Money::tryParse(text(rest)).value_or(Money()));
}

std::optional<Money> readParts(const QVariant& whole, const QVariant& rest)
{
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); };
    bool ok = true;
    const QString w = text(whole);
    const qlonglong won = w.isEmpty() ? 0 : w.toLongLong(&ok);
    const auto r = text(rest).isEmpty() ? std::optional<Money>(Money()) : Money::tryParse(text(rest));
    if (!ok || !r)
        return std::nullopt;
    // Worked out in 128 bits, because the scaled whole may pass 64 bits before a rest of the other
    // sign brings it back. The range is therefore tested on the joined figure.
    const __int128 raw = static_cast<__int128>(won) * Money::Scale + r->raw();
    if (raw > INT64_MAX || raw < INT64_MIN)
        return std::nullopt;
    return Money::fromRaw(static_cast<int64_t>(raw));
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
    // None becomes a null that still carries the type double.
    return m ? QVariant(m->toString().toDouble()) : QVariant(QMetaType(QMetaType::Double));
}

std::optional<Money> readQuantity(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    // Fixing four places drops the noise of doubles: 0.30000000000000004 reads as 0.3000. Null
    // stays none, while read() turns it into 0.
    return Money::parse(QString::number(v.toDouble(), 'f', 4));
}

}
