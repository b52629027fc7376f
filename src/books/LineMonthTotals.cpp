#include "books/LineMonthTotals.h"
#include "books/KeptTotals.h"

#include "data/Query.h"

namespace LineMonthTotals {

void rebuild(Transaction& tx)
{
    Query(tx.db(), QStringLiteral("delete from LineMonthDelta")).exec();
    Query(tx.db(), QStringLiteral("delete from LineMonthTotal")).exec();
    for (const auto& [side, table] : {std::pair{"S", "TransSale2"}, {"P", "TransPurc2"}}) {
        KeptTotals::fillByKeyOrRow([&](bool byRow) {
            Query fill(tx.db());
            fill.add(QStringLiteral("insert into LineMonthTotal (lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty,"));
            fill.add(QStringLiteral("  lmt_qty_n, lmt_supply, lmt_supply_n, lmt_tax, lmt_tax_n, lmt_kept_side, lmt_kept_key,"
                                    " lmt_kept_pd)"));
            fill.add(QStringLiteral("select :side, k, pd_pk, pd_code, pd_name, count(*), coalesce(sum(q), 0), count(q),"));
            fill.add(QStringLiteral("  coalesce(sum(pd_supply), 0), count(pd_supply), coalesce(sum(pd_tax), 0), count(pd_tax),"));
            fill.add(QStringLiteral("  :kept_side, k as kept_key, pd_pk as kept_pd"));
            fill.add(QStringLiteral(" from (select sale_total_key(ts_date) as k, pd_pk, pd_code, pd_name, rdb$db_key as row_id,"));
            fill.add(QStringLiteral("   cast(round(pd_qty * 10000) as bigint) as q, pd_supply, pd_tax"));
            fill.add(QStringLiteral("   from %1 where ts_date is not null)").arg(QLatin1String(table)));
            fill.add(QStringLiteral(" group by k, pd_pk, pd_code, pd_name") + KeptTotals::rowGroup(byRow));
            fill.param(QStringLiteral("side"), QLatin1String(side)).param(QStringLiteral("kept_side"), QLatin1String(side));
            fill.exec();
        });
    }
}

}
