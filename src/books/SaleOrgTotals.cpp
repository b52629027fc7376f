#include "books/SaleOrgTotals.h"
#include "books/KeptTotals.h"

#include "data/Query.h"

namespace SaleOrgTotals {

void rebuild(Transaction& tx)
{
    Query(tx.db(), QStringLiteral("delete from SaleOrgTotal")).exec();
    KeptTotals::fillByKeyOrRow([&](bool byRow) {
        Query fill(tx.db());
        fill.add(QStringLiteral("insert into SaleOrgTotal (sot_key, emo_pk, emp_pk, sot_rows, sot_qty, sot_qty_n,"));
        fill.add(QStringLiteral("                          sot_supply, sot_supply_n, sot_tax, sot_tax_n)"));
        fill.add(QStringLiteral("select k, emo_pk, emp_pk, count(*), coalesce(sum(q), 0), count(q),"));
        fill.add(QStringLiteral("       coalesce(sum(pd_supply), 0), count(pd_supply), coalesce(sum(pd_tax), 0), count(pd_tax)"));
        fill.add(QStringLiteral("  from (select sale_total_key(ts_date) as k, emo_pk, emp_pk, rdb$db_key as row_id,"));
        fill.add(QStringLiteral("               cast(round(pd_qty * 10000) as bigint) as q, pd_supply, pd_tax"));
        fill.add(QStringLiteral("          from TransSale2 where ts_date is not null)"));
        fill.add(QStringLiteral(" group by k, emo_pk, emp_pk") + KeptTotals::rowGroup(byRow));
        fill.exec();
    });
}

}
