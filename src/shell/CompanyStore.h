#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

// The own company (one hq1 row) and its warehouses (hq2 rows).
struct Company {
    QString pk, cname, ein, ein2, crn, ceo, ssn, addr, biz, bcat, pn, fax, memo, rate;
    QString cpOrg, cpName, cpPn, cpMail;
    bool sms = false;
};

struct Warehouse {
    QString pk, name, emp, pn, addr, memo;
};

namespace CompanyStore {
std::optional<Company> load(const QSqlDatabase& db);
QVector<Warehouse> warehouses(const QSqlDatabase& db);
// The first name that two warehouses share, or empty.
QString duplicateName(const QVector<Warehouse>& lines);
// Replaces the company row and every warehouse in one transaction; the warehouses
// keep their keys and are numbered "01", "02", ... in the given order.
void save(const QSqlDatabase& db, const Company& c, const QVector<Warehouse>& lines);
}
