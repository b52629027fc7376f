/*
 * Builds the printed sheets of one stored estimate. A single query joins the header to its lines,
 * and the shared letter code feeds that row set to the report template. The template is reached
 * only after the query has returned at least one line. The total in words is worked out here and
 * handed over as a report variable, since it is not a stored column.
 */
#include "sales/EstimPrint.h"

#include "core/Money.h"
#include "data/Query.h"
#include "books/MoneySql.h"
#include "report/Report.h"
#include "sales/Estimate.h"
#include "documents/LetterPrint.h"

namespace EstimPrint {

int pageCount(int lines)
{
    return LetterPrint::pageCount(lines);
}

Result prepare(Report& r, const QSqlDatabase& db, const QString& key, const QString& stampPath)
{
    const auto money = [](const char* alias, const char* expr) {
        return MoneySql::column(QLatin1String(expr), QLatin1String(alias));
    };
    Query q(db);
    // es_ord is text padded with zeros; the cast gives a plain line number, so "01" becomes 1.
    q.add(QStringLiteral("select e2.es_pk, e2.es_ord, cast(e2.es_ord as integer) as line_no, e2.pd_pk, e2.pd_code,"));
    q.add(QStringLiteral("       e2.pd_name, e2.pd_size, e2.pd_qty, e2.pd_unit, e2.pd_price, e2.pd_duty, e2.pd_vat,"));
    q.add(QStringLiteral("       e2.es_etc, e2.pdo_org_pk, ")
          + QStringList{money("pd_supply", "e2.pd_supply"), money("pd_tax", "e2.pd_tax"), money("pd_sum", "e2.pd_sum")}
                .join(QStringLiteral(", ")) + QLatin1Char(','));
    q.add(QStringLiteral("       e1.es_date, e1.hq_pk, e1.hq_ein, e1.hq_cname, e1.hq_ceo, e1.emo_pk, e1.emo_name,"));
    q.add(QStringLiteral("       e1.emp_pk, e1.emp_name, e1.emp_pn, e1.emp_mail, e1.cust_pk, e1.cust_name,"));
    q.add(QStringLiteral("       e1.cust_cp_name, e1.cust_cp_contact, e1.es_memo, e1.es_line, e1.es_con1, e1.es_con2,"));
    q.add(QStringLiteral("       e1.es_remark1, e1.es_remark2, e1.es_remark3, e1.es_remark4, ")
          + QStringList{money("es_total", "e1.es_total"), money("es_supply", "e1.es_supply"),
                        money("es_tax", "e1.es_tax"), money("es_discount", "e1.es_discount")}
                .join(QStringLiteral(", ")));
    // An inner join: the header's columns repeat on every line row, and a header without lines
    // gives no row at all.
    q.add(QStringLiteral("  from Estim2 e2 join Estim1 e1 on e1.es_pk = :es_pk and e1.es_pk = e2.es_pk"));
    q.add(QStringLiteral(" order by e2.es_ord"));
    q.param(QStringLiteral("es_pk"), key);
    q.open();
    // No rows make 0 sheets, 27 rows make 1 and 28 make 2.
    if (pageCount(q.recordCount()) == 0)
        return Result::NoLines;
    const bool loaded = LetterPrint::prepare(r, q, QStringLiteral("Estim.fr3"), QStringLiteral("frxEstimDB"), stampPath,
                                             [&q](Report& rep) {
                                                 // es_total is a header column, equal on every row,
                                                 // so the query may stand on any of them.
                                                 rep.setVariable(QStringLiteral("MeTotalWords"),
                                                                 EstimRules::amountInWords(MoneySql::read(
                                                                     q.value(QStringLiteral("es_total")))));
                                             });
    return loaded ? Result::Prepared : Result::NoTemplate;
}

}
