/*
 * Defines the monthly sales sums per department and employee as one KeptTotals kind, holding the
 * SQL to fold, check and refill them. Both the rebuild and the constant at the end go through
 * keptSums, and that constant registers the kind while the program starts.
 */
#include "books/SaleOrgTotals.h"

#include "books/UserLogBook.h"

namespace SaleOrgTotals {

// Groups the sales lines by date key, department and employee. Quantities become whole
// ten-thousandths before summing, so 1.5 counts as 15000 and the sum stays exact. Beside each sum
// stands a count of its non-null values, which tells a sum of 0 made of nulls from one made of
// zeros.
const KeptTotals::Kind& keptSums()
{
    // The static registers the kind once, on the first call. Its queries match department and
    // employee with "is not distinct from", so that lines with a null in either still find their
    // group. The last select narrows lines by the key without its first letter, then compares the
    // full key: "2024-03-99" starts with "2024-03" but, being no calendar date, does not belong to
    // that month.
    static const KeptTotals::Kind& kind = KeptTotals::add(KeptTotals::Kind{
        QStringLiteral("SaleOrg"),
        QStringLiteral("부서별·담당자별 매출 합계"),
        QStringLiteral("select max(sot_id) as m from SaleOrgTotal"),
        QStringLiteral("fold_sale_org_totals"),
        QStringLiteral("room_sale_org"),
        QStringLiteral("select count(*) as n from SaleOrgTotal where sot_id > :above"),
        {{QStringLiteral("select distinct sot_key, emo_pk, emp_pk from SaleOrgTotal where sot_id > :above"),
          {QStringLiteral("select count(*) as n from SaleOrgTotal where sot_key = :sot_key"
                          " and emo_pk is not distinct from :emo_pk and emp_pk is not distinct from :emp_pk")}}},
        {KeptTotals::Fill{
            QStringLiteral("SaleOrgTotal"),
            {},
            QStringLiteral("SaleOrgTotal"),
            QStringLiteral("(select sale_total_key(ts_date) as k, emo_pk, emp_pk, rdb$db_key as row_id,"
                           " cast(round(pd_qty * 10000) as bigint) as q, pd_supply, pd_tax"
                           " from TransSale2 where ts_date is not null)"),
            {QStringLiteral("k"), QStringLiteral("emo_pk"), QStringLiteral("emp_pk")},
            {QStringLiteral("sot_key"), QStringLiteral("emo_pk"), QStringLiteral("emp_pk"), QStringLiteral("sot_rows"),
             QStringLiteral("sot_qty"), QStringLiteral("sot_qty_n"), QStringLiteral("sot_supply"),
             QStringLiteral("sot_supply_n"), QStringLiteral("sot_tax"), QStringLiteral("sot_tax_n")},
            {QStringLiteral("k"), QStringLiteral("emo_pk"), QStringLiteral("emp_pk"), QStringLiteral("count(*)"),
             QStringLiteral("coalesce(sum(q), 0)"), QStringLiteral("count(q)"), QStringLiteral("coalesce(sum(pd_supply), 0)"),
             QStringLiteral("count(pd_supply)"), QStringLiteral("coalesce(sum(pd_tax), 0)"), QStringLiteral("count(pd_tax)")},
            QString(),
            {QStringLiteral("pd_supply"), QStringLiteral("pd_tax")},
            {QStringLiteral("q")},
            {},
            QStringLiteral("(select sale_total_key(ts_date) as k, b.emo_pk, b.emp_pk,"
                           " cast(round(pd_qty * 10000) as bigint) as q, pd_supply, pd_tax"
                           " from (select distinct sot_key as d_key, emo_pk as d_emo, emp_pk as d_emp from SaleOrgTotal"
                           " where sot_id > :above and rdb$record_version = current_transaction) d"
                           " join TransSale2 b on b.emp_pk is not distinct from d.d_emp and b.emo_pk is not distinct from d.d_emo"
                           " and b.ts_date starting with substring(d.d_key from 2) and sale_total_key(b.ts_date) = d.d_key"
                           // The employee's month, not every line of the month.
                           " plan join (sort (d SaleOrgTotal index (ix_saleorgtotal_id)), b index (ix_transsale2_emp_date)))")}}});
    return kind;
}

void rebuild(Transaction& tx)
{
    // Takes the same registered kind, so the sums have a single definition to maintain.
    KeptTotals::rebuild(tx, keptSums(), UserLogContext{});
}

namespace {
// Known from the start, whether this program writes sales lines or only rebuilds their sums.
const bool saleOrgSumsKnown = (keptSums(), true);
}

}
