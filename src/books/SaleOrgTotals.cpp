#include "books/SaleOrgTotals.h"

#include "data/Query.h"

#include <QDate>
#include <algorithm>

namespace SaleOrgTotals {

void rebuild(Transaction& tx)
{
    Query(tx.db(), QStringLiteral("delete from SaleOrgTotal")).exec();
    Query fill(tx.db());
    fill.add(QStringLiteral("insert into SaleOrgTotal (sot_key, emo_pk, emp_pk, sot_rows, sot_qty, sot_qty_n,"));
    fill.add(QStringLiteral("                          sot_supply, sot_supply_n, sot_tax, sot_tax_n)"));
    fill.add(QStringLiteral("select k, emo_pk, emp_pk, count(*), coalesce(sum(q), 0), count(q),"));
    fill.add(QStringLiteral("       coalesce(sum(pd_supply), 0), count(pd_supply), coalesce(sum(pd_tax), 0), count(pd_tax)"));
    fill.add(QStringLiteral("  from (select sale_total_key(ts_date) as k, emo_pk, emp_pk,"));
    fill.add(QStringLiteral("               cast(round(pd_qty * 10000) as bigint) as q, pd_supply, pd_tax"));
    fill.add(QStringLiteral("          from TransSale2 where ts_date is not null)"));
    fill.add(QStringLiteral(" group by k, emo_pk, emp_pk"));
    fill.exec();
}

Split split(const QString& date1, const QString& date2)
{
    Split s;
    s.from = std::min(date1, date2);
    s.to = std::max(date1, date2);
    const QString format = QStringLiteral("yyyy-MM-dd");
    const QDate last = QDate::fromString(s.to, format);
    if (date1 == date2 || !last.isValid())
        return s;
    // An empty start takes every month before the end.
    if (s.from.trimmed().remove(QLatin1Char('-')).isEmpty()) {
        s.wholeFrom = s.from;
    } else {
        const QDate first = QDate::fromString(s.from, format);
        if (!first.isValid())
            return s;
        s.wholeFrom = (first.day() == 1 ? first : first.addMonths(1)).toString(QStringLiteral("yyyy-MM-01"));
    }
    // The first day of the month after the last whole one: the end's own month
    // unless the end is its last day.
    s.wholeTo = last.addDays(1).toString(QStringLiteral("yyyy-MM-01"));
    s.whole = s.wholeFrom < s.wholeTo;
    return s;
}

}
