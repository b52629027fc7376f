/*
 * Describes to KeptTotals how the lines' sums are kept per side, month key and product, and has
 * them made anew on request. The sales and the purchase side become two fills of one kind, both
 * over LineMonthTotal and told apart by lmt_side. The kind is registered on the first call of
 * keptSums, which a constant at the end makes while the program's statics are set up. The remake
 * asks for the same kind, so its text and its SQL stand in one place.
 */
#include "books/LineMonthTotals.h"

#include "books/UserLogBook.h"

namespace LineMonthTotals {
namespace {
// One side's lines, 'S' or 'P' (a constant).
KeptTotals::Fill sideFill(const char* side, const char* lines)
{
    // The side as a quoted SQL constant: it fills both side columns, picks the side's deltas in
    // the written rows and opens the key's name for the user log.
    const QString s = QStringLiteral("'%1'").arg(QLatin1String(side));
    // The members are set by position, and `columns` and `values` pair up by place, so a new
    // column needs its value at the same index. A quantity of 2.5 is summed as 25000. The counts
    // beside the sums tell a sum of nothing but nulls from a real 0. In the written rows,
    // substring drops the key's first letter, so M2024-05 narrows the dates to those starting with
    // 2024-05. Null codes and names still match through "is not distinct from"; a plain "=" would
    // lose those lines.
    return KeptTotals::Fill{
        QStringLiteral("LineMonthTotal"),
        {QStringLiteral("LineMonthDelta")},
        QStringLiteral("LineMonthSums"),
        QStringLiteral("(select sale_total_key(ts_date) as k, pd_pk, pd_code, pd_name, rdb$db_key as row_id,"
                       " cast(round(pd_qty * 10000) as bigint) as q, pd_supply, pd_tax"
                       " from %1 where ts_date is not null)")
            .arg(QLatin1String(lines)),
        {QStringLiteral("k"), QStringLiteral("pd_pk"), QStringLiteral("pd_code"), QStringLiteral("pd_name")},
        {QStringLiteral("lmt_side"), QStringLiteral("lmt_key"), QStringLiteral("pd_pk"), QStringLiteral("pd_code"),
         QStringLiteral("pd_name"), QStringLiteral("lmt_rows"), QStringLiteral("lmt_qty"), QStringLiteral("lmt_qty_n"),
         QStringLiteral("lmt_supply"), QStringLiteral("lmt_supply_n"), QStringLiteral("lmt_tax"), QStringLiteral("lmt_tax_n"),
         QStringLiteral("lmt_kept_side"), QStringLiteral("lmt_kept_key"), QStringLiteral("lmt_kept_pd")},
        {s, QStringLiteral("k"), QStringLiteral("pd_pk"), QStringLiteral("pd_code"), QStringLiteral("pd_name"),
         QStringLiteral("count(*)"), QStringLiteral("coalesce(sum(q), 0)"), QStringLiteral("count(q)"),
         QStringLiteral("coalesce(sum(pd_supply), 0)"), QStringLiteral("count(pd_supply)"),
         QStringLiteral("coalesce(sum(pd_tax), 0)"), QStringLiteral("count(pd_tax)"), s, QStringLiteral("k"),
         QStringLiteral("pd_pk")},
        QString(),
        {QStringLiteral("pd_supply"), QStringLiteral("pd_tax")},
        {QStringLiteral("q")},
        QStringLiteral("pd_pk"),
        QStringLiteral("(select sale_total_key(ts_date) as k, b.pd_pk, b.pd_code, b.pd_name,"
                       " cast(round(pd_qty * 10000) as bigint) as q, pd_supply, pd_tax"
                       " from (select distinct lmt_key as d_key, pd_pk as d_pd, pd_code as d_code, pd_name as d_name"
                       " from LineMonthDelta where lmt_side = %2 and rdb$record_version = current_transaction) d"
                       " join %1 b on b.pd_pk is not distinct from d.d_pd and b.ts_date starting with substring(d.d_key from 2)"
                       " and sale_total_key(b.ts_date) = d.d_key and b.pd_code is not distinct from d.d_code"
                       " and b.pd_name is not distinct from d.d_name"
                       // By product and date: the engine would take the date
                       // alone and read a whole month of lines per product.
                       " plan join (sort (d LineMonthDelta natural), b index (ix_%3_pd_date)))")
            .arg(QLatin1String(lines), s, QString::fromLatin1(lines).toLower()),
        s + QStringLiteral(" || ' ' || k || ' ' || coalesce(pd_pk, '')")};
}
}

// The static is set once, and later calls return the same registered kind. In the kept reads the
// placeholders carry the names of the columns the key statement selects, since they are bound by
// name.
const KeptTotals::Kind& keptSums()
{
    // The deltas' table holds only what came since the last fold, and is read whole.
    static const KeptTotals::Kind& kind = KeptTotals::add(KeptTotals::Kind{
        QStringLiteral("LineMonth"),
        QStringLiteral("상품별 월 매출·매입 합계"),
        QStringLiteral("select max(lmt_id) as m from LineMonthDelta"),
        QStringLiteral("fold_line_month_totals"),
        QStringLiteral("room_line_month"),
        QStringLiteral("select count(*) as n from LineMonthDelta where lmt_id > :above"),
        {{QStringLiteral("select distinct lmt_side, lmt_key, pd_pk from LineMonthDelta"),
          {QStringLiteral("select count(*) as n from LineMonthTotal where lmt_kept_side = :lmt_side"
                          " and lmt_kept_key = :lmt_key and lmt_kept_pd is not distinct from :pd_pk")}}},
        {sideFill("S", "TransSale2"), sideFill("P", "TransPurc2")}});
    return kind;
}

void rebuild(Transaction& tx)
{
    // Runs inside the caller's transaction with an empty log context; keptSums() registers the
    // kind first if nothing has asked for it yet.
    KeptTotals::rebuild(tx, keptSums(), UserLogContext{});
}

namespace {
// Known from the start, whether this program writes lines or only rebuilds their sums.
const bool lineSumsKnown = (keptSums(), true);
}

}
