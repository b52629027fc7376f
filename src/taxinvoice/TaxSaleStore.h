#pragma once
#include "taxinvoice/TaxInvoice.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class Transaction;

// Sales invoices in the database: tax invoices in taxSale1/taxSale2, tax-free
// invoices in taxFreeSale1/taxFreeSale2, header and lines always written
// together in one transaction and announced as (taxSale1 | taxFreeSale1, key).
// Purchase invoices (TaxInvoice::side) the same in taxPurc1/TaxPurc2 and
// taxFreePurc1/taxFreePurc2, with the approval number as typed and no chain.
namespace TaxSaleStore {

// The fields a save checks, in the order it checks them.
// Chain: an amendment beyond the 99th of its chain. Amendment: what an
// amendment must be against the invoice it amends.
enum class Field { Company, Customer, LineAmounts, LineDate, Totals, Payment, Chain, Amendment };
struct Refusal {
    Field field;
    QString message;
    int line = 0;   // LineAmounts, LineDate: the line (from 1)
};

// The entry screens' checks before saving, in their order: the own company,
// the buyer, supply and tax on every line, every line date in the writing
// month and not after it (rewritten "mm-dd" as far as they pass), the totals
// computed from the lines, totals that fit their boxes, and the payment split
// equal to the total when any of it is given. `inv` keeps the rewritten dates
// and the totals computed so far.
std::optional<Refusal> validate(TaxInvoice& inv);

// Refused: nothing written, `refusal` says why. NotFound: the invoice to be
// rewritten is no longer stored; nothing written. Issued: the sales invoice to
// be rewritten was handed to the issuance service meanwhile; nothing written.
// Changed: the stored invoice is no longer the version loaded (changed on
// another PC since, or being changed now); nothing written.
enum class Outcome { Saved, Refused, NotFound, Issued, Changed };
struct SaveResult {
    Outcome outcome = Outcome::Saved;
    std::optional<Refusal> refusal;
};

// Reads the clock as "yyyymmddhhnnsszzz"; tests give their own.
using Clock = std::function<QString()>;

// A new invoice: checked, then inserted with its lines. The key is the one
// `inv` holds, or the clock's time; while the header table holds it, the
// clock is read again. It is chosen inside the save, and a key another PC
// took meanwhile is chosen again the same way. `inv.pk` keeps the key from
// the moment it is chosen, also when the save then fails, so that saving
// again tries the same key first. A database error propagates; nothing of
// the failed save stays stored.
// `alsoWrite` writes more rows in the same transaction, after the invoice's.
// An amended sales invoice (amendCode set) takes the next counter of its
// chain (ts_oriPk) inside the same transaction; one another PC took meanwhile
// makes the save run again with the next. Beyond "99": Refused (Field::Chain).
using AlsoWrite = std::function<void(Transaction& tx, const TaxInvoice& stored)>;
SaveResult save(const QSqlDatabase& db, TaxInvoice& inv, const Clock& clock = {}, const AlsoWrite& alsoWrite = {});

// Two sheets of one amendment (a cancelling sheet and its correction) in one
// transaction: both checked first, then sheet A under a chosen key and sheet B
// under A's key + 1 (the clock while that is taken), both with the chain's
// next counter and ts_amendOrd "1" / "2". A refusal names the sheet (1 or 2).
struct PairResult {
    SaveResult result;
    int sheet = 0;
};
PairResult savePair(const QSqlDatabase& db, TaxInvoice& a, TaxInvoice& b, const Clock& clock = {});

// The counter the next amendment of the chain rooted at `oriPk` gets ("01",
// "02", …, by number, not by text); none beyond "99".
std::optional<QString> nextAmendCount(const QSqlDatabase& db, InvoiceKind kind, const QString& oriPk);

// A stored invoice rewritten under its key (the change screens): every header
// column but the key and the issuance state (amended invoices also
// ts_oriIssueId), its lines deleted and inserted again. NotFound, with no line
// written, when no header row has the key (deleted meanwhile). A sales invoice
// is rewritten only while its approval number and document id are empty, as
// the update itself finds them: Issued, nothing written, otherwise. Changed
// when inv.storedVersion is set and the stored rows are no longer that version.
SaveResult update(const QSqlDatabase& db, TaxInvoice& inv);

// Both sheets of a stored two-sheet amendment rewritten under their keys in
// one transaction, both checked first (a refusal names the sheet). Whether a
// sheet was handed to the issuance service is read from its stored row inside
// the save: such a sheet is left as it is (skipped) and the other rewritten;
// Issued, nothing written, when both were. NotFound when a sheet is gone;
// Changed when an unissued sheet is no longer the version loaded.
struct PairUpdate {
    SaveResult result;
    int sheet = 0;
    bool skippedA = false, skippedB = false;
};
PairUpdate updatePair(const QSqlDatabase& db, TaxInvoice& a, TaxInvoice& b);

// A digest of the stored invoice's rows (header and lines); empty when gone.
QByteArray version(const QSqlDatabase& db, InvoiceKind kind, const QString& key, TradeSide side = TradeSide::Sale);

// The stored invoice with its lines in their order; none without a header row.
std::optional<TaxInvoice> load(const QSqlDatabase& db, InvoiceKind kind, const QString& key,
                               TradeSide side = TradeSide::Sale);

// True when the header table holds the key.
bool keyTaken(const QSqlDatabase& db, InvoiceKind kind, const QString& key, TradeSide side = TradeSide::Sale);

// The unit price a purchase invoice proposes for a picked product: the one
// last paid to this supplier (latest date, then latest statement of the
// purchase price log), else the product's purchase price; none when neither
// is stored.
std::optional<QString> purchasePrice(const QSqlDatabase& db, const QString& custPk, const QString& pdPk);

// The messages.
QString saveFailedMessage();
QString notFoundMessage();
// "전자세금계산서는 인쇄, 조회만 가능합니다." / "전자계산서는 …".
QString issuedMessage(InvoiceKind kind);
// The invoice as the refusals name it.
QString documentName(InvoiceKind kind);
QString changedMessage(InvoiceKind kind);

}
