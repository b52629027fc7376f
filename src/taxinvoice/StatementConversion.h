#pragma once
#include "documents/SaleStatement.h"
#include "taxinvoice/TaxSaleStore.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// A stored sales statement made into a sales tax invoice (its taxable lines) or
// a tax-free invoice (its tax-free lines): one invoice line summing them up and
// a Trans2Tax row linking the two, written together. Only lines with a product
// count; the statement is always the one stored, never a screen's.
namespace StatementConversion {

// Taxable and tax-free product lines of a statement; the window's edType.
struct Counts {
    int taxable = 0, taxFree = 0;
    // "0" none, "1" taxable only, "2" tax-free only, "3" both.
    QString type() const;
};
Counts count(const SaleStatement& s);

// Which invoice the discount and the round-off of a mixed statement reduce.
enum class DiscountTo { TaxInvoice, TaxFreeInvoice };

// The invoice's amounts and its one line's name and line count.
struct Amounts {
    Money supply, tax, total;
    int lines = 0;            // statement lines taken into the invoice
    QString headerName;       // the first product taken into the invoice
    QString pdPk;             // its key
    QString lineName;         // that name, followed by " 외 " for two lines or more
    QString statementName;    // the statement's first product, whatever its kind
};

// The amounts of the tax invoice (taxed) or the tax-free invoice; a message
// when the statement gives no amount to convert. `vatRate` in whole percent.
struct Outcome {
    std::optional<Amounts> amounts;
    QString refusal;
};
Outcome amounts(const SaleStatement& s, InvoiceKind kind, DiscountTo discountTo, int vatRate);

// True when Trans2Tax links the statement to an invoice already.
bool converted(const QSqlDatabase& db, const QString& statementKey);

// What the conversion takes besides the statement.
struct Context {
    QString hqEmail;        // the company's contact e-mail
    QString today;          // "yyyy-mm-dd"
    TaxSaleStore::Clock clock;   // "yyyymmddhhnnsszzz"; the system's when empty
};

// The invoice of `kind` for the statement stored under `statementKey`, with its
// line and its Trans2Tax row, in one transaction. `key` receives the invoice's
// key. A database error propagates with nothing written.
struct Result {
    enum class Kind { Saved, NotFound, Refused } kind = Kind::Saved;
    QString key;
    QString message;   // NotFound, Refused
};
Result convert(const QSqlDatabase& db, const QString& statementKey, InvoiceKind kind, DiscountTo discountTo,
               int vatRate, const Context& context);

// The invoice made of `s` with `a`, before its key is chosen (exposed for tests).
TaxInvoice invoiceOf(const QSqlDatabase& db, const SaleStatement& s, InvoiceKind kind, const Amounts& a,
                     const QString& hqEmail);

QString failedMessage(InvoiceKind kind);
QString notFoundMessage();
}
