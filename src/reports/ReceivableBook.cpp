/*
 * Writes the SQL of the receivable and payable reports and of the customer ledger. The report
 * functions and the ledger's line queries append text and parameters to a Query that the caller
 * then opens, while ledgerBookSums and contactNames open their own and read the result here.
 * Summed money travels in two parts: an inner select groups them under the names partSums gives,
 * and the outer select from sums joins them again. Both therefore walk the same
 * CollectBook::summedColumns. The text is built strictly in order, so a where condition must stand
 * before addPeriod adds its " and ...".
 */
#include "reports/ReceivableBook.h"

#include "books/CollectBook.h"
#include "books/CollectBalance.h"
#include "books/MoneySql.h"
#include "books/MonthSplit.h"
#include "data/Query.h"

#include <algorithm>

namespace ReceivableBook {
namespace {

// What a masked date box holds when nothing is typed. Its leading spaces sort before digits, so
// std::min picks the blank of two dates.
const QString kBlankDate = QStringLiteral("    -  -  ");

// Each summed column in its parts (<column>_w, <column>_r) over a group.
QString partSums()
{
    // For cb_total this yields one column cb_total_w and one cb_total_r. sums() reads them by
    // exactly these names, so a changed suffix must change in both places.
    QStringList parts;
    for (const QString& c : CollectBook::summedColumns())
        parts << MoneySql::wholeSum(c) + QStringLiteral(" as %1_w").arg(c)
              << MoneySql::restSum(c) + QStringLiteral(" as %1_r").arg(c);
    return parts.join(QStringLiteral(", "));
}

// The sums put together from their parts (<column>_sum), and the balance as one
// signed sum: a balance that fits is shown even when its sides do not. A sum
// whose rows hold no value is 0: a customer who paid nothing paid 0.
QString sums()
{
    QStringList parts;
    for (const QString& c : CollectBook::summedColumns())
        parts << MoneySql::shown(QStringLiteral("coalesce(%1_w, 0)").arg(c), QStringLiteral("coalesce(%1_r, 0)").arg(c))
                + QStringLiteral(" as %1_sum").arg(c);
    // Each side is coalesced before the subtraction, since one NULL would make the whole
    // difference NULL. A customer with statements of 500 and no collection gets 500 - 0 = 500, and
    // one with 500 and 700 collected gets -200.
    parts << MoneySql::shown(QStringLiteral("(coalesce(ts_total_w, 0) - coalesce(cb_total_w, 0))"),
                             QStringLiteral("(coalesce(ts_total_r, 0) - coalesce(cb_total_r, 0))"))
                 + QStringLiteral(" as balance");
    return parts.join(QStringLiteral(", "));
}

// The columns of a single book row, shared by rowsOf and ledgerCollections. Every money column
// keeps its own name through MoneySql::column, so readers find it under the name used in the book.
QString rowColumns()
{
    QStringList parts{QStringLiteral("cb_pk"), QStringLiteral("cb_date"), QStringLiteral("cb_origin"),
                      QStringLiteral("cust_pk"), QStringLiteral("cust_name"), QStringLiteral("emo_pk"),
                      QStringLiteral("emo_name"), QStringLiteral("emp_pk"), QStringLiteral("emp_name"),
                      QStringLiteral("cb_memo")};
    QStringList money = CollectBook::summedColumns();
    // The round-off is not in the list the totals use, so it is put in here, just before cb_total.
    // This relies on cb_total being in the summed columns: without it indexOf gives -1, which is
    // no valid place to insert.
    money.insert(money.indexOf(QStringLiteral("cb_total")), QStringLiteral("ts_roundoff"));
    for (const QString& c : money)
        parts << MoneySql::column(c, c);
    return parts.join(QStringLiteral(", "));
}

// The result goes into the SQL as text, not as a parameter, because a column name cannot be bound.
// It comes from this fixed set and not from input.
QString ownerColumn(Owner owner)
{
    switch (owner) {
    case Owner::Customer: return QStringLiteral("cust_pk");
    case Owner::Department: return QStringLiteral("emo_pk");
    case Owner::Employee: return QStringLiteral("emp_pk");
    }
    return {};
}

}

// Starts with " and", so the query must already have a where condition. The parameter name follows
// the column, which means that two periods on one column in the same query need a different param
// each.
void addPeriod(Query& q, const QString& date1, const QString& date2, const QString& column, const QString& param)
{
    // "l.ts_date" binds as :l_ts_date.
    const QString name = !param.isEmpty() ? param : QString(column).replace(QLatin1Char('.'), QLatin1Char('_'));
    if (date1 == date2) {
        q.add(QStringLiteral(" and %1 = :%2").arg(column, name));
        q.param(name, date1);
        return;
    }
    // The boxes may be filled in either order: 2024-03-31 and 2024-03-01 bind _1 to 2024-03-01 and
    // _2 to 2024-03-31. Comparing as text is right because the year comes first, then month and
    // day. Both ends belong to the period.
    q.add(QStringLiteral(" and %1 >= :%2_1 and %1 <= :%2_2").arg(column, name));
    q.param(name + QStringLiteral("_1"), std::min(date1, date2));
    q.param(name + QStringLiteral("_2"), std::max(date1, date2));
}

namespace {

// One union member over the rows: the sums' columns, as the monthly sums give them.
QString bookRows(Side side, const QString& condition)
{
    // The literal 1 stands where the monthly member has cbt_rows: a book row counts as one row.
    // Union members are matched by position, so this list must keep the order of monthColumns in
    // perCustomer.
    const QString parts = QStringLiteral("cust_pk, cust_name, 1, ") + CollectBook::summedColumns().join(QStringLiteral(", "));
    return QStringLiteral("select ") + parts + QStringLiteral(" from CollectBook where ")
        + sideFilter(side) + QStringLiteral(" and ") + condition;
}

}

// Takes one of two ways to the same columns. Without whole months in the split, the period is
// summed straight from the book. Otherwise the whole months come from CollectTotal, and only the
// days before and after them are read from the book, joined by union all and grouped once more.
// The parenthesis opened by the first add is closed by ") g" at the end of either way.
void perCustomer(Query& q, Side side, const QString& date1, const QString& date2)
{
    const MonthSplit m = splitByMonth(date1, date2, KeptTotals::owed(q.database(), CollectBook::keptSums()));
    q.add(QStringLiteral("select cust_pk, cust_name, ") + sums() + QStringLiteral(" from ("));
    if (!m.whole) {
        q.add(QStringLiteral("select cust_pk, cust_name, ") + partSums());
        q.add(QStringLiteral("  from CollectBook where ") + sideFilter(side));
        addPeriod(q, date1, date2);
        q.add(QStringLiteral(" group by cust_pk, cust_name) g order by cust_name, cust_pk"));
        return;
    }
    // Every customer of a year is a few rows a month from the sums instead of
    // every statement and collection; rows without a customer are not summed there.
    QStringList monthColumns{QStringLiteral("cust_pk"), QStringLiteral("cust_name"), QStringLiteral("cbt_rows")};
    monthColumns << CollectBook::summedColumns();
    q.add(QStringLiteral("select cust_pk, cust_name, ") + partSums());
    q.add(QStringLiteral("  from (select ") + monthColumns.join(QStringLiteral(", ")) + QStringLiteral(" from CollectTotal"));
    q.add(QStringLiteral("         where cbt_side = :side and cbt_month >= :first_month and cbt_month < :after_month"));
    q.add(QStringLiteral("        union all "));
    q.add(bookRows(side, QStringLiteral("cust_pk is null and cb_date >= :whole_from and cb_date < :whole_to")));
    // Only the customer index: with the kind index beside it the whole period's rows would be read.
    q.add(QStringLiteral("        plan (CollectBook index (ix_collectbook_cust_date))"));
    q.param(QStringLiteral("side"), CollectBook::sideOf(side));
    // The end is exclusive, in months as in days. With whole_from 2024-02-01 and whole_to
    // 2024-04-01 the months bound are 2024-02 and 2024-04, so February and March are taken from
    // the sums. The two dates are bound once here and used again by the members added below.
    q.param(QStringLiteral("first_month"), m.wholeFrom.left(7)).param(QStringLiteral("after_month"), m.wholeTo.left(7));
    q.param(QStringLiteral("whole_from"), m.wholeFrom).param(QStringLiteral("whole_to"), m.wholeTo);
    // The days before the first whole month, up to but without whole_from, so no day is counted
    // twice. When the period begins with a whole month this member and its parameter are left out
    // together.
    if (m.from < m.wholeFrom) {
        q.add(QStringLiteral("        union all "));
        q.add(bookRows(side, QStringLiteral("cb_date >= :from_date and cb_date < :whole_from")));
        q.param(QStringLiteral("from_date"), m.from);
    }
    // The days from whole_to to the end of the period. For a period ending 2024-03-31 with
    // whole_to 2024-04-01 nothing is left and the member is skipped.
    if (m.wholeTo <= m.to) {
        q.add(QStringLiteral("        union all "));
        q.add(bookRows(side, QStringLiteral("cb_date >= :whole_to and cb_date <= :to_date")));
        q.param(QStringLiteral("to_date"), m.to);
    }
    q.add(QStringLiteral("       ) period_rows"));
    // A customer whose kept totals count no rows is dropped, as he would form no group when the
    // book is read directly.
    q.add(QStringLiteral(" group by cust_pk, cust_name having sum(cbt_rows) > 0) g order by cust_name, cust_pk"));
}

void perOwner(Query& q, Owner owner, const QString& date1, const QString& date2)
{
    const QString key = ownerColumn(owner);
    const QString name = owner == Owner::Employee ? QStringLiteral("emp_name") : QStringLiteral("emo_name");
    q.add(QStringLiteral("select owner_pk, owner_name, ") + sums() + QStringLiteral(" from ("));
    q.add(QStringLiteral("select owner_pk, owner_name, ") + partSums());
    // The inner select turns an unset key into an empty one before grouping. Grouping on the bare
    // column would split the rows without an owner into a NULL group and an empty one.
    q.add(QStringLiteral("  from (select coalesce(%1, '') as owner_pk,").arg(key));
    // No name for the rows without an owner: an owner's empty name is a name.
    q.add(QStringLiteral("               case when coalesce(%1, '') = '' then null else coalesce(%2, '') end as owner_name,")
              .arg(key, name));
    q.add(QStringLiteral("               ") + CollectBook::summedColumns().join(QStringLiteral(", ")));
    q.add(QStringLiteral("          from CollectBook where ") + sideFilter(Side::Receivable));
    addPeriod(q, date1, date2);
    q.add(QStringLiteral(") owned"));
    // The name is part of the group: an owner stored under two names appears as two rows with the
    // same key.
    q.add(QStringLiteral(" group by owner_pk, owner_name) g order by owner_name, owner_pk"));
}

void rowsOf(Query& q, Side side, Owner owner, const QString& key, const QString& date1, const QString& date2)
{
    q.add(QStringLiteral("select ") + rowColumns());
    q.add(QStringLiteral("  from CollectBook where ") + sideFilter(side));
    addPeriod(q, date1, date2);
    // Customer keys are compared bare, so an empty key does not find rows whose customer is NULL.
    // Department and employee keys are coalesced as in perOwner, so the empty key of its ownerless
    // group finds exactly the rows summed there.
    if (owner == Owner::Customer)
        q.add(QStringLiteral(" and cust_pk = :owner_pk"));
    else
        q.add(QStringLiteral(" and coalesce(%1, '') = :owner_pk").arg(ownerColumn(owner)));
    q.param(QStringLiteral("owner_pk"), key);
    q.add(QStringLiteral(" order by cb_date, cb_pk"));
}

MoneySum carriedIn(const QSqlDatabase& db, const QString& custPk, const QString& date1, const QString& date2)
{
    // The earlier date is the start, as in addPeriod. A blank second date sorts first and becomes
    // the start, so it gives 0 just as a blank first date does.
    const QString from = std::min(date1, date2);
    if (custPk.isEmpty() || date1.isEmpty() || date1 == kBlankDate || from.trimmed().isEmpty() || from == kBlankDate)
        return MoneySum();
    return CollectBook::exactBalanceBefore(db, CollectBook::Balance::Receivable, custPk, from);
}

void ledgerLines(Query& q, const QString& custPk, const QString& date1, const QString& date2)
{
    q.add(QStringLiteral("select ts_pk, pd_pk, ts_date, pd_code, pd_name, pd_size, pd_qty, pd_unit, pd_price,"));
    q.add(QStringLiteral("       cast(cast(pd_supply as bigint) as varchar(30)) as pd_supply_won,"));
    q.add(QStringLiteral("       cast(cast(pd_tax as bigint) as varchar(30)) as pd_tax_won,"));
    // Both figures are cast before they are added, so the sum is made of the same whole figures
    // the two columns above show. A missing tax counts as 0 here but stays NULL in its own column;
    // a missing supply leaves the sum NULL.
    q.add(QStringLiteral("       cast(cast(pd_supply as bigint) + cast(coalesce(pd_tax, 0) as bigint) as varchar(30)) as pd_sum_whole,"));
    q.add(QStringLiteral("       ts_etc, pd_duty"));
    q.add(QStringLiteral("  from TransSale2 where cust_pk = :cust_pk"));
    q.param(QStringLiteral("cust_pk"), custPk);
    addPeriod(q, date1, date2, QStringLiteral("ts_date"));
    q.add(QStringLiteral(" order by ts_date, ts_pk, ts_ord"));
}

void ledgerCollections(Query& q, const QString& custPk, const QString& date1, const QString& date2)
{
    q.add(QStringLiteral("select ") + rowColumns());
    q.add(QStringLiteral("  from CollectBook where cust_pk = :cust_pk and cb_origin in ('CBC', 'CBI')"));
    q.param(QStringLiteral("cust_pk"), custPk);
    addPeriod(q, date1, date2);
    q.add(QStringLiteral(" order by cb_date, cb_pk"));
}

void ledgerBookSums(const QSqlDatabase& db, const QString& custPk, const QString& date1, const QString& date2,
                    LedgerSums& s)
{
    // In parts, so that a period whose collections pass the money type still reads.
    Query q(db);
    // Takes an expression and an alias and gives both parts as text, to be read back by the sum
    // lambda below under <alias>_w and <alias>_r.
    const auto parts = [](const QString& expr, const QString& alias) {
        return QStringLiteral("cast(%1 as varchar(40)) as %2_w, cast(%3 as varchar(40)) as %2_r")
            .arg(MoneySql::wholeSum(expr), alias, MoneySql::restSum(expr));
    };
    // One pass over the book serves all three figures: each case yields NULL for the rows of the
    // other kinds, and sums pass over NULL. As the where clause admits three origins only, <>
    // 'TRS' means CBC and CBI.
    q.add(QStringLiteral("select ") + parts(QStringLiteral("case when cb_origin = 'TRS' then ts_discount end"), QStringLiteral("discount")));
    q.add(QStringLiteral(", ") + parts(QStringLiteral("case when cb_origin = 'TRS' then ts_roundoff end"), QStringLiteral("roundoff")));
    q.add(QStringLiteral(", ") + parts(QStringLiteral("case when cb_origin <> 'TRS' then cb_total end"), QStringLiteral("collected")));
    q.add(QStringLiteral("  from CollectBook where cust_pk = :cust_pk and cb_origin in ('TRS', 'CBC', 'CBI')"));
    q.param(QStringLiteral("cust_pk"), custPk);
    addPeriod(q, date1, date2);
    q.open();
    // Reads without testing eof: an aggregate without group by returns one row even for a period
    // with no rows.
    const auto sum = [&q](const char* alias) {
        return MoneySql::readSum(q.value(QLatin1String(alias) + QStringLiteral("_w")),
                                 q.value(QLatin1String(alias) + QStringLiteral("_r")));
    };
    // NULL means that no statement of the period carried a discount value, which differs from
    // discounts adding up to 0. Only the four fields set here are filled; the lines and the
    // carried balance are left as the caller has them.
    s.discountAny = !q.value(QStringLiteral("discount_w")).isNull();
    s.discount = sum("discount");
    s.roundOff = sum("roundoff");
    s.collected = sum("collected");
}

// A customer without contact rows gives an empty list.
QStringList contactNames(const QSqlDatabase& db, const QString& custPk)
{
    Query q(db);
    q.add(QStringLiteral("select cust_cp_name from cust_cp where cust_pk = :cust_pk order by cust_cp_ord"));
    q.param(QStringLiteral("cust_pk"), custPk);
    q.open();
    QStringList names;
    for (; !q.eof(); q.next())
        names << q.text(QStringLiteral("cust_cp_name"));
    return names;
}

}
