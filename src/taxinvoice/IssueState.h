#pragma once
#include "taxinvoice/TaxInvoice.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

class ServiceLibrary;
class Transaction;

// A sales invoice being sent to the tax service, and every write of its send
// state: the mark (ts_issuing, a token of the send) with the moment it holds
// until (ts_issueUntil, the server's clock) and the PC that made it
// (ts_issueBy), the document id, the ids written back, the stop and the
// settling of sends left behind. The send reads what it signs, passes its
// chain's door and marks the row in one transaction; every PC sees the mark,
// whatever its account, and no change or deletion of the row (or of the other
// sheet of its pair) is taken while it holds.
//
// The mark holds for a bounded time and only the send that made it renews it,
// each renewal a guarded update of the row in the transaction of the step's
// write: a send whose mark is gone or has run out writes nothing more. Its
// time is the database server's clock alone, and a mark holds no longer than
// one lease from now as that clock reads it, so a clock set back does not
// stretch it. Each call the send makes to the service is given a deadline
// inside the time its last renewal granted (callWindow()).
//
// A deadline binds this program, not the service: once a document id is on
// the row, a submission for it may still be taken, so the row stays the
// service's (no change, no deletion, no new id), whatever the time, until the
// service's own answer about that id says accepted (its approval number is
// stored) or never (withdrawn: the row is freed). The next send resumes it.
namespace IssueState {

// How long a mark holds after each write of its send: two minutes.
std::chrono::milliseconds lease();
// The time a call to the service may take, counted from before the write that
// renewed the mark: half the lease, the rest a margin for the engine's clock.
std::chrono::milliseconds callWindow();

// This PC as a mark names it (its name on the network).
QString thisPc();
// Tests: another PC's name for this process's marks. Empty: the real one.
void setPcForTests(const QString& name);

// The first words of the refusal of a change, a deletion or a send of a row
// another PC is sending.
QString sendingMessage();

// Of `keys` and the other sheet of a pair among them, the first being sent
// by a mark still holding: its key, or empty.
QString sending(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys);

// The mark holding a row: whose it is and until when.
struct Holder {
    QString key;
    QString pc;             // the PC that made it, as it named itself
    bool own = false;       // this PC's own (a send of this PC cut off, or running in another window)
    int secondsLeft = 0;    // until it runs out, at least 1, at most the lease
    QDateTime since, until; // this PC's clock: its last write, and when it runs out
};
// Of `keys` and the other sheet of a pair among them, the first held by a mark still holding.
std::optional<Holder> holder(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys);
// The refusal, in the user's words: whose send holds the row and from when it
// can be tried again.
QString sendingWords(const Holder& h);
// The same for the first of `keys` held; the plain refusal when none is.
QString sendingWords(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys);

// A token for a send's mark, new each time.
QString newMark();
// Marks `key` with the send `mark`, inside `tx`: the chain's door does
// (InvoiceChain::mark), once the row passed it. A mark that ran
// out is taken over (the new send asks the service after its document id).
// False, nothing written, while another send's mark holds.
// `by` names the PC (this one unless given).
bool mark(Transaction& tx, InvoiceKind kind, const QString& key, const QString& mark, const QString& by = {});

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
// The send stopped: its mark goes, and, unless the service holds or may still
// take a signed document for the row, its document id too, so that the row
// may be corrected and the next send starts clean.
bool stop(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, bool serviceHolds);

// What the tax service holds for a document id: the one answer the send, its
// resumption and the settling of a send left behind act on.
struct Held {
    enum Kind {
        Nothing,        // no document id: nothing was registered
        Registered,     // the ids are given, no signed document accepted yet (stage 0 or 1)
        Accepted,       // the signed document is accepted: the invoice is issued
        Withdrawn,      // the service will take no document for the id (stage 9)
        Unknown,        // the service could not be asked, or answered what cannot be read
    } kind = Nothing;
    QString issueId, date;   // Registered, Accepted: the approval number and "yyyymmdd"
    int stage = 0;
    // Whether the service's answer is final: nothing more can land for the id.
    bool final() const { return kind == Nothing || kind == Accepted || kind == Withdrawn; }
};
Held held(ServiceLibrary& service, const QString& docId);
// The service's final answer for a document id a submission may have gone
// for: asked; when it is still registered, the failed submission is reported
// (request 26, tax-free 27: the service withdraws the id unless it took the
// document meanwhile) and it is asked again. Registered or Unknown when the
// service could not be brought to an answer.
Held resolve(ServiceLibrary& service, bool taxFree, const QString& docId, const QString& login, const QString& einDigits);

// What settle() did with the sends left behind.
struct Settled {
    int issued = 0;     // the service had accepted the signed invoice: its approval number is stored
    int cleared = 0;    // the service holds nothing signed and takes nothing more: the row is as before the send
    int left = 0;       // the service could not say: the row stays the service's for the next send
    // Each send told, in order: this PC's or another's, and when it was last written (this PC's clock).
    struct Told {
        QString key, pc;
        bool own = false;
        QDateTime at;
        enum { Issued, Cleared, Left } came = Left;
    };
    std::vector<Told> told;
    // This PC's own sends cut off whose marks still hold: from when they can be sent again.
    std::vector<Holder> waiting;
};
// Every mark that ran out, and every document id on a row not issued whose
// send stopped: the service is asked after the id (resolve()); accepted, the
// ids and date are stored; withdrawn or never registered, the mark and the
// document id go; otherwise the row stays as it is. Counts only rows its own
// guarded update wrote: a row another PC settled meanwhile is that PC's to
// tell. This PC's marks still holding are told with the time they run out.
Settled settle(const QSqlDatabase& db, ServiceLibrary& service);
// What the user is told of it at the sign-in; empty when nothing was left.
QString settledMessage(const Settled& s);

// "docid_approval_date_stage" as the service answers; fields without "_" after them come out empty.
void splitIdReply(const QString& reply, QString& docId, QString& issueId, QString& issueDate);
// "yyyymmdd" as "yyyy-mm-dd".
QString dashedDate(const QString& digits);

}
