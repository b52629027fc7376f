#pragma once
#include "taxinvoice/TaxDocData.h"
#include "taxinvoice/TaxInvoice.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ServiceLibrary;

// The send of one stored sales invoice to the tax service, below the windows:
// it reads the invoice as one value in the transaction that passes the chain's
// door and marks the row (TaxDocData::begin), builds the service's document
// from that value, and runs the send as states:
//   marked → registered (document id stored) → submitted (signed document
//   handed over) → written back (approval number stored), or stopped.
// Every write after the mark is guarded by it (IssueState), each call that
// changes what the service holds is given a deadline inside the time the last
// write granted, and what the service holds is decided by IssueState::held, as
// the settle of a send left behind decides it. A send whose mark is gone stops
// where it is and leaves the row to that settle. No transaction stays open
// between its writes. The issuance window starts it and words its outcome.
namespace Issuance {

enum class State { Marked, Registered, Submitted, WrittenBack, Stopped };

// What to send and who sends it.
struct Request {
    InvoiceKind kind = InvoiceKind::Taxed;
    QString key;
    bool amended = false;        // an amendment: values 3 and 6 go
    bool kindDefault = true;     // an unknown receiver kind goes as "01"
    TaxDocData::Company company; // the service account, member code and the supplier's contact
    QString companyEin;          // the supplier's business number, digits
    QString userR;               // the certificate's random value, for the service's check
    bool live = false;           // the live service (else its test service)
};

// Signs the document the service wrote at `path`, in place; false when it
// could not (it tells the user why).
using Sign = std::function<bool(const QString& path)>;

struct Outcome {
    enum Kind {
        Issued,          // issued now: the approval number is stored
        IssuedBefore,    // the row was issued already: nothing was sent
        NotFound,        // the row is gone
        AmountUnfit,     // an amount would not reach the service as stored (`why` names it): nothing was sent
        Sending,         // another send's mark holds it (or its other sheet): `why`
        OwnSendLeft,     // a send of this PC's (cut off, or in another window) still holds it: `secondsLeft`
        Refused,         // its chain refuses it as stored: `why`
        Changed,         // another PC kept writing it
        Busy,            // the service did not give or take the ids or the values (`result`)
        StateUnknown,    // a send before registered it and the service could not say how far it got
        PartRefused,     // the service refused a part of the document: `why` names it
        XmlNotMade,      // the service made no document
        SignFailed,      // the signature failed (the signer told the user)
        SubmitFailed,    // the service did not take the signed document
        GuardLost,       // the send's mark ran out or could not be written: stopped, the row left to the settle
    } kind = NotFound;
    State state = State::Stopped;   // where the send ended
    qint16 result = 0;
    QString why;
    int secondsLeft = 0;                    // OwnSendLeft: until its mark runs out
    QDateTime retryAt;                      // OwnSendLeft: this PC's clock then
    QDateTime startedAt;                    // OwnSendLeft: when that send last wrote its mark (this PC's clock)
    bool docKept = false;                   // stopped with the document id kept: the service may still take it
    QString docId, issueId, sendDate;       // Issued: as written back (sendDate "yyyy-mm-dd"); docKept: the id kept
    std::optional<TaxInvoice> stored;       // the row as stored once the send ended (none when it is gone)
    bool sentNow() const { return kind == Issued; }
};

Outcome send(const QSqlDatabase& db, ServiceLibrary& service, const Request& r, const Sign& sign);

// What the user is told of an outcome, in order; nothing for Issued and
// IssuedBefore, whose words depend on what else the window did.
QStringList words(const Outcome& o);

}
