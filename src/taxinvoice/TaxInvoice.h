#pragma once
#include "core/Money.h"
#include "documents/TradeSide.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

// A sales invoice as the screens hold it and the store writes it: a tax
// invoice (세금계산서, taxSale1/taxSale2) or a tax-free invoice (계산서,
// taxFreeSale1/taxFreeSale2), with at most four lines. Amounts of the header
// are whole won; the payment split and the unit prices are the texts shown.

enum class InvoiceKind { Taxed, TaxFree };

// Normal rate (일반) or zero rate (영세율) of a tax invoice.
enum class TaxRate { Normal, Zero };

struct InvoiceLine {
    QString date;                  // "mm-dd"
    QString pdPk;                  // empty when the name was typed
    QString name, size;
    std::optional<Money> qty;      // none when left empty or not a number
    bool qtyUnread = false;        // a quantity typed that is no number
    QString price;                 // as shown ("12,500"), empty when not given
    std::optional<Money> supply;   // none when the cell is empty
    std::optional<Money> tax;      // tax invoices only
    QString memo;
    // On an amended sales invoice: the line it changes, as the row that first
    // gave that line and its place there ("01"…); empty on a line of its own.
    QString refPk, refOrd;
};

struct TaxInvoice {
    InvoiceKind kind = InvoiceKind::Taxed;
    // Purchase: an invoice a supplier sent (taxPurc1, taxFreePurc1), keyed in
    // with its approval number and amendment reason and never issued.
    TradeSide side = TradeSide::Sale;
    TaxRate rate = TaxRate::Normal;
    QString pk;
    QByteArray storedVersion;      // the stored rows' digest as loaded or saved (a change must find it unchanged)
    QString date;                  // "yyyy-mm-dd"
    Money total, supply, tax;
    QString cash, check, draft, receivable;   // 현금, 수표, 어음, 외상미수금 as shown
    QString memo;
    QString type = QStringLiteral("영수");     // "영수" or "청구"
    QString typeCode;              // empty: the entry's code by kind and rate (InvoiceRules::typeCode)
    // The amendment chain; empty on an invoice that amends nothing.
    QString amendCode, oriIssueId, oriPk, prePk, amendCnt, amendOrd, local;
    // Buyer, as picked.
    QString custPk, custEin, custEin2, custName, custCeo, custCat1, custAddr, custBiz, custBCat;
    QString custCpName, custCpPn, custEmail1, custEmail2;
    // Supplier: the own company at saving.
    QString hqPk, hqEin, hqEin2, hqCName, hqCeo, hqAddr, hqBiz, hqBCat, hqPn, hqFax, hqEmail;
    // Electronic issuance, as the issuance and the result query store them.
    QString refDocId, issueId, refDocState, sendDate, result, otherCom;

    std::vector<InvoiceLine> lines;
    // The header's product name; empty: line 1's name.
    QString headerName;

    bool taxed() const { return kind == InvoiceKind::Taxed; }
    bool purchase() const { return side == TradeSide::Purchase; }
    // Issued: the tax service's approval number is stored.
    bool issued() const { return issueId.trimmed().size() == 24; }
    // Handed to the tax service: issued, or registered there by a document id
    // (its answer perhaps not known yet); printed and shown, never changed.
    bool handedToService() const { return !issueId.trimmed().isEmpty() || !refDocId.trimmed().isEmpty(); }
};

// The line arithmetic and the checks of the invoice screens, on plain values.
namespace InvoiceRules {

inline constexpr int kMaxLines = 4;
// The totals boxes hold 14 characters with their separators; the sign is not
// counted (an invoice of a return is the negation of amounts that fitted).
inline constexpr int kTotalBoxChars = 14;

// Supply of quantity × price: rounded to the won, a half to the even won.
// Throws ConvertError beyond the amounts the program holds.
Money lineSupply(Money qty, Money price);
// Tax of a supply computed from quantity and price (and on a rate switch):
// a tenth cut to the won towards zero; 0 at zero rate.
Money computedTax(Money supply, TaxRate rate);
// Tax of a supply the user typed: a tenth rounded to the won, a half to the even won; 0 at zero rate.
Money typedTax(Money supply, TaxRate rate);

// What a line of goods still supplies per unit: its supply ÷ its goods, to
// the two decimals a unit price is typed with, a half to the even cent.
// None without goods, or when it passes what the money type holds (a price
// per unit that cannot be shown: the line keeps the price it was given).
std::optional<Money> unitPriceOf(Money supply, Money goods);
// What `n` of a line's `goods` take back of its `supply` and `tax`: that
// share of each, rounded to the won (a half to the even won); exactly all of
// it when n is all the goods. Signs as given (n and goods alike take back).
struct Share {
    Money supply, tax;
};
Share shareOf(Money goods, Money supply, Money tax, Money n);

// The price calculator's split of a VAT-included total: supply = total × 10/11
// rounded, a half to the even won; tax = the rest.
struct Split {
    Money supply, tax;
};
Split splitTotal(Money total);

// A quantity or price as typed: at least one digit, a '-' only first and once;
// with dots, a '.' not first and only once. An empty text passes.
bool CheckNumDot(const QString& text, bool dots);
// The number of characters after the first '.' (0 without one).
int CheckNumDot2(const QString& text);

// A line date "m-d" (blanks ignored) against the writing date "yyyy-mm-dd":
// a real day of the writing date's month, not after its day. Gives the date
// as "mm-dd"; none when it fails.
std::optional<QString> CheckDateString5(const QString& lineDate, const QString& writingDate);
// The writing date's "mm-dd".
QString monthDay(const QString& writingDate);
// Whether a line's date is written as the cell takes it, month and day ("12-16"),
// whatever date it names.
bool isMonthDayForm(const QString& lineDate);

// Totals of the lines: supply and tax summed over the cells that hold one,
// total = supply + tax (tax-free: no tax). Throws ConvertError beyond the
// amounts the program holds.
struct Totals {
    Money supply, tax, total;
};
Totals CalcSum(const std::vector<InvoiceLine>& lines, InvoiceKind kind);
// True when the amount, shown with separators, fits a totals box.
bool fitsTotalBox(Money m);

// "0101" normal rate, "0102" zero rate, "0301" tax-free.
QString typeCode(InvoiceKind kind, TaxRate rate);
// An amended sales invoice's type code: 0201, 0202 at zero rate, 0401 tax-free.
// The store writes every amended sheet with it; nothing else decides it.
QString amendedTypeCode(InvoiceKind kind, TaxRate rate);

// The payment split: true when all four are empty, or they (empty ones 0) sum
// to the total. Throws ConvertError for a text that is no amount.
bool paymentSplitMatches(const TaxInvoice& inv);

// The amendment reasons a purchase invoice screen offers, in their order:
// the text shown and the code stored in ts_amendCode (empty: an ordinary
// invoice). A tax-free invoice has no "05".
struct AmendReason {
    QString text, code;
};
QList<AmendReason> amendReasons(InvoiceKind kind);

}
