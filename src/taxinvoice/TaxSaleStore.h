#pragma once
#include "books/RowWriter.h"
#include "taxinvoice/ChainRows.h"
#include "taxinvoice/InvoiceChain.h"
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
// amendment must be against the invoice it amends. Sending: a send holds the
// invoice (or the other sheet of its pair) now; nothing typed is at fault.
enum class Field { Company, Customer, LineAmounts, LineDate, Totals, Payment, Chain, Amendment, Sending };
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

// A write of the chain's door as a save's outcome: a refusal the door words
// (the chain's rules, a row being sent) in `refusal`; the writer's own
// refusal is left as the writer set it.
Outcome outcomeOf(const InvoiceChain::Outcome& chain, std::optional<Refusal>& refusal);

// Reads the clock as "yyyymmddhhnnsszzz"; tests give their own.
using Clock = std::function<QString()>;

// A new invoice: checked, then inserted with its lines. The key is the one
// `inv` holds, or the clock's time; while the header table holds it, the
// clock is read again. It is chosen inside the save, and a key another PC
// took meanwhile is chosen again the same way. `inv.pk` keeps the key from
// the moment it is chosen, also when the save then fails, so that saving
// again tries the same key first. A database error propagates; nothing of
// the failed save stays stored. A sales invoice goes in through its chain's
// door (InvoiceChain::write): an amended one, written with its chain columns
// as it holds them, is refused as its chain refuses it (Refused, or NotFound
// when the invoice it amends is gone); its counter is the amendment's own
// save's (src/amend, Amendment::save), which the screens use.
// `alsoWrite` writes more rows in the same transaction, after the invoice's.
using AlsoWrite = std::function<void(Transaction& tx, const TaxInvoice& stored)>;
SaveResult save(const QSqlDatabase& db, TaxInvoice& inv, const Clock& clock = {}, const AlsoWrite& alsoWrite = {});

// A stored invoice rewritten under its key (the change screens): every header
// column but the key and the issuance state (amended invoices also
// ts_oriIssueId), its lines deleted and inserted again. NotFound, with no line
// written, when no header row has the key (deleted meanwhile). A sales invoice
// is rewritten only while its approval number and document id are empty, as
// the update itself finds them: Issued, nothing written, otherwise. Changed
// when inv.storedVersion is set and the stored rows are no longer that version.
// `rules` are an amendment's own, judged by the door after the chain's: a
// refusal they give stops the save (Refused, nothing written).
// `pair`: a pair's rules (InvoiceChain::Write::pair), for a sheet of a pair changed alone.
SaveResult update(const QSqlDatabase& db, TaxInvoice& inv, const InvoiceChain::Judge& rules = {},
                  const InvoiceChain::Judge& pair = {});

// The stored invoice's digest and the stored invoice, as the rows below read them.
using ChainRows::load;
using ChainRows::version;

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
// The refusal of a change of an invoice handed to the service: issued (an
// approval number) "전자세금계산서는 인쇄, 조회만 가능합니다." / "전자계산서는 …";
// held by its document id while the service's answer is not known yet, that,
// and how to learn it. `stored` is the row as stored (none: issued).
QString issuedMessage(InvoiceKind kind, const std::optional<TaxInvoice>& stored = std::nullopt);
// The invoice as the refusals name it.
QString documentName(InvoiceKind kind);
QString changedMessage(InvoiceKind kind);

}
