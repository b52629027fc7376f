#pragma once
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The statutory totals of a VAT period's invoices (세금계산서 합계표, 계산서 합계표):
// which invoices count as electronic ones transmitted by the cut-off and which as
// others, how customers and sheets are counted, and how the printout is paged.
// Plain values only, so that the screens and the tests share one rule.
namespace InvoiceTotals {

enum class Kind { Taxed, TaxFree };      // taxSale1/taxPurc1, or taxFreeSale1/taxFreePurc1
enum class Side { Sale, Purchase };

// The six term choices in their order ("1기 예정" ... "2기 (예정+확정)").
QStringList terms();

struct Period {
    QString date1, date2;   // first and last day, "yyyy-mm-dd"
    QString cutoff;         // the 11th of the month after the last month
    bool operator==(const Period&) const = default;
};
// The period of a term of a year; none for an empty year or an unknown term.
std::optional<Period> MakeTerm(const QString& year, const QString& term);

// The years offered: from the first invoice's year (five years back without
// invoices) to this year, or to the last invoice's year when that is later.
QStringList years(const QString& firstDate, const QString& lastDate, const QDate& today);
// The first and last invoice dates of a kind's sales and purchase tables.
std::pair<QString, QString> invoiceDates(const QSqlDatabase& db, Kind kind);

// One invoice header as stored.
struct Invoice {
    QString key, date, custPk, custEin, custName, custCat, issueId, result, sendDate;
    Money supply, tax;
};

enum class Section {
    Electronic,     // transmitted by the cut-off (sales), or received with an approval number (purchases)
    Other,          // paper, or transmitted after the cut-off
    Nowhere,        // sent without a confirmed success, or a customer kind other than C/P
};
// Where an invoice counts. A sales invoice needs an approval number, the result
// "SUC001" and a send date on or before the cut-off to be electronic; one with
// an approval number but no success counts nowhere. A purchase invoice with an
// approval number of 24 digits is electronic (its send columns are never
// written), every other one is paper.
Section classify(const Invoice& inv, Side side, const QString& cutoff);
// Why a sales invoice needs a look before the summary is filed; none for purchases.
enum class Doubt { None, Unsent, Unconfirmed };
Doubt doubt(const Invoice& inv, Side side);

struct Measures {
    qint64 customers = 0, sheets = 0;
    Money supply, tax;
    Measures operator+(const Measures& o) const { return {customers + o.customers, sheets + o.sheets, supply + o.supply, tax + o.tax}; }
    bool operator==(const Measures&) const = default;
};

// One line of the list of others issued to business numbers: one per number as
// the invoices carry it, with the name of the latest invoice.
struct ListLine {
    QString custPk, ein, name;
    qint64 sheets = 0;
    Money supply, tax;
};

struct Totals {
    Measures eC, eP, eAll;      // electronic: business numbers, resident numbers, total
    Measures oC, oP, oAll;      // others
    Measures all;               // grand total (customers of both sections added)
    QList<ListLine> list;
    QList<Invoice> unsent, unconfirmed;
};
Totals summarize(const QList<Invoice>& invoices, Side side, const QString& cutoff);

// The invoices of a period (both ends included, a reversed period taken the right way round).
QList<Invoice> readInvoices(const QSqlDatabase& db, Kind kind, Side side, const Period& period);
// summarize(readInvoices(...)), counted as the invoices are read, none of them held.
Totals load(const QSqlDatabase& db, Kind kind, Side side, const Period& period);

// "123-45-67890" for ten digits; other texts as stored.
QString einText(const QString& ein);

// The printout: the first sheet's template and list rows, the continuation's.
struct Paging {
    QString first, next;
    int firstRows = 18, nextRows = 35;
};
Paging paging(Kind kind, Side side);
// Sheets for n list lines (an empty list prints one sheet).
int pageCount(int lines, const Paging& p);

}
