#include "books/StockMonths.h"
#include "books/KeptTotals.h"

#include "books/MonthSplit.h"
#include "books/StockBook.h"
#include "data/Query.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>

namespace StockMonths {
namespace {

// A row's stock quantity in ten-thousandths, signed by direction, as the trigger keeps it.
const char* const kSignedUnits =
    "cast(case sb_io when '1' then coalesce(round(pd_qty * 10000), 0) when '2' then -coalesce(round(pd_qty * 10000), 0)"
    " else 0 end as bigint)";

bool isBlank(const QString& d)
{
    return d.trimmed().remove(QLatin1Char('-')).isEmpty();
}

QString monthsMember(const QString& condition)
{
    return QStringLiteral("select pd_pk, smt_qty as q from StockMonthSums where ") + condition;
}

QString rowsMember(const QString& condition)
{
    return QStringLiteral("select pd_pk || '' as pd_pk, %1 as q from StockBook where ").arg(QLatin1String(kSignedUnits)) + condition;
}

// A grouped statement's sum of units, in two parts that never pass a bigint
// however far one product's stock passes the money type (two PCs each adding
// what fits alone): whole units and the ten-thousandths.
QString unitParts(const QString& units)
{
    return QStringLiteral("sum(%1 / 10000), sum(mod(%1, 10000))").arg(units);
}

// Adds the grouped sums of a statement over members (pd_pk, q) to units, with
// sign; a row is (pd_pk, its parts) or, from a table read whole, (pd_pk, units).
// Summed in the table the callers hand back, which then drops its zeros:
// a whole master's worth of keys is not copied into a second one.
void addUnits(Query& q, QHash<QString, MoneySum>& units, int sign)
{
    QSqlQuery r(q.database());
    q.openCursor(r);
    const bool parts = r.record().count() > 2;
    while (r.next()) {
        // Whole units and ten-thousandths: MoneySum's whole won and rest.
        const MoneySum value = parts ? MoneySum::ofParts(r.value(1).toLongLong(), Money::fromRaw(r.value(2).toLongLong()))
                                     : MoneySum::ofParts(0, Money::fromRaw(r.value(1).toLongLong()));
        MoneySum& sum = units[r.value(0).toString()];
        if (sign < 0)
            sum -= value;
        else
            sum += value;
    }
    if (r.lastError().isValid())
        throwDbError(r.lastError());
}

QHash<QString, MoneySum> withoutZeros(QHash<QString, MoneySum>&& units)
{
    units.removeIf([](const QHash<QString, MoneySum>::iterator& it) {
        return it.value().fits() && it.value().value().isZero();
    });
    return std::move(units);
}

void openGrouped(Query& q)
{
    q.add(QStringLiteral(") group by pd_pk"));
}

int monthIndex(const QString& date)
{
    return date.left(4).toInt() * 12 + date.mid(5, 2).toInt();
}


// Every day up to `to` while the stock is owed and only some warehouses were
// found right: those warehouses' kept running totals less their rows dated
// later, the others' rows up to `to`, in one statement (one snapshot) and one
// read of the book that sorts only the rows it keeps.
QHash<QString, MoneySum> someWarehousesKept(const QSqlDatabase& db, const QStringList& right, const QString& to)
{
    QStringList marks;
    for (int i = 0; i < right.size(); ++i)
        marks << QStringLiteral(":w%1").arg(i);
    const QString in = marks.join(QStringLiteral(", "));
    Query q(db);
    q.add(QStringLiteral("select pd_pk, ") + unitParts(QStringLiteral("q")) + QStringLiteral(" from ("));
    q.add(QStringLiteral("select pd_pk, sbw_qty as q from StockTotalWh where hq2_pk in (%1)").arg(in));
    q.add(QStringLiteral(" union all select pd_pk || '' as pd_pk, iif(sb_date > :to_date, -1, 1) * %1 as q from StockBook")
              .arg(QLatin1String(kSignedUnits)));
    q.add(QStringLiteral(" where iif(coalesce(hq2_pk, '') in (%1), iif(sb_date > :to_date2, 1, 0),"
                         " iif(sb_date <= :to_date3, 1, 0)) = 1").arg(in));
    openGrouped(q);
    for (int i = 0; i < right.size(); ++i)
        q.param(QStringLiteral("w%1").arg(i), right[i]);
    q.param(QStringLiteral("to_date"), to).param(QStringLiteral("to_date2"), to).param(QStringLiteral("to_date3"), to);
    QHash<QString, MoneySum> units;
    addUnits(q, units, 1);
    return units;
}

// Every row up to `to`: the running totals less what is dated later, the later
// whole months and texts from their sums, the rest of to's month from the rows.
void fromTheEnd(const QSqlDatabase& db, const QString& to, QHash<QString, MoneySum>& units)
{
    // Summed here: a natural read of the small table beats the engine's sort.
    Query totals(db, QStringLiteral("select pd_pk, sbt_qty from StockTotal"));
    addUnits(totals, units, 1);
    const QDate last = QDate::fromString(to, QStringLiteral("yyyy-MM-dd"));
    const QString next = last.addMonths(1).toString(QStringLiteral("yyyy-MM-01"));
    Query later(db);
    later.add(QStringLiteral("select pd_pk, ") + unitParts(QStringLiteral("q")) + QStringLiteral(" from ("));
    later.add(monthsMember(QStringLiteral("smt_key >= :next_month and smt_key < 'N'")));
    later.add(QStringLiteral(" union all "));
    later.add(monthsMember(QStringLiteral("smt_key >= :next_odd and smt_key < 'E'")));
    later.add(QStringLiteral(" union all "));
    later.add(rowsMember(QStringLiteral("sb_date > :to_date and sb_date < :next_date")));
    openGrouped(later);
    later.param(QStringLiteral("next_month"), QStringLiteral("M") + next.left(7));
    later.param(QStringLiteral("next_odd"), QStringLiteral("D") + next);
    later.param(QStringLiteral("to_date"), to).param(QStringLiteral("next_date"), next);
    addUnits(later, units, -1);
}

// Whether the months after `to` up to today are fewer than those before it.
bool endIsNearer(const QSqlDatabase& db, const QString& to, const QString& today)
{
    // Each table's first through its own read: the view's would sort every month.
    Query first(db, QStringLiteral("select min(k) as k from (select min(smt_key) as k from StockMonthTotal where smt_key >= 'M'"
                                   " union all select min(smt_key) from StockMonthDelta where smt_key >= 'M')"));
    first.open();
    const QString key = first.text(QStringLiteral("k"));
    if (key.isEmpty() || !key.startsWith(QLatin1Char('M')))
        return false;
    const int before = monthIndex(to) - monthIndex(key.mid(1));
    const int after = monthIndex(today) - monthIndex(to);
    return after < before;
}

}

QString rowAmount(const QString& alias)
{
    // The quantity is a double: a whole one multiplies exactly at the price's scale;
    // a fractional one goes through the double, as a product at twice the scale
    // would overflow long before the amounts an office writes.
    return QStringLiteral("case when %1pd_qty = trunc(%1pd_qty) and abs(%1pd_qty) < 1e15"
                          " then %1pd_price * cast(%1pd_qty as bigint)"
                          " else cast(%1pd_price * %1pd_qty as numeric(18,4)) end").arg(alias);
}

namespace {
// The stock kind's monthly part: merged by the stock fold, checked by its room
// procedure, made anew here.
const bool monthsKnown = (KeptTotals::addFill(StockBook::keptSums(), KeptTotals::Fill{
    QStringLiteral("StockMonthTotal"),
    {QStringLiteral("StockMonthDelta")},
    QStringLiteral("StockMonthSums"),
    QStringLiteral("(select sale_total_key(sb_date) as k, pd_pk, %1 as q, rdb$db_key as row_id,"
                   " iif(sb_origin = 'TRS', 1, 0) as s, cast(round(pd_qty * 10000) as bigint) as sq,"
                   " iif(sb_origin = 'TRS', %2, null) as sa, coalesce(mg_amt, 0) as sm from StockBook)")
        .arg(QLatin1String(kSignedUnits), rowAmount(QString())),
    {QStringLiteral("k"), QStringLiteral("pd_pk")},
    {QStringLiteral("smt_key"), QStringLiteral("pd_pk"), QStringLiteral("smt_rows"), QStringLiteral("smt_qty"),
     QStringLiteral("smt_sale_rows"), QStringLiteral("smt_sale_qty"), QStringLiteral("smt_sale_qty_n"),
     QStringLiteral("smt_sale_amt"), QStringLiteral("smt_sale_amt_n"), QStringLiteral("smt_sale_mg"),
     QStringLiteral("smt_kept_pd"), QStringLiteral("smt_kept_key")},
    {QStringLiteral("k"), QStringLiteral("pd_pk"), QStringLiteral("count(*)"), QStringLiteral("coalesce(sum(q), 0)"),
     QStringLiteral("coalesce(sum(s), 0)"), QStringLiteral("coalesce(sum(s * sq), 0)"),
     QStringLiteral("coalesce(sum(s * iif(sq is null, 0, 1)), 0)"), QStringLiteral("coalesce(sum(s * sa), 0)"),
     QStringLiteral("coalesce(sum(s * iif(sa is null, 0, 1)), 0)"), QStringLiteral("coalesce(sum(s * sm), 0)"),
     QStringLiteral("pd_pk"), QStringLiteral("k")},
    QString(),
    {QStringLiteral("s * sa"), QStringLiteral("s * sm")},
    {QStringLiteral("q"), QStringLiteral("s * sq")},
    QStringLiteral("pd_pk"),
    QStringLiteral("(select sale_total_key(sb_date) as k, b.pd_pk, %1 as q, iif(sb_origin = 'TRS', 1, 0) as s,"
                   " cast(round(pd_qty * 10000) as bigint) as sq, iif(sb_origin = 'TRS', %2, null) as sa,"
                   " coalesce(mg_amt, 0) as sm from (select distinct pd_pk as d_pd, smt_key as d_key from StockMonthDelta"
                   " where rdb$record_version = current_transaction) d"
                   " join StockBook b on b.pd_pk = d.d_pd and b.sb_date starting with substring(d.d_key from 2)"
                   " and sale_total_key(b.sb_date) = d.d_key"
                   // By product and date: the engine would take the date alone
                   // and read a whole month of stock rows per product.
                   " plan join (sort (d StockMonthDelta natural), b index (ix_stockbook_prod)))")
        .arg(QLatin1String(kSignedUnits), rowAmount(QString())),
    QStringLiteral("pd_pk")}), true);
}

void rebuild(Transaction& tx)
{
    KeptTotals::rebuildTables(tx, StockBook::keptSums(), {QStringLiteral("StockMonthTotal")});
}

QHash<QString, MoneySum> stockOfPeriod(const QSqlDatabase& db, const QString& date1, const QString& date2, const QString& today)
{
    const QString from = isBlank(date1) ? QString(QLatin1String("")) : date1;
    const bool owed = KeptTotals::owed(db, StockBook::keptSums());
    if (owed && from.isEmpty() && !isBlank(date2)
        && KeptTotals::tableRight(db, StockBook::keptSums(), QStringLiteral("StockTotalWh"))) {
        // The warehouses' running totals were found right before the rest of
        // their kind: they serve every day up to date2 at once.
        QHash<QString, MoneySum> units;
        Query totals(db, QStringLiteral("select pd_pk, sum(sbw_qty / 10000), sum(mod(sbw_qty, 10000))"
                                        " from StockTotalWh group by pd_pk"));
        addUnits(totals, units, 1);
        const QHash<QString, MoneySum> later = unitsOfRows(db, [&](Query& q) {
            q.add(QStringLiteral(" where sb_date > :d2")).param(QStringLiteral("d2"), date2);
        });
        for (auto it = later.cbegin(); it != later.cend(); ++it)
            units[it.key()] -= it.value();
        return withoutZeros(std::move(units));
    }
    if (owed && from.isEmpty() && !isBlank(date2)) {
        const QStringList right = KeptTotals::valuesRight(db, StockBook::keptSums(), QStringLiteral("StockTotalWh"));
        if (!right.isEmpty())
            return withoutZeros(someWarehousesKept(db, right, date2));
    }
    const MonthSplit m = splitByMonth(from, date2, owed);
    if (!m.whole)
        return plainStockOfPeriod(db, from, date2);
    QHash<QString, MoneySum> units;
    if (from.isEmpty() && endIsNearer(db, m.to, today)) {
        fromTheEnd(db, m.to, units);
        return withoutZeros(std::move(units));
    }
    Query q(db);
    q.add(QStringLiteral("select pd_pk, ") + unitParts(QStringLiteral("q")) + QStringLiteral(" from ("));
    addMonthsAndEnds(q, m, QStringLiteral("p_"), QStringLiteral("smt_key"), QStringLiteral("sb_date"), monthsMember, rowsMember);
    openGrouped(q);
    addUnits(q, units, 1);
    return withoutZeros(std::move(units));
}

QHash<QString, MoneySum> plainStockOfPeriod(const QSqlDatabase& db, const QString& date1, const QString& date2)
{
    return withoutZeros(unitsOfRows(db, [&](Query& q) {
        if (date1 == date2) {
            q.add(QStringLiteral(" where sb_date = :d1")).param(QStringLiteral("d1"), date1);
        } else {
            q.add(QStringLiteral(" where sb_date >= :d1 and sb_date <= :d2"));
            q.param(QStringLiteral("d1"), std::min(date1, date2)).param(QStringLiteral("d2"), std::max(date1, date2));
        }
    }));
}

QHash<QString, MoneySum> unitsOfRows(const QSqlDatabase& db, const std::function<void(Query&)>& where)
{
    // Grouped by pd_pk || '': the engine sorts the rows instead of walking the
    // (pd_pk, sb_date) index over the whole book.
    QHash<QString, MoneySum> units;
    try {
        Query q(db);
        q.add(QStringLiteral("select pd_pk || '' as pd_pk, sum(%1) from StockBook").arg(QLatin1String(kSignedUnits)));
        where(q);
        q.add(QStringLiteral(" group by 1"));
        addUnits(q, units, 1);
        return units;
    } catch (const DbError& e) {
        if (!FirebirdStatus::isOverflow(e.status()))
            throw;
    }
    // Some product's sum, or its running sum on the way, passed a bigint: the
    // groups read before the refusal are dropped, and every sum is read in parts.
    units.clear();
    Query q(db);
    q.add(QStringLiteral("select pd_pk, %1 from (select pd_pk || '' as pd_pk, %2 as q from StockBook")
              .arg(unitParts(QStringLiteral("q")), QLatin1String(kSignedUnits)));
    where(q);
    q.add(QStringLiteral(") group by 1"));
    addUnits(q, units, 1);
    return units;
}

}
