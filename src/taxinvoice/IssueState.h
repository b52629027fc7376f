#pragma once
#include "taxinvoice/TaxInvoice.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

class ServiceLibrary;
class Transaction;

// A sales invoice being sent to the tax service, and every write of its send
// state: the mark (ts_issuing, a token of the send) with the moment it holds
// until (ts_issueUntil, the server's clock), the document id, the ids written
// back, the stop and the settling of marks a send left behind. The send reads
// what it signs, passes its chain's door and marks the row in one transaction;
// every PC sees the mark, whatever its account, and no change or deletion of
// the row (or of the other sheet of its pair) is taken while it holds.
//
// The mark holds for a bounded time and only the send that made it renews it,
// each renewal a guarded update of the row in the transaction of the step's
// write: a send whose mark is gone or has run out writes nothing more. Each
// call the send makes to the service is given a deadline inside the time its
// last renewal granted (callWindow()), so once a mark has run out its send can
// no longer reach the service, and only then may another PC ask the service
// what it holds and settle the row. No transaction stays open between writes.
namespace IssueState {

// How long a mark holds after each write of its send: two minutes.
std::chrono::milliseconds lease();
// The time a call to the service may take, counted from before the write that
// renewed the mark: half the lease, the rest a margin for the engine's clock.
std::chrono::milliseconds callWindow();

// The refusal of a change, a deletion or a second send of a row being sent;
// the chain's door gives it (InvoiceChain::Outcome::Sending).
QString sendingMessage();

// Of `keys` and the other sheet of a pair among them, the first being sent
// by a mark still holding: its key, or empty.
QString sending(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys);

// A token for a send's mark, new each time.
QString newMark();
// The mark of a send of this program that stopped with its mark perhaps still
// holding (its guard gone): the row stays held until it runs out, and the next
// send of it from here is told that it waits for this PC's own earlier send.
void leftBehind(const QString& mark);
// Of `keys` and the other sheet of a pair among them, the first held by a mark
// still holding: when that mark is one this program left behind, the seconds
// until it runs out (at least 1); none when no mark holds or another PC's does.
std::optional<int> ownMarkLeft(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys);
// Marks `key` with the send `mark`, inside `tx`: the chain's door does
// (InvoiceChain::mark), once the row passed it. A mark that ran
// out is taken over (the new send asks the service after its document id).
// False, nothing written, while another send's mark holds.
bool mark(Transaction& tx, InvoiceKind kind, const QString& key, const QString& mark);

// The writes of the send `mark` after it marked the row, each in one
// transaction and taken only while the mark holds; false (nothing written)
// when it is gone or ran out. Each but the last renews the mark.
bool renew(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark);
// The document id the service gave the send, stored the moment it is given.
bool storeDocId(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, const QString& docId);
// The ids, state "0" and send date ("yyyy-mm-dd") of the invoice the send
// issued; the mark goes with them.
bool writeBack(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, const QString& docId,
               const QString& issueId, const QString& sendDate);
// The send stopped: its mark goes, and, unless the service holds a signed
// document for the row (or could not say), its document id too, so that the
// row may be corrected and the next send starts clean.
bool stop(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, bool serviceHolds);

// What the tax service holds for a document id: the one answer the send, its
// resumption and the settling of a send left behind act on.
struct Held {
    enum Kind {
        Nothing,        // no document id: nothing was registered
        Registered,     // the ids are given, no signed document accepted (stage 0 or 1)
        Accepted,       // the signed document is accepted: the invoice is issued
        Unknown,        // the service could not be asked, or answered what cannot be read
    } kind = Nothing;
    QString issueId, date;   // Registered, Accepted: the approval number and "yyyymmdd"
    int stage = 0;
    // Whether the row must stay held by its document id.
    bool holdsDocument() const { return kind == Accepted || kind == Unknown; }
};
Held held(ServiceLibrary& service, const QString& docId);

// What settle() did with the marks that ran out.
struct Settled {
    int issued = 0;     // the service had accepted the signed invoice: its approval number is stored
    int cleared = 0;    // nothing signed reached the service: the row is as before the send
    int left = 0;       // the service could not be asked: the mark stays for the next send
};
// Every mark that ran out: its send can no longer reach the service, which is
// asked after the row's document id; accepted, its ids and date are stored;
// otherwise the mark and the document id go. Counts only rows its own guarded
// update wrote: a row another PC settled meanwhile is that PC's to tell.
Settled settle(const QSqlDatabase& db, ServiceLibrary& service);
// What the user is told of it at the sign-in; empty when nothing was left.
QString settledMessage(const Settled& s);

// "docid_approval_date_stage" as the service answers; fields without "_" after them come out empty.
void splitIdReply(const QString& reply, QString& docId, QString& issueId, QString& issueDate);
// "yyyymmdd" as "yyyy-mm-dd".
QString dashedDate(const QString& digits);

}
