/*
 * Reads and replaces the rows of CollectBook whose origin is "CBI". save() first turns the lines
 * into rows in memory, asking worthARow() about each customer's amount, and opens its transaction
 * only when no line was refused. save() and removeAll() take the same lock before they delete, so
 * one waits for the other instead of mixing with it.
 */
#include "money/InitialBalances.h"

#include "books/CollectBook.h"
#include "books/MoneySql.h"
#include "core/AmountText.h"
#include "data/Query.h"
#include "data/SetLock.h"

#include <vector>

namespace InitialBalances {

QList<Line> list(const QSqlDatabase& db)
{
    Query q(db);
    q.add(QStringLiteral("select a.cust_pk, a.cust_name, a.cust_ein, a.cust_ceo, ")
          + MoneySql::column(QStringLiteral("b.cb_total"), QStringLiteral("cb_total")));
    q.add(QStringLiteral("  from Cust a left outer join CollectBook b"));
    // The origin is tested in the join, not in a where clause, so a customer without a balance
    // still gets a line.
    q.add(QStringLiteral("    on a.cust_pk = b.cust_pk and b.cb_origin = :cb_origin"));
    q.add(QStringLiteral(" order by a.cust_name, a.cust_pk"));
    q.param(QStringLiteral("cb_origin"), QStringLiteral("CBI"));
    q.open();
    QList<Line> lines;
    for (; !q.eof(); q.next()) {
        const QVariant total = q.value(QStringLiteral("cb_total"));
        lines.push_back({q.text(QStringLiteral("cust_pk")), q.text(QStringLiteral("cust_name")),
                         q.text(QStringLiteral("cust_ein")), q.text(QStringLiteral("cust_ceo")),
                         total.isNull() ? QStringLiteral("0") : FormatAmountText(MoneySql::read(total))});
    }
    return lines;
}

QString storedDate(const QSqlDatabase& db)
{
    Query q(db);
    // max() always yields one row, with a null when no balance is stored.
    q.add(QStringLiteral("select max(cb_date) as cb_date from CollectBook where cb_origin = :cb_origin"));
    q.param(QStringLiteral("cb_origin"), QStringLiteral("CBI"));
    q.open();
    return q.eof() ? QString() : q.text(QStringLiteral("cb_date"));
}

// A false result has two meanings that ok tells apart: "" and "0" are merely skipped, "abc" is
// refused. value is written only for text that parses, as "-1,000,000" does once its commas are
// gone.
bool worthARow(const QString& amount, Money* value, bool* ok)
{
    *ok = true;
    const QString plain = UnformatAmountText(amount).trimmed();
    if (plain.isEmpty())
        return false;
    const auto m = Money::tryParse(plain);
    if (!m) {
        *ok = false;
        return false;
    }
    *value = *m;
    return !m->isZero();
}

Result save(const QSqlDatabase& db, const QString& date, const QList<Line>& lines, const QString& stamp)
{
    Result r;
    std::vector<CollectBook::Row> rows;
    bool anyCustomer = false;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (l.custPk.isEmpty())
            continue;
        anyCustomer = true;
        Money amount;
        bool ok = true;
        if (!worthARow(l.amount, &amount, &ok)) {
            // The number counts skipped lines too, so it matches the caller's list.
            if (!ok)
                return {Outcome::BadAmount, i + 1, 0};
            continue;
        }
        rows.push_back(CollectBook::initialBalanceRow(CollectBook::initialBalanceKey(stamp, i + 1), date, l.custPk,
                                                      l.custName, amount));
    }
    if (!anyCustomer)
        return {Outcome::NoCustomers, 0, 0};
    SetLock::replace({QStringLiteral("CB_PK")}, [&] {
        Transaction tx(db);
        // A save of the balances on another PC is waited for here; this one then replaces what it stored.
        SetLock::hold(tx, SetLock::kInitialBalances);
        CollectBook::removeInitialBalances(tx);
        // A collection or statement may hold a key of the stamp's second.
        QStringList wanted;
        for (const CollectBook::Row& row : rows)
            wanted << row.cbPk;
        const QStringList keys = CollectBook::freeKeys(db, wanted);
        // A copy, so that a further run of this block would start from the stamp's keys again.
        std::vector<CollectBook::Row> work = rows;
        // keys answers wanted place by place, so both must keep the order of rows.
        for (size_t i = 0; i < work.size(); ++i)
            work[i].cbPk = keys[static_cast<qsizetype>(i)];
        CollectBook::insertMany(tx, work);
        tx.commit();
    });
    r.written = static_cast<int>(rows.size());
    return r;
}

void removeAll(const QSqlDatabase& db)
{
    SetLock::replace({}, [&] {
        Transaction tx(db);
        SetLock::hold(tx, SetLock::kInitialBalances);
        CollectBook::removeInitialBalances(tx);
        tx.commit();
    });
}

}
