#include "reports/StatusBook.h"

#include "books/LineMonthTotals.h"
#include "books/MoneySql.h"
#include "books/SaleOrgTotals.h"
#include "books/MonthSplit.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "frames/ListScreen.h"
#include "master/EmpStore.h"
#include "reports/ReceivableBook.h"

namespace StatusBook {
namespace {

QString money(const QString& expr, const QString& alias)
{
    return MoneySql::column(expr, alias);
}

QString lineColumns(Side side)
{
    return QStringLiteral("ts_pk, ts_date, pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_price, pd_qty, ")
        + money(QStringLiteral("pd_supply"), QStringLiteral("pd_supply")) + QStringLiteral(", ")
        + money(QStringLiteral("pd_tax"), QStringLiteral("pd_tax")) + QStringLiteral(", ")
        + money(QStringLiteral("coalesce(pd_supply, 0) + coalesce(pd_tax, 0)"), QStringLiteral("pd_total"))
        + QStringLiteral(", cust_pk, cust_name, emo_pk, emp_pk, emp_name");
}

// A sum of quantities in ten-thousandths, read as exact text: the lines keep a
// double, and neither its sum nor a scaled number read through the driver shows
// 7 + 0.1 as 7.1.
QString quantitySum(const QString& column)
{
    return MoneySql::column(QStringLiteral("iif(count(%1) = 0, null, cast(sum(cast(round(%1 * 10000) as bigint))"
                                           " as numeric(18,4)) / 10000)").arg(column),
                            QStringLiteral("pd_qty"));
}

// One sum of a row's money: Apart sums inside a group in parts.
QString sumOf(const QString& expr, Summing how)
{
    return how == Summing::Plain ? QStringLiteral("sum(%1)").arg(expr) : MoneySql::exactSum(expr);
}

// The totals pd_supply, pd_tax and pd_total of the supply and tax expressions,
// each as its whole won and its rest, which the list puts together.
QString totalsApart(const QString& supply, const QString& tax)
{
    return ListScreen::totalApart(supply, QStringLiteral("pd_supply")) + QStringLiteral(", ")
        + ListScreen::totalApart(tax, QStringLiteral("pd_tax")) + QStringLiteral(", ")
        + ListScreen::totalApart(QStringLiteral("coalesce(%1, 0) + coalesce(%2, 0)").arg(supply, tax),
                                 QStringLiteral("pd_total"));
}

QString sumColumns(const QString& prefix = QString(), Summing how = Summing::InParts)
{
    if (how == Summing::Apart)
        return quantitySum(prefix + QStringLiteral("pd_qty")) + QStringLiteral(", ")
            + totalsApart(prefix + QStringLiteral("pd_supply"), prefix + QStringLiteral("pd_tax"));
    return quantitySum(prefix + QStringLiteral("pd_qty")) + QStringLiteral(", ")
        + money(sumOf(prefix + QStringLiteral("pd_supply"), how), QStringLiteral("pd_supply")) + QStringLiteral(", ")
        + money(sumOf(prefix + QStringLiteral("pd_tax"), how), QStringLiteral("pd_tax")) + QStringLiteral(", ")
        + money(QStringLiteral("coalesce(%1, 0) + coalesce(%2, 0)")
                    .arg(sumOf(prefix + QStringLiteral("pd_supply"), how), sumOf(prefix + QStringLiteral("pd_tax"), how)),
                QStringLiteral("pd_total"));
}

// The money sums of a group in parts that never leave the engine's numbers:
// s_w, s_r (supply), t_w, t_r (tax), each NULL when no row holds a value (by
// the counts sn and tn), and st_w, st_r (supply + tax). Over rows whose money
// is s and t, or again over groups below, their parts summed.
QString moneyParts(bool again)
{
    const auto w = [again](const QString& e) { return again ? QStringLiteral("sum(%1_w)").arg(e) : MoneySql::wholeSum(e); };
    const auto r = [again](const QString& e) { return again ? QStringLiteral("sum(%1_r)").arg(e) : MoneySql::restSum(e); };
    if (again)
        return QStringLiteral("iif(sum(sn) = 0, null, sum(s_w)) as s_w, sum(s_r) as s_r,"
                              " iif(sum(tn) = 0, null, sum(t_w)) as t_w, sum(t_r) as t_r,"
                              " sum(st_w) as st_w, sum(st_r) as st_r");
    return QStringLiteral("iif(sum(sn) = 0, null, %1) as s_w, %2 as s_r, iif(sum(tn) = 0, null, %3) as t_w, %4 as t_r,"
                          " %1 + %3 as st_w, %2 + %4 as st_r")
        .arg(w(QStringLiteral("s")), r(QStringLiteral("s")), w(QStringLiteral("t")), r(QStringLiteral("t")));
}

// The parts of a group below (alias a) put together: pd_supply, pd_tax and
// pd_total, each empty and told where it passes the money type.
QString shownMoney(const QString& a)
{
    return MoneySql::shown(a + QStringLiteral(".s_w"), a + QStringLiteral(".s_r")) + QStringLiteral(" as pd_supply, ")
        + MoneySql::shown(a + QStringLiteral(".t_w"), a + QStringLiteral(".t_r")) + QStringLiteral(" as pd_tax, ")
        + MoneySql::shown(a + QStringLiteral(".st_w"), a + QStringLiteral(".st_r")) + QStringLiteral(" as pd_total");
}

// " where <filter>" with its parameters, then the period. A filtered listing
// says so in its order (ts_date || ''), so that the filter's index is walked
// rather than the period's.
void addFilter(Query& q, Side side, By by, const QString& key)
{
    auto inList = [&q](const QString& column, const QStringList& keys) {
        QStringList names;
        for (int i = 0; i < keys.size(); ++i) {
            names << QStringLiteral(":k%1").arg(i);
            q.param(QStringLiteral("k%1").arg(i), keys[i]);
        }
        q.add(QStringLiteral(" where %1 in (%2)").arg(column, names.join(QStringLiteral(", "))));
    };
    switch (by) {
    case By::All:
        q.add(QStringLiteral(" where ts_date is not null"));
        return;
    case By::Customer:
        q.add(QStringLiteral(" where cust_pk = :key")).param(QStringLiteral("key"), key);
        return;
    case By::Product:
        q.add(QStringLiteral(" where pd_pk = :key")).param(QStringLiteral("key"), key);
        return;
    case By::Employee:
        q.add(QStringLiteral(" where emp_pk = :key")).param(QStringLiteral("key"), key);
        return;
    case By::Group:
        inList(QStringLiteral("pdo_org_pk"), nodeAndBelow(q.database(), QStringLiteral("prod_org"), key));
        return;
    case By::Department:
        inList(QStringLiteral("emo_pk"), nodeAndBelow(q.database(), QStringLiteral("emp_org"), key));
        return;
    case By::DepartmentOnly:
    case By::EmployeeOnly: {
        const bool dept = by == By::DepartmentOnly;
        const QString column = dept ? QStringLiteral("emo_pk") : QStringLiteral("emp_pk");
        if (!key.isEmpty()) {
            q.add(QStringLiteral(" where %1 = :key").arg(column)).param(QStringLiteral("key"), key);
            return;
        }
        q.add(QStringLiteral(" where (%1 is null or not exists (select 1 from %2 o where o.%1 = %3.%1))")
                  .arg(column, dept ? QStringLiteral("emp_org") : QStringLiteral("emp"), linesTable(side)));
        return;
    }
    }
}

bool isFiltered(By by, const QString& key)
{
    return by != By::All && !((by == By::DepartmentOnly || by == By::EmployeeOnly) && key.isEmpty());
}

// A filtered listing reads the filter's index whatever the statistics say: the
// period index is kept out of it (ts_date || ''), and the filter's few lines of
// all years are fewer than a period's lines of everyone.
void addLinesFrom(Query& q, Side side, By by, const QString& key, const QString& date1, const QString& date2)
{
    q.add(QStringLiteral(" from ") + linesTable(side));
    addFilter(q, side, by, key);
    if (isFiltered(by, key))
        ReceivableBook::addPeriod(q, date1, date2, QStringLiteral("ts_date || ''"), QStringLiteral("ts_date"));
    else
        ReceivableBook::addPeriod(q, date1, date2, QStringLiteral("ts_date"));
}

}

namespace {
QString ownerColumns(bool again);
QString lineCounts();
}

QString linesTable(Side side)
{
    return side == Side::Sale ? QStringLiteral("TransSale2") : QStringLiteral("TransPurc2");
}

QString logTable(Side side)
{
    return side == Side::Sale ? QStringLiteral("CPO_Log") : QStringLiteral("CPI_Log");
}

QString unassignedName()
{
    return QStringLiteral("[미지정]");
}

QStringList nodeAndBelow(const QSqlDatabase& db, const QString& table, const QString& key)
{
    // The table names are the program's own; the key is bound.
    const QString prefix = table.compare(QLatin1String("prod_org"), Qt::CaseInsensitive) == 0 ? QStringLiteral("pdo")
                                                                                               : QStringLiteral("emo");
    const QString pk = prefix == QLatin1String("pdo") ? QStringLiteral("pdo_org_pk") : QStringLiteral("emo_pk");
    Query q(db);
    q.add(QStringLiteral("select %1 from %2 where %1 = :key or %3_cat1_id = :key or %3_cat2_id = :key")
              .arg(pk, prefix == QLatin1String("pdo") ? QStringLiteral("prod_org") : QStringLiteral("emp_org"), prefix));
    q.param(QStringLiteral("key"), key);
    q.open();
    QStringList keys{key};
    for (; !q.eof(); q.next())
        if (!keys.contains(q.text(pk)))
            keys << q.text(pk);
    return keys;
}

void lines(Query& q, Side side, By by, const QString& key, const QString& date1, const QString& date2)
{
    q.add(QStringLiteral("select ") + lineColumns(side));
    addLinesFrom(q, side, by, key, date1, date2);
    if (isFiltered(by, key)) {
        q.add(QStringLiteral(" order by ts_date || '', ts_pk, ts_ord"));
    } else {
        // Every line of a period in the date index's order: the first rows come
        // at once and nothing is sorted. Left to itself, the engine sorts every
        // line of a date range first (seconds and a hundred megabytes at a
        // million lines), as it does not know how many the range holds.
        const QString table = linesTable(side);
        q.add(QStringLiteral(" plan (%1 order ix_%2_date_pk_ord) order by ts_date, ts_pk, ts_ord").arg(table, table.toLower()));
    }
}

void lineSums(Query& q, Side side, By by, const QString& key, const QString& date1, const QString& date2, Summing how)
{
    q.add(QStringLiteral("select count(*) as counted_rows, ") + sumColumns(QString(), how));
    addLinesFrom(q, side, by, key, date1, date2);
}

namespace {

// Every line of the period with its counts (pd_pk, pd_code, pd_name, n, q, qn,
// s, sn, t, tn): whole months from their sums, the broken ends from the lines,
// as the monthly sums keep them.
void productMembers(Query& q, Side side, const QString& date1, const QString& date2, bool months)
{
    const QString table = linesTable(side);
    auto lines = [&](const QString& condition) {
        return QStringLiteral("select pd_pk, pd_code, pd_name, ") + lineCounts() + QStringLiteral(" from ") + table
            + QStringLiteral(" where ") + condition;
    };
    const MonthSplit m = splitByMonth(date1, date2, KeptTotals::owed(q.database(), LineMonthTotals::keptSums()));
    if (months && m.whole) {
        auto monthly = [](const QString& condition) {
            return QStringLiteral("select pd_pk, pd_code, pd_name, lmt_rows as n, lmt_qty as q, lmt_qty_n as qn,"
                                  " lmt_supply as s, lmt_supply_n as sn, lmt_tax as t, lmt_tax_n as tn"
                                  " from LineMonthSums where lmt_side = :side and ")
                + condition;
        };
        addMonthsAndEnds(q, m, QStringLiteral("m_"), QStringLiteral("lmt_key"), QStringLiteral("ts_date"), monthly, lines);
        q.param(QStringLiteral("side"), side == Side::Sale ? QStringLiteral("S") : QStringLiteral("P"));
    } else {
        q.add(lines(QStringLiteral("ts_date is not null")));
        ReceivableBook::addPeriod(q, date1, date2, QStringLiteral("ts_date"));
    }
}

void productStatement(Query& q, Side side, By by, const QString& key, const QString& date1, const QString& date2,
                      bool months)
{
    const QString price = side == Side::Sale ? QStringLiteral("pd_prc_out") : QStringLiteral("pd_prc_in");
    q.add(QStringLiteral("select a.pd_pk, a.pd_code, a.pd_name, p.pd_size, p.pd_unit, p.%1 as pd_price,").arg(price));
    q.add(QStringLiteral(" a.pd_qty, ") + shownMoney(QStringLiteral("a")) + QStringLiteral(" from ("));
    q.add(QStringLiteral(" select pd_pk, pd_code, pd_name, ") + ownerColumns(false) + QStringLiteral(" from ("));
    if (by == By::All) {
        productMembers(q, side, date1, date2, months);
        q.add(QStringLiteral(" ) y group by pd_pk, pd_code, pd_name having sum(n) > 0) a"));
    } else {
        q.add(QStringLiteral(" select pd_pk, pd_code, pd_name, ") + lineCounts());
        addLinesFrom(q, side, by, key, date1, date2);
        q.add(QStringLiteral(" ) y group by pd_pk, pd_code, pd_name) a"));
    }
    q.add(QStringLiteral(" left join Prod1 p on p.pd_pk = a.pd_pk order by a.pd_name, a.pd_code, a.pd_pk"));
}

}

void productSums(Query& q, Side side, By by, const QString& key, const QString& date1, const QString& date2)
{
    productStatement(q, side, by, key, date1, date2, true);
}

void productSumsFromLines(Query& q, Side side, const QString& date1, const QString& date2)
{
    productStatement(q, side, By::All, QString(), date1, date2, false);
}

void productTotals(Query& q, Side side, By by, const QString& key, const QString& date1, const QString& date2,
                   Summing how)
{
    // Counted and summed per product as listed, without the master joined or the
    // rows ordered; a product's sums in the list add up to these. Apart, each
    // product's sums stay in parts, so that one past the money type leaves
    // only the totals it reaches empty.
    const auto apart = [](const QString& part, const QString& field) {
        return QStringLiteral("cast(sum(%1_w) as varchar(40)) as %2, cast(sum(%1_r) as varchar(40)) as %2_rest").arg(part, field);
    };
    q.add(QStringLiteral("select count(*) as counted_rows, ")
          + (how == Summing::Apart
                 ? apart(QStringLiteral("s"), QStringLiteral("pd_supply")) + QStringLiteral(", ")
                       + apart(QStringLiteral("t"), QStringLiteral("pd_tax")) + QStringLiteral(", ")
                       + apart(QStringLiteral("st"), QStringLiteral("pd_total"))
                 : money(sumOf(QStringLiteral("s"), how), QStringLiteral("pd_supply")) + QStringLiteral(", ")
                       + money(sumOf(QStringLiteral("t"), how), QStringLiteral("pd_tax")) + QStringLiteral(", ")
                       + money(sumOf(QStringLiteral("s"), how) + QStringLiteral(" + ") + sumOf(QStringLiteral("t"), how),
                               QStringLiteral("pd_total")))
          + QStringLiteral(" from ("));
    const QString perProduct = how == Summing::Apart
        ? QStringLiteral(" select ") + moneyParts(false)
        : QStringLiteral(" select ") + sumOf(QStringLiteral("s"), how) + QStringLiteral(" as s, ")
              + sumOf(QStringLiteral("t"), how) + QStringLiteral(" as t");
    q.add(perProduct + QStringLiteral(" from ("));
    if (by == By::All) {
        productMembers(q, side, date1, date2, true);
    } else {
        q.add(QStringLiteral(" select pd_pk, pd_code, pd_name, ") + lineCounts());
        addLinesFrom(q, side, by, key, date1, date2);
    }
    q.add(QStringLiteral(" ) y group by pd_pk, pd_code, pd_name") + QString(by == By::All ? QStringLiteral(" having sum(n) > 0") : QString())
          + QStringLiteral(") a"));
}

namespace {

// Quantities are summed in ten-thousandths, so that the sums of the lines and
// the monthly sums read the same (no floating-point rests).
QString quantityOf(const QString& column)
{
    return QStringLiteral("cast(round(%1 * 10000) as bigint)").arg(column);
}

QString ownerColumns(bool again)
{
    return money(QStringLiteral("iif(sum(qn) = 0, null, cast(sum(q) as numeric(18,4)) / 10000)"), QStringLiteral("pd_qty"))
        + QStringLiteral(", ") + moneyParts(again);
}

// A line's sums with their counts (n, q, qn, s, sn, t, tn).
QString lineCounts()
{
    return QStringLiteral("1 as n, ") + quantityOf(QStringLiteral("pd_qty"))
        + QStringLiteral(" as q, iif(pd_qty is null, 0, 1) as qn, coalesce(pd_supply, 0) as s,"
                         " iif(pd_supply is null, 0, 1) as sn, coalesce(pd_tax, 0) as t, iif(pd_tax is null, 0, 1) as tn");
}

// One member of the union: lines of a range with their counts.
QString ownerLines(const QString& condition)
{
    return QStringLiteral("select emo_pk, emp_pk, ") + lineCounts() + QStringLiteral(" from TransSale2 where ") + condition;
}

QString ownerMonths(const QString& condition)
{
    return QStringLiteral("select emo_pk, emp_pk, sot_rows as n, sot_qty as q, sot_qty_n as qn, sot_supply as s,"
                          " sot_supply_n as sn, sot_tax as t, sot_tax_n as tn from SaleOrgTotal where ")
        + condition;
}

// The period's rows summed per owner key before the names are joined: the join
// and the grouping by name then see one row per key, not one per line.
void ownerTotals(Query& q, const QString& key, const std::function<void()>& periodRows)
{
    q.add(QStringLiteral(" select %1, sum(n) as n, sum(q) as q, sum(qn) as qn, sum(sn) as sn, sum(tn) as tn, %2 from (")
              .arg(key, moneyParts(false)));
    periodRows();
    q.add(QStringLiteral(" ) y group by %1").arg(key));
}

// The owner's name and order around the period's rows (emo_pk, emp_pk, n, q,
// qn, s, sn, t, tn).
void ownerFrame(Query& q, Owner owner, const std::function<void()>& periodRows)
{
    if (owner == Owner::Department) {
        q.add(QStringLiteral("select coalesce(s.emo_pk, '') as owner_pk, coalesce(") + EmpStore::departmentNameSql(QStringLiteral("s"))
              + QStringLiteral(", :unassigned) as owner_name, s.pd_qty, ") + shownMoney(QStringLiteral("s")) + QStringLiteral(" from ("));
        q.add(QStringLiteral(" select o.emo_pk, o.emo_level, o.emo_cat1_name, o.emo_cat2_name, o.emo_cat3_name, ")
              + ownerColumns(true) + QStringLiteral(" from ("));
        ownerTotals(q, QStringLiteral("emo_pk"), periodRows);
        q.add(QStringLiteral(" ) x left join emp_org o on o.emo_pk = x.emo_pk"));
        q.add(QStringLiteral(" group by o.emo_pk, o.emo_level, o.emo_cat1_name, o.emo_cat2_name, o.emo_cat3_name"
                             " having sum(n) > 0) s"));
        q.add(QStringLiteral(" order by iif(s.emo_pk is null, 1, 0), s.emo_cat1_name, s.emo_cat2_name, s.emo_cat3_name, s.emo_pk"));
    } else {
        q.add(QStringLiteral("select coalesce(s.emp_pk, '') as owner_pk, coalesce(s.emp_name, :unassigned) as owner_name,"));
        q.add(QStringLiteral(" s.pd_qty, ") + shownMoney(QStringLiteral("s")) + QStringLiteral(" from ("));
        q.add(QStringLiteral(" select e.emp_pk, e.emp_name, ") + ownerColumns(true) + QStringLiteral(" from ("));
        ownerTotals(q, QStringLiteral("emp_pk"), periodRows);
        q.add(QStringLiteral(" ) x left join emp e on e.emp_pk = x.emp_pk"));
        q.add(QStringLiteral(" group by e.emp_pk, e.emp_name having sum(n) > 0) s"));
        q.add(QStringLiteral(" order by iif(s.emp_pk is null, 1, 0), s.emp_name, s.emp_pk"));
    }
    q.param(QStringLiteral("unassigned"), unassignedName());
}

}

void ownerSums(Query& q, Owner owner, const QString& date1, const QString& date2)
{
    const MonthSplit m = splitByMonth(date1, date2, KeptTotals::owed(q.database(), SaleOrgTotals::keptSums()));
    if (!m.whole) {
        ownerSumsFromLines(q, owner, date1, date2);
        return;
    }
    ownerFrame(q, owner, [&] {
        // Whole months from their sums; dates the calendar does not know are
        // kept under their own text and taken when the period holds that text.
        q.add(ownerMonths(QStringLiteral("sot_key >= :first_month and sot_key < :after_month")));
        q.add(QStringLiteral(" union all "));
        q.add(ownerMonths(QStringLiteral("sot_key >= :first_odd and sot_key < :after_odd and sot_key <= :last_odd")));
        q.param(QStringLiteral("first_month"), QStringLiteral("M") + m.wholeFrom.left(7));
        q.param(QStringLiteral("after_month"), QStringLiteral("M") + m.wholeTo.left(7));
        q.param(QStringLiteral("first_odd"), QStringLiteral("D") + m.wholeFrom);
        q.param(QStringLiteral("after_odd"), QStringLiteral("D") + m.wholeTo);
        q.param(QStringLiteral("last_odd"), QStringLiteral("D") + m.to);
        // The broken ends from the lines.
        if (m.from < m.wholeFrom) {
            q.add(QStringLiteral(" union all "));
            q.add(ownerLines(QStringLiteral("ts_date >= :from_date and ts_date < :whole_from")));
            q.param(QStringLiteral("from_date"), m.from).param(QStringLiteral("whole_from"), m.wholeFrom);
        }
        if (m.wholeTo <= m.to) {
            q.add(QStringLiteral(" union all "));
            q.add(ownerLines(QStringLiteral("ts_date >= :whole_to and ts_date <= :to_date")));
            q.param(QStringLiteral("whole_to"), m.wholeTo).param(QStringLiteral("to_date"), m.to);
        }
    });
}

void ownerSumsFromLines(Query& q, Owner owner, const QString& date1, const QString& date2)
{
    ownerFrame(q, owner, [&] {
        q.add(ownerLines(QStringLiteral("ts_date is not null")));
        ReceivableBook::addPeriod(q, date1, date2, QStringLiteral("ts_date"));
    });
}

void priceHistory(Query& q, Side side, const QString& pdPk, const QString& date1, const QString& date2)
{
    const QString header = side == Side::Sale ? QStringLiteral("TransSale1") : QStringLiteral("TransPurc1");
    q.add(QStringLiteral("select L.ts_pk, L.cp_date, L.cp_price, L.pd_vat, L.cust_pk,"));
    q.add(QStringLiteral(" coalesce(C.cust_name, H.cust_name) as cust_name from ("));
    q.add(QStringLiteral(" select * from %1 where pd_pk = :pd_pk").arg(logTable(side)));
    q.param(QStringLiteral("pd_pk"), pdPk);
    ReceivableBook::addPeriod(q, date1, date2, QStringLiteral("cp_date"));
    q.add(QStringLiteral(" ) L left join Cust C on C.cust_pk = L.cust_pk"));
    q.add(QStringLiteral(" left join %1 H on H.ts_pk = L.ts_pk").arg(header));
    q.add(QStringLiteral(" order by L.cp_date, L.ts_pk"));
}

}
