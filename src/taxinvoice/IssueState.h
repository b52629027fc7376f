#pragma once
#include "taxinvoice/TaxInvoice.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class ServiceLibrary;
class Transaction;

// A sales invoice being sent to the tax service. The send reads what it signs,
// passes its chain's gate and marks the row with its database connection, all
// in one transaction; every PC sees the mark, and no change or deletion of the
// row (or of the other sheet of its pair) is taken while the connection that
// made it is open. The mark goes when the approval number is stored or the
// send stops; a mark whose connection is gone was left by a send that was
// killed, and is settled by asking the service how far it got.
namespace IssueState {

// The refusal of a change, a deletion or a second send of a row being sent.
QString sendingMessage();

// Of `keys` and the other sheet of a pair among them, the first being sent by
// a connection still open (this one's too): its key, or empty.
QString sending(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys);

// Marks `key` as being sent through this connection, inside `tx`.
void mark(Transaction& tx, InvoiceKind kind, const QString& key);
// Ends this connection's mark on `key`, in a transaction of its own.
void clear(const QSqlDatabase& db, InvoiceKind kind, const QString& key);

// What settle() did with the marks that sends killed midway left.
struct Settled {
    int issued = 0;     // the service had accepted the signed invoice: its approval number is stored
    int cleared = 0;    // nothing signed reached the service: the row is as before the send
    int left = 0;       // the service could not be asked: the mark stays for the next send
};
// Every mark of a connection that is gone: a row the service registered is
// asked after; accepted, its ids and date are stored; otherwise the mark goes.
Settled settle(const QSqlDatabase& db, ServiceLibrary& service);
// What the user is told of it at the sign-in; empty when nothing was left.
QString settledMessage(const Settled& s);

}
