/*
 * Builds one query that joins an order's lines to its header, so that each record carries the
 * header columns beside its own line. The open query then goes to LetterPrint with the template,
 * the data source name and the stamp path. An order that yields no rows ends before the template
 * is touched.
 */
#include "purchase/PurcOrderPrint.h"

#include "books/MoneySql.h"
#include "data/Query.h"
#include "documents/LetterPrint.h"

namespace PurcOrderPrint {

Result prepare(Report& r, const QSqlDatabase& db, const QString& key, const QString& stampPath)
{
    QStringList header;
    for (const char* c : {"po_pk", "po_date", "po_date2", "hq_pk", "hq_ein", "hq_cname", "hq_ceo", "emo_pk",
                          "emo_name", "emp_pk", "emp_name", "emp_pn", "emp_mail", "cust_pk", "cust_name",
                          "cust_cp_name", "cust_cp_contact", "po_memo", "po_con1", "po_remark1", "po_remark2",
                          "po_remark3", "po_remark4"})
        header << QStringLiteral("h.") + QLatin1String(c);
    // MoneySql gets the qualified column and the plain name separately; the other header columns
    // are selected as they are.
    for (const char* c : {"po_total", "po_supply", "po_tax"})
        header << MoneySql::column(QStringLiteral("h.") + QLatin1String(c), QLatin1String(c));
    QStringList line;
    line << QStringLiteral("cast(l.po_ord as integer) as line_no");
    for (const char* c : {"po_ord", "pd_name", "pd_size", "pd_qty", "pd_unit", "pd_price", "po_etc"})
        line << QStringLiteral("l.") + QLatin1String(c);
    for (const char* c : {"pd_supply", "pd_tax", "pd_sum"})
        line << MoneySql::column(QStringLiteral("l.") + QLatin1String(c), QLatin1String(c));

    Query q(db);
    q.add(QStringLiteral("select ") + (header + line).join(QStringLiteral(", ")));
    q.add(QStringLiteral("  from POrder2 l join POrder1 h on h.po_pk = l.po_pk"));
    q.add(QStringLiteral(" where h.po_pk = :po_pk"));
    q.add(QStringLiteral(" order by l.po_ord"));
    q.param(QStringLiteral("po_pk"), key);
    q.open();
    // The join is an inner one, so this is empty both for an unknown key and for a header stored
    // without lines.
    if (q.isEmpty())
        return Result::NoLines;
    return LetterPrint::prepare(r, q, QStringLiteral("PurcOrder.fr3"), QStringLiteral("frxOrderDB"), stampPath)
               ? Result::Prepared
               : Result::NoTemplate;
}

}
