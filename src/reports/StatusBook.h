#pragma once
#include "reportframe/ReportFrame.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class Query;

// The statements of the sales and purchase status reports and of the unit price
// histories, over the statement lines (TransSale2, TransPurc2) and the price logs
// (CPO_Log, CPI_Log). Plain functions, so tests and benches call them without
// widgets. Money comes back as exact texts; the period is ReceivableBook's
// (equal dates that day, otherwise from the earlier to the later, a blank date
// before every date).
//
// A line row: ts_pk, ts_date, pd_pk, pd_code, pd_name, pd_size, pd_unit,
// pd_price, pd_qty, pd_supply, pd_tax, pd_total (supply + tax), cust_pk,
// cust_name, emo_pk, emp_pk, emp_name. A sum row: the key and name of what is
// summed (pd_pk/pd_code/pd_name, or owner_pk/owner_name) and pd_qty, pd_supply,
// pd_tax, pd_total. The totals row of a listing: pd_supply, pd_tax, pd_total.
namespace StatusBook {

using Side = ReportSide;

QString linesTable(Side side);     // TransSale2, TransPurc2
QString logTable(Side side);       // CPO_Log, CPI_Log

// What a listing keeps of the lines.
enum class By {
    All,            // every line of the period
    Customer,       // cust_pk = key
    Group,          // the line's recorded group is the node or below it
    Product,        // pd_pk = key
    Department,     // the line's department is the node or below it
    Employee,       // emp_pk = key
    DepartmentOnly, // the line's department exactly; the empty key: lines whose
                    // department is empty or no longer exists
    EmployeeOnly,   // the same for employees
};

// How a statement sums money. Plainly, each sum is exact, and one that passes
// the engine's 64-bit numbers on the way (large amounts of both signs) is
// refused by the engine with its overflow. In parts (whole won and the rest
// summed apart), every sum whose result fits is read, for about a third more
// work a line. Apart: the totals' whole won and rest as two columns each
// (pd_supply and pd_supply_rest), put together by the screen, so that only a
// total past the money type is left out. The screens sum plainly and ask again
// apart only when refused.
enum class Summing { Plain, InParts, Apart };

// The lines of a period in date and statement order. The keys of a node and its
// descendants are read first, so the statement binds them.
void lines(Query& q, Side side, By by, const QString& key, const QString& date1, const QString& date2);
// The sums of the same lines, one row, with their count (counted_rows).
void lineSums(Query& q, Side side, By by, const QString& key, const QString& date1, const QString& date2,
              Summing how = Summing::InParts);
// One row per product (stored key, code and name) of the period's lines (All or
// Customer), with size, unit and current price from the product (none when deleted),
// ordered by name. Over every line (All) the whole months come from the monthly
// sums per product (LineMonthTotals), the rest from the lines.
void productSums(Query& q, Side side, By by, const QString& key, const QString& date1, const QString& date2);
// The same over every line, from the lines alone (the reference).
void productSumsFromLines(Query& q, Side side, const QString& date1, const QString& date2);
// The count (counted_rows) and the sums (pd_supply, pd_tax, pd_total) of what
// productSums lists, as one row, without reading its rows.
void productTotals(Query& q, Side side, By by, const QString& key, const QString& date1, const QString& date2,
                   Summing how = Summing::InParts);
// One row per department or employee of the sales lines of a period; the lines
// without one that exists are one row "[미지정]" with an empty key. The whole
// months of the period come from the monthly sums (SaleOrgTotals), the rest
// from the lines; ownerSumsFromLines reads every line (the same rows and texts).
enum class Owner { Department, Employee };
void ownerSums(Query& q, Owner owner, const QString& date1, const QString& date2);
void ownerSumsFromLines(Query& q, Owner owner, const QString& date1, const QString& date2);
QString unassignedName();

// The unit prices of one product in a period: ts_pk, cp_date, cp_price, pd_vat,
// cust_pk, cust_name (the customer's name now, the statement's copy when the
// customer was deleted), by date and statement.
void priceHistory(Query& q, Side side, const QString& pdPk, const QString& date1, const QString& date2);

// The node and every node below it in a group table (prod_org, emp_org).
QStringList nodeAndBelow(const QSqlDatabase& db, const QString& table, const QString& key);

}
