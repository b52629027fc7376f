#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class Query;

// The statements of a statement list (sales or purchases), as queries: by
// period, all of them, of one customer, matching a search, and summed per
// customer. Every value is bound; searched columns come from the fixed list
// below. Amounts are read as exact decimal texts without trailing zeros
// ("1000.5"), never through a double.
namespace StatementList {

// The header table of one side and the money columns it lists beyond supply,
// tax, discount and total (the sales side's collected amount).
struct Table {
    QString name;               // "TransSale1", "TransPurc1"
    QStringList moreMoney;
};

struct SearchField {
    QString caption;   // as the chooser shows it
    QString column;    // the column searched
};
// "회사명", "주소", ... over the statement's own copies in its header.
QList<SearchField> searchFields();

// A period given in either order is the range between its dates; an empty
// date ("    -  -  ") sorts before every date.
void byPeriod(Query& q, const Table& t, const QString& date1, const QString& date2);
void all(Query& q, const Table& t);
// Nothing without a customer key.
void ofCustomer(Query& q, const Table& t, const QString& custPk, const QString& date1, const QString& date2);
// `column` must come from searchFields(); the text is found anywhere in it,
// upper-cased, with % and _ taken literally.
void matching(Query& q, const Table& t, const QString& column, const QString& text, const QString& date1,
              const QString& date2);
// The count (counted_rows) and the sums of the money columns (ts_supply,
// ts_tax, ts_discount, ts_total and the table's moreMoney) of byPeriod's
// statements, or of all()'s with `all`: one row, without reading the rows.
void sums(Query& q, const Table& t, bool all, const QString& date1, const QString& date2);
// One row per customer with statements in the period: the customer's key as
// ts_pk, its current name and number (the statement's copies when the customer
// is gone), the four sums, and grp = 'G'.
void perCustomer(Query& q, const Table& t, const QString& date1, const QString& date2);

}
