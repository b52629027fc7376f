#pragma once
#include "data/Topics.h"
#include "taxinvoice/ChainRows.h"
#include "taxinvoice/TaxInvoice.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class Query;

// What the sales invoice lists read and change, apart from their widgets:
// the listings, the deletion of one invoice or of a two-sheet amendment, and
// the issuance results fetched from the service. The purchase invoice lists
// (side Purchase) list and delete theirs the same way: one invoice at a time,
// whatever it holds, since nothing of them is ever issued.
namespace TaxInvoiceList {

// The tables, and the header table as announced after a change.
using ChainRows::headerTable;
using ChainRows::lineTable;
using ChainRows::topic;

// A period given in either order is the range between its dates; an empty end
// ("    -  -  " or blanks) leaves that side open.
void byPeriod(Query& q, InvoiceKind kind, const QString& date1, const QString& date2,
              TradeSide side = TradeSide::Sale);
void ofCustomer(Query& q, InvoiceKind kind, const QString& custPk, const QString& date1, const QString& date2,
                TradeSide side = TradeSide::Sale);

// ---- deletion

struct Sheet {
    QString pk, ein, name, date, product, total;
    bool issued = false;   // approval number or document id present
    bool approved = false; // approval number present
};
struct DeletePlan {
    enum Kind {
        NotFound,        // "저장된 자료가 없습니다..."
        Delete,          // sheets hold one invoice or both sheets of an amendment
        Issued,          // one of them was issued
        AtService,       // one of them has a document id the service may still take, none was issued
        PairKeyMissing,  // two sheets, one without key
        PairBroken,      // not exactly two sheets
        Ignored,         // a reason this list does not delete: nothing, no message
    } kind = NotFound;
    QList<Sheet> sheets;
    // The message of every kind but Delete and Ignored.
    QString message(InvoiceKind invoice) const;
    // The confirmation listing every sheet.
    QString question() const;
};
DeletePlan planDelete(const QSqlDatabase& db, InvoiceKind kind, const QString& key, TradeSide side = TradeSide::Sale);

// Deletes the headers and lines of `keys` in one transaction; a sheet of a
// two-sheet amendment is deleted with its other sheet, never alone. Checked again
// inside it, each header held first: NotFound when a key is gone, Issued when
// one was handed to the service meanwhile, Changed when another PC is changing
// one now; Later, with the refusal in `why`, when the chain refuses it
// (InvoiceChain::write: a later amendment builds on one of them) or another
// PC is sending one of them; nothing is deleted then.
enum class Removal { Removed, NotFound, Issued, Changed, Later };
Removal remove(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys, TradeSide side = TradeSide::Sale,
               QString* why = nullptr);

// ---- the issuance results

// "34" for tax invoices, "35" for tax-free ones.
QString requestCode(InvoiceKind kind);
// code + "_" + business number digits + "_" + first day + "_" + last day + "_1" / "_0".
QString resultRequest(InvoiceKind kind, const QString& einDigits, const QString& date1, const QString& date2,
                      bool count);
// Reply sizes: the count, and 40 bytes per result.
constexpr int CountReplySize = 18;
constexpr int LineReplySize = 40;
// The count reply as a whole number; none when it is no number.
std::optional<int> parseCount(const QString& reply);
// Approval number -> what the list shows: the result code for state "100",
// else the state. Lines of 24 characters or less (trimmed) are skipped; a later
// line of the same number wins.
QHash<QString, QString> parseResults(const QString& reply);

struct ResultRow {
    QString pk, issueId, shown;   // shown: the "전송결과" text
};
// The new "전송결과" texts, one per row: "성공" kept, every other cleared, then
// the first row of each reported approval number takes its result.
QStringList applyResults(const QList<ResultRow>& rows, const QHash<QString, QString>& results);
// The rows to store (pk, result): approval number and result filled, result not "성공".
QList<std::pair<QString, QString>> resultsToStore(const QList<ResultRow>& rows, const QStringList& texts);
// Writes ts_result of every pair in one transaction.
void storeResults(const QSqlDatabase& db, InvoiceKind kind, const QList<std::pair<QString, QString>>& results);

// Why a result query may not run, in the order checked; none: it may.
struct Refusal {
    QString message;
    int focus = 0;   // 1: the first date, 2: the last date, 0: none
};
struct QueryState {
    bool listEmpty = false;       // the period listing has no invoice
    QString date1, date2;         // the pickers' texts
    bool online = false;
    bool issuanceOpen = false;
    bool allSuccess = false;      // every listed row shows "성공"
};
std::optional<Refusal> checkResultQuery(InvoiceKind kind, const QueryState& s);

}
