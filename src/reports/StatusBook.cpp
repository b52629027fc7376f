#include "reports/StatusBook.h"

#include "books/MoneySql.h"
#include "data/DM1.h"
#include "data/Query.h"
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

QString sumColumns(const QString& prefix = QString())
{
    return QStringLiteral("sum(%1pd_qty) as pd_qty, ").arg(prefix)
        + money(QStringLiteral("sum(%1pd_supply)").arg(prefix), QStringLiteral("pd_supply")) + QStringLiteral(", ")
        + money(QStringLiteral("sum(%1pd_tax)").arg(prefix), QStringLiteral("pd_tax")) + QStringLiteral(", ")
        + money(QStringLiteral("coalesce(sum(%1pd_supply), 0) + coalesce(sum(%1pd_tax), 0)").arg(prefix),
                QStringLiteral("pd_total"));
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
    q.add(isFiltered(by, key) ? QStringLiteral(" order by ts_date || '', ts_pk, ts_ord")
                              : QStringLiteral(" order by ts_date, ts_pk"));
}

void lineSums(Query& q, Side side, By by, const QString& key, const QString& date1, const QString& date2)
{
    q.add(QStringLiteral("select ") + sumColumns());
    addLinesFrom(q, side, by, key, date1, date2);
}

void productSums(Query& q, Side side, By by, const QString& key, const QString& date1, const QString& date2)
{
    const QString price = side == Side::Sale ? QStringLiteral("pd_prc_out") : QStringLiteral("pd_prc_in");
    q.add(QStringLiteral("select a.pd_pk, a.pd_code, a.pd_name, p.pd_size, p.pd_unit, p.%1 as pd_price,").arg(price));
    q.add(QStringLiteral(" a.pd_qty, a.pd_supply, a.pd_tax, a.pd_total from ("));
    q.add(QStringLiteral(" select pd_pk, pd_code, pd_name, ") + sumColumns());
    addLinesFrom(q, side, by, key, date1, date2);
    q.add(QStringLiteral(" group by pd_pk, pd_code, pd_name) a"));
    q.add(QStringLiteral(" left join Prod1 p on p.pd_pk = a.pd_pk order by a.pd_name, a.pd_code, a.pd_pk"));
}

void ownerSums(Query& q, Owner owner, const QString& date1, const QString& date2)
{
    if (owner == Owner::Department) {
        q.add(QStringLiteral("select coalesce(s.emo_pk, '') as owner_pk, coalesce(") + EmpStore::departmentNameSql(QStringLiteral("s"))
              + QStringLiteral(", :unassigned) as owner_name, s.pd_qty, s.pd_supply, s.pd_tax, s.pd_total from ("));
        q.add(QStringLiteral(" select o.emo_pk, o.emo_level, o.emo_cat1_name, o.emo_cat2_name, o.emo_cat3_name, ")
              + sumColumns(QStringLiteral("l.")));
        q.add(QStringLiteral(" from TransSale2 l left join emp_org o on o.emo_pk = l.emo_pk where l.ts_date is not null"));
        ReceivableBook::addPeriod(q, date1, date2, QStringLiteral("l.ts_date"));
        q.add(QStringLiteral(" group by o.emo_pk, o.emo_level, o.emo_cat1_name, o.emo_cat2_name, o.emo_cat3_name) s"));
        q.add(QStringLiteral(" order by iif(s.emo_pk is null, 1, 0), s.emo_cat1_name, s.emo_cat2_name, s.emo_cat3_name"));
    } else {
        q.add(QStringLiteral("select coalesce(s.emp_pk, '') as owner_pk, coalesce(s.emp_name, :unassigned) as owner_name,"));
        q.add(QStringLiteral(" s.pd_qty, s.pd_supply, s.pd_tax, s.pd_total from ("));
        q.add(QStringLiteral(" select e.emp_pk, e.emp_name, ") + sumColumns(QStringLiteral("l.")));
        q.add(QStringLiteral(" from TransSale2 l left join emp e on e.emp_pk = l.emp_pk where l.ts_date is not null"));
        ReceivableBook::addPeriod(q, date1, date2, QStringLiteral("l.ts_date"));
        q.add(QStringLiteral(" group by e.emp_pk, e.emp_name) s order by iif(s.emp_pk is null, 1, 0), s.emp_name, s.emp_pk"));
    }
    q.param(QStringLiteral("unassigned"), unassignedName());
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
