#pragma once
#include <QList>
#include <QString>

class Query;

// The statements of the sales statement list, as queries: by period, all of
// them, of one customer, matching a search, and summed per customer. Every
// value is bound; searched columns come from the fixed lists below. Amounts are
// read as exact decimal texts without trailing zeros ("1000.5"), never through
// a double.
namespace SaleStatementList {

struct SearchField {
    QString caption;   // as the chooser shows it
    QString column;    // the column searched
};
// "회사명", "주소", ... over the statement's own copies in TransSale1.
QList<SearchField> statementSearchFields();

// A period given in either order is the range between its dates; an empty
// date ("    -  -  ") sorts before every date.
void byPeriod(Query& q, const QString& date1, const QString& date2);
void all(Query& q);
// Nothing without a customer key.
void ofCustomer(Query& q, const QString& custPk, const QString& date1, const QString& date2);
// `column` must come from statementSearchFields(); the text is found anywhere
// in it, upper-cased, with % and _ taken literally.
void matching(Query& q, const QString& column, const QString& text, const QString& date1, const QString& date2);
// byPeriod's (or with `all`, all()'s) count and sums as one row (StatementList::sums).
void sums(Query& q, bool all, const QString& date1, const QString& date2);
// One row per customer with statements in the period: the customer's key as
// ts_pk, its current name and number (the statement's copies when the customer
// is gone), the four sums, and grp = 'G'.
void perCustomer(Query& q, const QString& date1, const QString& date2);

}
