#pragma once
#include "taxinvoice/TaxInvoice.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class ServiceLibrary;
class Transaction;

// A sales invoice being sent to the tax service, and every write of its send
// state: the mark (ts_issuing), the document id, the ids written back, the stop
// and the settling of marks a killed send left, each one update guarded by
// the mark the row carries. The send reads what it signs, passes its chain's
// door and marks the row with its connection's hold (data/Presence), all in
// one transaction; every PC sees the mark, whatever its
// account, and no change or deletion of the row (or of the other sheet of its
// pair) is taken while that hold is kept. Each write after the mark is
// guarded by it: only the send that holds the mark writes the row's send state.
// The row stays held by its document id only while the service holds a
// document for it; a send that stops before lets the row go whole.
namespace IssueState {

// The refusal of a change, a deletion or a second send of a row being sent;
// the chain's door gives it (InvoiceChain::Outcome::Sending).
QString sendingMessage();

// Of `keys` and the other sheet of a pair among them, the first being sent by
// a hold still kept (this program's too): its key, or empty.
QString sending(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys);

// Marks `key` as being sent through this connection, inside `tx`, the row
// held: the chain's door does (InvoiceChain::write, an Issue), once the row
// passed it. False, nothing written, while another send's hold on the row is kept.
bool mark(Transaction& tx, InvoiceKind kind, const QString& key);
// The document id the service gave this connection's send, stored the moment
// it is given. False when the row no longer carries this connection's mark.
bool storeDocId(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& docId);
// The ids, state "0" and send date ("yyyy-mm-dd") of the invoice this
// connection's send issued; the mark goes with them. False as above.
bool writeBack(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& docId,
               const QString& issueId, const QString& sendDate);
// This connection's send stopped: its mark goes, and, unless the service holds
// a document for the row, its document id too, so that the row may be
// corrected and the next send starts clean.
void stop(const QSqlDatabase& db, InvoiceKind kind, const QString& key, bool serviceHolds);

// What settle() did with the marks that sends killed midway left.
struct Settled {
    int issued = 0;     // the service had accepted the signed invoice: its approval number is stored
    int cleared = 0;    // nothing signed reached the service: the row is as before the send
    int left = 0;       // the service could not be asked: the mark stays for the next send
};
// Every mark whose hold is gone: a row the service registered is asked after;
// accepted, its ids and date are stored; otherwise the mark and the document id go.
Settled settle(const QSqlDatabase& db, ServiceLibrary& service);
// What the user is told of it at the sign-in; empty when nothing was left.
QString settledMessage(const Settled& s);

// "docid_approval_date_stage" as the service answers; fields without "_" after them come out empty.
void splitIdReply(const QString& reply, QString& docId, QString& issueId, QString& issueDate);
// "yyyymmdd" as "yyyy-mm-dd".
QString dashedDate(const QString& digits);

}
