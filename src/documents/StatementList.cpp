/*
 * Builds the SQL of the statement lists into a caller's Query and leaves opening it to the caller.
 * The row queries share one select head and add a where clause and a fixed order to it; the sums
 * and the per-customer query write heads of their own but use the same period clause and amount
 * format. Values travel as bound parameters, while table and column names are joined into the
 * text, so those must come from code and not from typing.
 */
#include "documents/StatementList.h"
#include "books/MoneySql.h"

#include "data/Query.h"
#include "frames/ListScreen.h"

#include <algorithm>
#include <stdexcept>

namespace StatementList {

namespace {

// An exact amount text without the cast's trailing zeros: 1000.0000 -> "1000".
QString amount(const QString& expr, const QString& alias)
{
    // The inner trim takes the zeros and the outer one the bare point left over, so 1000.0000
    // becomes "1000." and then "1000", and 1000.5000 becomes "1000.5". The expression must carry
    // decimals: a text without a point would lose the zeros of its whole part.
    return QStringLiteral("trim(trailing '.' from trim(trailing '0' from cast(%1 as varchar(40)))) as %2")
        .arg(expr, alias);
}

// Ends after the table name, so the caller's next line has to be a where or an order by.
void selectStatements(Query& q, const Table& t)
{
    q.add(QStringLiteral("select ts_pk, ts_date, cust_name, cust_ein, pd_name,"));
    // Each money column brings its own trailing comma; the plain columns after the loop close the
    // list. The alias repeats the column name, so readers find the text under the name of the
    // column itself.
    for (const QString& c : QStringList{QStringLiteral("ts_supply"), QStringLiteral("ts_tax"),
                                        QStringLiteral("ts_discount"), QStringLiteral("ts_total")} + t.moreMoney)
        q.add(QStringLiteral("       ") + amount(c, c) + QLatin1Char(','));
    q.add(QStringLiteral("       ts_shipdate, hq2_name, ts_memo"));
    q.add(QStringLiteral("  from ") + t.name);
}

// "and" after a where; the later date bounds from above.
void period(Query& q, const char* keyword, const QString& date1, const QString& date2)
{
    q.add(QLatin1String(keyword) + QStringLiteral(" ts_date >= :ts_date1 and ts_date <= :ts_date2"));
    // The dates compare as text, year first. Given "2024-03-31" and "2024-03-01", ts_date1 becomes
    // 2024-03-01 and ts_date2 2024-03-31; without the swap the range would match nothing.
    q.param(QStringLiteral("ts_date1"), std::min(date1, date2));
    q.param(QStringLiteral("ts_date2"), std::max(date1, date2));
}

void order(Query& q)
{
    // The key settles the order among statements of the same date, so a rerun lists them alike.
    q.add(QStringLiteral(" order by ts_date, ts_pk"));
}

bool known(const QList<SearchField>& fields, const QString& column)
{
    return std::any_of(fields.begin(), fields.end(), [&](const SearchField& f) { return f.column == column; });
}

}

QList<SearchField> searchFields()
{
    // These columns are also the ones matching() accepts and puts into its SQL, so an entry must
    // name a real column of the header table.
    return {{QStringLiteral("회사명"), QStringLiteral("cust_name")},
            {QStringLiteral("주소"), QStringLiteral("cust_addr")},
            {QStringLiteral("사업자번호"), QStringLiteral("cust_ein")},
            {QStringLiteral("대표자명"), QStringLiteral("cust_ceo")},
            {QStringLiteral("관리담당자"), QStringLiteral("emp_name")},
            {QStringLiteral("거래처 담당자"), QStringLiteral("cust_cp_name")},
            {QStringLiteral("전화번호"), QStringLiteral("cust_cp_pn")},
            {QStringLiteral("비고"), QStringLiteral("ts_memo")}};
}

void byPeriod(Query& q, const Table& t, const QString& date1, const QString& date2)
{
    selectStatements(q, t);
    period(q, " where", date1, date2);
    order(q);
}

void all(Query& q, const Table& t)
{
    selectStatements(q, t);
    order(q);
}

void sums(Query& q, const Table& t, bool all, const QString& date1, const QString& date2)
{
    // The count leads, so every sum can start with a comma. Without matching rows the count is 0
    // and the sums are null.
    q.add(QStringLiteral("select count(*) as counted_rows"));
    for (const QString& c : QStringList{QStringLiteral("ts_supply"), QStringLiteral("ts_tax"),
                                        QStringLiteral("ts_discount"), QStringLiteral("ts_total")} + t.moreMoney)
        q.add(QStringLiteral("       , ") + amount(QStringLiteral("sum(%1)").arg(c), c));
    q.add(QStringLiteral("  from ") + t.name);
    if (!all)
        period(q, " where", date1, date2);
}

void ofCustomer(Query& q, const Table& t, const QString& custPk, const QString& date1, const QString& date2)
{
    selectStatements(q, t);
    if (custPk.isEmpty()) {
        // A condition that is never true still gives a result with the usual columns, only empty.
        // Neither the key nor the dates are bound on this path.
        q.add(QStringLiteral(" where 1 = 0"));
        return;
    }
    q.add(QStringLiteral(" where cust_pk = :cust_pk"));
    q.param(QStringLiteral("cust_pk"), custPk);
    period(q, "   and", date1, date2);
    order(q);
}

void matching(Query& q, const Table& t, const QString& column, const QString& text, const QString& date1,
              const QString& date2)
{
    // Checked before anything is added, because the column name goes into the SQL text and cannot
    // be bound; a throw leaves the query as it was.
    if (!known(searchFields(), column))
        throw std::invalid_argument("no such search column");
    selectStatements(q, t);
    // The cast gives the parameter a length of its own instead of one taken from the searched
    // column. The escape character is a single backslash, which the pattern must use before a
    // literal % or _.
    q.add(QStringLiteral(" where upper(") + column + QStringLiteral(") like cast(:ref as varchar(1000)) escape '\\'"));
    q.param(QStringLiteral("ref"), ListFilter::containsPattern(text));
    period(q, "   and", date1, date2);
    order(q);
}

void perCustomer(Query& q, const Table& t, const QString& date1, const QString& date2)
{
    // A left join: the statements of a customer deleted since keep their sums,
    // under the name and number they were written with.
    q.add(QStringLiteral("select A.cust_pk as ts_pk, coalesce(C.cust_name, A.cust_name) as cust_name,"));
    q.add(QStringLiteral("       coalesce(C.cust_ein, A.cust_ein) as cust_ein,"));
    q.add(QStringLiteral("       ") + amount(QStringLiteral("A.sum_supply"), QStringLiteral("ts_supply")) + QLatin1Char(','));
    q.add(QStringLiteral("       ") + amount(QStringLiteral("A.sum_tax"), QStringLiteral("ts_tax")) + QLatin1Char(','));
    q.add(QStringLiteral("       ") + amount(QStringLiteral("A.sum_discount"), QStringLiteral("ts_discount")) + QLatin1Char(','));
    q.add(QStringLiteral("       ") + amount(QStringLiteral("A.sum_total"), QStringLiteral("ts_total")) + QLatin1Char(','));
    // The mark by which StatementListScreen::groupedShown() tells these rows from single
    // statements.
    q.add(QStringLiteral("       'G' as grp"));
    // Grouping is by key alone, so a customer whose name was written differently on several
    // statements still gives one row; max picks one of the copies.
    q.add(QStringLiteral("  from (select cust_pk, max(cust_name) as cust_name, max(cust_ein) as cust_ein,"));
    QStringList sums;
    for (const char* c : {"supply", "tax", "discount", "total"})
        sums << MoneySql::exactSum(QStringLiteral("ts_%1").arg(QLatin1String(c))) + QStringLiteral(" as sum_") + QLatin1String(c);
    q.add(QStringLiteral("               ") + sums.join(QStringLiteral(", ")));
    q.add(QStringLiteral("          from ") + t.name);
    // The period belongs inside the subquery, before the grouping, so that only statements in the
    // range are summed.
    period(q, "         where", date1, date2);
    q.add(QStringLiteral("         group by cust_pk) A"));
    q.add(QStringLiteral("  left join cust C on C.cust_pk = A.cust_pk"));
    // By position: the name as shown, after the coalesce, then the customer key among equal names.
    q.add(QStringLiteral(" order by 2, 1"));
}

}
