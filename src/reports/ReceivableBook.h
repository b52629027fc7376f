#pragma once
#include "books/CollectBook.h"
#include "core/Money.h"
#include "core/MoneyRange.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class Query;

// The statements of the receivable and payable reports and of the customer
// ledger, over the money book (CollectBook) and the sales lines. Plain
// functions on a database or a query, so tests and other screens call them
// without widgets. Money comes back as exact texts (never through a double).
namespace ReceivableBook {

// The receivable side (TRS, CBC, CBI) or the payable side (TRP, CBP) of the book.
using Side = CollectBook::Balance;

inline QString sideFilter(Side side)
{
    return CollectBook::originCondition(side);
}

// The period as two date texts compared as texts: equal, that day; otherwise
// from the earlier to the later, whichever box holds which. A blank first date
// ("    -  -  ") sorts before every date. Adds " and <column> ..." with the
// parameters <prefix>, or <prefix>1 and <prefix>2 (prefix: param, else the column
// with '.' as '_').
void addPeriod(Query& q, const QString& date1, const QString& date2, const QString& column = QStringLiteral("cb_date"),
               const QString& param = QString());

// The owner of a book row a report filters on.
enum class Owner { Customer, Department, Employee };

// One row per customer of the period: cust_pk, cust_name and the sums
// ts_total_sum, ts_supply_sum, ts_tax_sum, ts_discount_sum, cb_total_sum,
// cb_cash_sum, cb_card_sum, cb_draft_sum, cb_discount_sum and balance
// (ts_total_sum − cb_total_sum).
void perCustomer(Query& q, Side side, const QString& date1, const QString& date2);
// The same per department or employee (owner_pk, owner_name). Rows without an
// owner key, empty or unset, are one group with an empty key and a NULL name.
void perOwner(Query& q, Owner owner, const QString& date1, const QString& date2);
// The book rows of one owner (a customer, or a department or employee key;
// the empty key stands for the rows without one), ordered by date and key.
void rowsOf(Query& q, Side side, Owner owner, const QString& key, const QString& date1, const QString& date2);

// ---- the customer ledger (sales side)

// The receivable carried into the period: the rows dated before its earlier
// date; 0 without a first date.
// Exact however far it passes the money type.
MoneySum carriedIn(const QSqlDatabase& db, const QString& custPk, const QString& date1, const QString& date2);

// Each kept exactly however far it passes the money type: a figure that does
// not fit is not shown, those made from it still are when they fit.
struct LedgerSums {
    MoneySum lines;       // supply + tax of the period's sales lines, each in whole won
    MoneySum linesSupply, linesTax;
    int lineCount = 0;
    MoneySum discount;    // the statements' discounts (TRS rows of the period)
    bool discountAny = false;
    MoneySum roundOff;    // the statements' round-off (TRS rows of the period)
    MoneySum collected;   // CBC and CBI rows of the period
    MoneySum carried;     // 전잔금
    // 매출합계: the lines less the round-off, as the book counts a statement.
    MoneySum sales() const
    {
        MoneySum s = lines;
        s -= roundOff;
        return s;
    }
    // 미수금합계 = 전잔금 + 매출합계 − 할인 − 수금합계.
    MoneySum uncollected() const
    {
        MoneySum s = sales();
        s += carried;
        s -= discount;
        s -= collected;
        return s;
    }
};

// The sales lines of the customer's statements in the period (TransSale2),
// by date, statement and line, with pd_sum_whole = supply + tax in whole won.
void ledgerLines(Query& q, const QString& custPk, const QString& date1, const QString& date2);
// The collections and initial balances of the period, by date and key.
void ledgerCollections(Query& q, const QString& custPk, const QString& date1, const QString& date2);
// The statements' discount and round-off and the collections of the period.
void ledgerBookSums(const QSqlDatabase& db, const QString& custPk, const QString& date1, const QString& date2,
                    LedgerSums& sums);
// The contact persons of a customer, first by their order.
QStringList contactNames(const QSqlDatabase& db, const QString& custPk);

}
