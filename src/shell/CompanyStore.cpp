/*
 * Moves the own company and its warehouses between the tables hq1 and hq2 and plain structs that
 * hold no connection. load and warehouses read the two parts separately, so a caller can edit them
 * in memory and hand them back together to save. save deletes and reinserts instead of updating,
 * so it must be given the complete data: a warehouse left out of the list is gone afterwards.
 * duplicateName works on the list alone and save does not call it, so a caller that wants distinct
 * names asks it first.
 */
#include "shell/CompanyStore.h"
#include "data/Query.h"

#include <QSet>

namespace CompanyStore {

// Takes the first row the query returns. An empty table gives nullopt, which a caller can tell
// apart from a company whose fields are blank.
std::optional<Company> load(const QSqlDatabase& db)
{
    Query q(db, QStringLiteral("select * from hq1"));
    q.open();
    if (q.eof())
        return std::nullopt;
    Company c;
    c.pk = q.text(QStringLiteral("hq_pk"));
    c.cname = q.text(QStringLiteral("hq_cname"));
    c.ein = q.text(QStringLiteral("hq_ein"));
    c.ein2 = q.text(QStringLiteral("hq_ein2"));
    c.crn = q.text(QStringLiteral("hq_crn"));
    c.ceo = q.text(QStringLiteral("hq_ceo"));
    c.ssn = q.text(QStringLiteral("hq_ssn"));
    c.addr = q.text(QStringLiteral("hq_addr"));
    c.biz = q.text(QStringLiteral("hq_biz"));
    c.bcat = q.text(QStringLiteral("hq_bcat"));
    c.pn = q.text(QStringLiteral("hq_pn"));
    c.fax = q.text(QStringLiteral("hq_fax"));
    c.memo = q.text(QStringLiteral("hq_memo"));
    c.rate = q.text(QStringLiteral("hq_rate"));
    c.cpOrg = q.text(QStringLiteral("hq_cp_org"));
    c.cpName = q.text(QStringLiteral("hq_cp_name"));
    c.cpPn = q.text(QStringLiteral("hq_cp_pn"));
    c.cpMail = q.text(QStringLiteral("hq_cp_mail"));
    // The flag is kept as text: exactly "T" reads as true and everything else, a lower-case "t"
    // included, as false. save writes "T" or "F".
    c.sms = q.text(QStringLiteral("hq_sms")) == QLatin1String("T");
    return c;
}

QVector<Warehouse> warehouses(const QSqlDatabase& db)
{
    Query q(db);
    q.add(QStringLiteral("select * from hq2"));
    q.add(QStringLiteral(" order by hq2_ord"));
    q.open();
    QVector<Warehouse> out;
    // The values fill Warehouse by position. Its fields are all QString, so a changed order here
    // or in the struct would still compile and mix up the columns.
    for (; !q.eof(); q.next())
        out.push_back({q.text(QStringLiteral("hq2_pk")), q.text(QStringLiteral("hq2_name")), q.text(QStringLiteral("hq2_emp")),
                       q.text(QStringLiteral("hq2_pn")), q.text(QStringLiteral("hq2_addr")), q.text(QStringLiteral("hq2_memo"))});
    return out;
}

QString duplicateName(const QVector<Warehouse>& lines)
{
    QSet<QString> seen;
    for (const Warehouse& w : lines) {
        // Outer blanks are ignored but case counts: "A", "B " and "B" give "B" at the third line,
        // while "b" and "B" pass as different.
        const QString key = w.name.trimmed();
        if (seen.contains(key))
            return key;
        seen.insert(key);
    }
    return {};
}

void save(const QSqlDatabase& db, const Company& c, const QVector<Warehouse>& lines)
{
    Transaction tx(db);
    // The old row goes first, since the new one is inserted under the same key.
    Query del(db);
    del.add(QStringLiteral("delete from hq1"));
    del.add(QStringLiteral(" where hq_pk=:hq_pk"));
    del.param(QStringLiteral("hq_pk"), c.pk);
    del.exec();

    Query ins(db);
    ins.add(QStringLiteral("insert into hq1 (hq_pk, hq_cname, hq_ein, hq_ein2, hq_crn, hq_ceo, hq_ssn, hq_addr,"));
    ins.add(QStringLiteral("  hq_biz, hq_bcat, hq_pn, hq_fax, hq_memo, hq_rate, hq_cp_org, hq_cp_name, hq_cp_pn,"));
    ins.add(QStringLiteral("  hq_cp_mail, hq_sms)"));
    ins.add(QStringLiteral(" values (:hq_pk, :hq_cname, :hq_ein, :hq_ein2, :hq_crn, :hq_ceo, :hq_ssn, :hq_addr,"));
    ins.add(QStringLiteral("  :hq_biz, :hq_bcat, :hq_pn, :hq_fax, :hq_memo, :hq_rate, :hq_cp_org, :hq_cp_name, :hq_cp_pn,"));
    ins.add(QStringLiteral("  :hq_cp_mail, :hq_sms)"));
    ins.param(QStringLiteral("hq_pk"), c.pk)
        .param(QStringLiteral("hq_cname"), c.cname)
        .param(QStringLiteral("hq_ein"), c.ein)
        .param(QStringLiteral("hq_ein2"), c.ein2)
        .param(QStringLiteral("hq_crn"), c.crn)
        .param(QStringLiteral("hq_ceo"), c.ceo)
        .param(QStringLiteral("hq_ssn"), c.ssn)
        .param(QStringLiteral("hq_addr"), c.addr)
        .param(QStringLiteral("hq_biz"), c.biz)
        .param(QStringLiteral("hq_bcat"), c.bcat)
        .param(QStringLiteral("hq_pn"), c.pn)
        .param(QStringLiteral("hq_fax"), c.fax)
        .param(QStringLiteral("hq_memo"), c.memo)
        .param(QStringLiteral("hq_rate"), c.rate)
        .param(QStringLiteral("hq_cp_org"), c.cpOrg)
        .param(QStringLiteral("hq_cp_name"), c.cpName)
        .param(QStringLiteral("hq_cp_pn"), c.cpPn)
        .param(QStringLiteral("hq_cp_mail"), c.cpMail)
        .param(QStringLiteral("hq_sms"), c.sms ? QStringLiteral("T") : QStringLiteral("F"));
    ins.exec();

    // No key condition here, unlike the company row: warehouses dropped from the list must not
    // stay behind.
    Query(db, QStringLiteral("delete from hq2")).exec();
    Query line(db);
    line.add(QStringLiteral("insert into hq2 (hq_pk, hq2_pk, hq2_name, hq2_emp, hq2_pn, hq2_addr, hq2_memo, hq2_ord)"));
    line.add(QStringLiteral(" values (:hq_pk, :hq2_pk, :hq2_name, :hq2_emp, :hq2_pn, :hq2_addr, :hq2_memo, :hq2_ord)"));
    int ord = 0;
    for (const Warehouse& w : lines) {
        // One Query serves all rows, so every parameter is set again before each exec. The zero
        // padding keeps the order right when sorted as text: "02" comes before "10", where "2"
        // would come after it.
        line.param(QStringLiteral("hq_pk"), c.pk)
            .param(QStringLiteral("hq2_pk"), w.pk)
            .param(QStringLiteral("hq2_name"), w.name)
            .param(QStringLiteral("hq2_emp"), w.emp)
            .param(QStringLiteral("hq2_pn"), w.pn)
            .param(QStringLiteral("hq2_addr"), w.addr)
            .param(QStringLiteral("hq2_memo"), w.memo)
            .param(QStringLiteral("hq2_ord"), QString::asprintf("%02d", ++ord));
        line.exec();
    }
    // Reached only when every statement has run; an exception on the way skips the commit.
    tx.commit();
}

}
