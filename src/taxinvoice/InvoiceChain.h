#pragma once
#include "taxinvoice/TaxInvoice.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class Transaction;

// A sales invoice and its amendments as one value: what each line still
// supplies, part by part. The first invoice is a part; so is every second
// sheet of a letter of credit (05), or of a correction (01) that changed the
// rate, which gives the invoice (or a share of it) at another rate. A
// correction's second sheet at the part's rate gives the part again, as lines
// of their own in it. Every other amendment changes the part of the invoice
// it amends, line by line through the reference its lines carry
// (InvoiceLine::refPk/refOrd), never through a product's key or name.
//
// Every write of a chain's row (a new invoice or amendment, a change, a
// deletion, the mark of a send) goes through write(), which locks the chain's
// first row, builds the value from the stored rows, applies the write to it,
// refuses what the rules forbid, and only then lets the writer write; every
// store's outcome is its one outcome. docs/rules.md states the rules.
namespace InvoiceChain {

// A line as the chain keeps it: the row that first gave it and its place there.
struct LineId {
    QString pk, ord;
    bool operator==(const LineId&) const = default;
};

struct Line {
    LineId id;
    InvoiceLine shown;          // as first given (date, product, name, size, unit price)
    bool goods = false;         // first given with a quantity: its quantity is goods
    Money supplied;             // that first quantity
    Money qty, supply, tax;     // what it still supplies
    int qtySign = 0, supplySign = 0, taxSign = 0;   // the signs it was first given
    bool holds() const { return !qty.isZero() || !supply.isZero() || !tax.isZero(); }
    bool holdsAmount() const { return !supply.isZero() || !tax.isZero(); }
};

struct Part {
    QString pk;                 // the row that gave it
    QString parentPk;           // the part a second sheet's first sheet took from
    TaxRate rate = TaxRate::Normal;
    QString issueId, date, amendCode;
    std::vector<Line> lines;
    int supplySign = 0, taxSign = 0;
    QString cancelledBy;        // the row that cancelled it
    QString cancelledIssueId, cancelledCode, cancelledDate;
    Money supply() const;
    Money tax() const;
    bool holds() const;
    bool holdsAmount() const;
    // Takes nothing further: cancelled, or nothing left.
    bool ended() const { return !cancelledBy.isEmpty() || !holds(); }
};

// A rule a row breaks, found while the value is built.
struct Fault {
    QString rowPk;
    QString message;
    bool operator==(const Fault&) const = default;
};

// The reasons that cancel what their part holds, whole.
bool cancelsWhole(const TaxInvoice& row);

class Value {
public:
    // The first invoice first, then its amendments in the order they were made.
    explicit Value(const std::vector<TaxInvoice>& rows);

    InvoiceKind kind() const { return m_kind; }
    const std::vector<Part>& parts() const { return m_parts; }
    const std::vector<TaxInvoice>& rows() const { return m_rows; }
    // The part the row gave or changes; none for a row not in the chain.
    const Part* partOf(const QString& rowPk) const;
    const std::vector<Fault>& faults() const { return m_faults; }
    // What the part of the row still supplies, as the lines of a sheet that
    // takes it back: each line's goods as its quantity (none where it has no
    // goods), its amounts, its reference set.
    std::vector<InvoiceLine> remaining(const QString& rowPk) const;
    // What the row's approval number may take: the refusal, saying what to do next, or none.
    std::optional<QString> mayTake(const QString& rowPk, const QString& reason) const;

private:
    void apply(const TaxInvoice& row);
    void fault(const TaxInvoice& row, const QString& message);
    Part* partFor(const QString& rowPk);
    // A second sheet's part taken from `part` that still holds an amount: the
    // refusal of a whole cancellation of `part`, saying what to do first.
    std::optional<QString> openShare(const Part& part) const;
    // The refusal of a part whose total crossed zero against its sign, naming the lines against it.
    std::optional<QString> againstSign(const Part& p, const QString& head) const;
    // The refusal of a cancelling sheet that no longer matches its part: the chain moved since it was made.
    QString movedText(const TaxInvoice& row) const;
    // When a correction's second sheet gave `p` again before the row `upTo`:
    // the approval number to choose instead (or to send that pair first).
    QString givenAgainText(const Part& p, const QString& upTo) const;
    // The amendments made before the row `upTo` (all when it is none), as a refusal lists them.
    QString madeText(const QString& upTo) const;
    InvoiceKind m_kind = InvoiceKind::Taxed;
    std::vector<TaxInvoice> m_rows;
    std::vector<Part> m_parts;
    std::vector<std::pair<QString, int>> m_rowPart;
    std::vector<Fault> m_faults;
};

// The chain's rows as stored, the first invoice first: none when `key` is not stored.
std::optional<std::vector<TaxInvoice>> load(const QSqlDatabase& db, InvoiceKind kind, const QString& key);
// The value of the chain `key` belongs to; none when it is not stored.
std::optional<Value> of(const QSqlDatabase& db, InvoiceKind kind, const QString& key);

// A write of a chain's rows.
struct Write {
    enum Op { Add, Change, Delete, Issue } op = Add;
    std::vector<TaxInvoice> rows;   // Add, Change: the rows as they are to be stored
    QStringList keys;               // Delete, Issue
    QString mark;                   // Issue: the send's mark (IssueState::newMark)
};
// What a write of a chain's rows came to; the screens word it from `message`.
struct Outcome {
    enum Kind {
        Written,    // written and committed
        Refused,    // the chain's rules, or the writer's own check, refused it
        Sending,    // another PC is sending a row of it, or the other sheet of its pair
        Gone,       // a row it changes, deletes or amends is no longer stored
        Changed,    // the stored rows are no longer those the writer loaded
        Issued,     // a row was handed to the tax service meanwhile
    };
    Outcome(Kind kind = Written, QString message = {}, int row = 0) : kind(kind), message(std::move(message)), row(row) {}
    Kind kind;
    QString message;                // Refused, Sending: what the user is told (empty: the writer's own refusal)
    int row;                        // Refused: the row of `rows` or `keys` refused (from 1)
};
// What each kind of outcome is to a caller (a store's outcome, a removal, a send's start).
template <class R>
struct Results {
    R written, refused, sending, gone, changed, issued;
};
// The outcome as the caller's own result; a refusal's words (Refused, Sending,
// empty for the writer's own refusal) go to `why` when it is given.
template <class R>
R resultOf(const Outcome& o, const Results<R>& r, QString* why = nullptr)
{
    switch (o.kind) {
    case Outcome::Written:
        return r.written;
    case Outcome::Refused:
    case Outcome::Sending:
        if (why)
            *why = o.message;
        return o.kind == Outcome::Refused ? r.refused : r.sending;
    case Outcome::Gone:
        return r.gone;
    case Outcome::Changed:
        return r.changed;
    case Outcome::Issued:
        return r.issued;
    }
    return r.changed;
}

// The writer's own rows, run in the write's transaction once the write passed:
// Written when they are written, else what kept them from it (nothing written).
using Rows = std::function<Outcome(Transaction& tx)>;

// The one door for a chain's rows. Refuses as Gone a write whose row (or the
// row an added amendment amends) or chain's first invoice is no longer stored.
// Locks the chain's first row (a second PC
// writing the same chain waits here and then decides from this one's rows),
// builds the value from the stored rows, and refuses the write when: a row it
// touches (or the row an added one amends, or the other sheet of a pair) is
// being sent by a mark still holding; a changed or deleted row is not the chain's newest link; half a pair is
// changed or deleted, or a pair with a sheet sent is changed; a row takes
// anything from a part that ended; a line's goods or amount crosses zero
// against its first sign or passes what was supplied; a part's total crosses
// zero against its sign; a cancellation is other than exactly what remains of
// its part, or leaves a second sheet's part of it holding an amount. A write
// that does nothing the stored rows did not already do is not refused for
// their faults; a row the service holds a document for is sent as it is. Then
// runs `rows` (an Issue marks its keys with the send's mark instead) and
// commits `tx` when they are written.
Outcome write(Transaction& tx, InvoiceKind kind, const Write& write, const Rows& rows);

// Runs `body`, a transaction that writes through write(): an update conflict
// on the way is Changed; Changed (a conflict, or rows no longer as loaded) is
// Sending when another PC's send now holds one of `keys`, since its mark was
// that change.
Outcome attempt(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys, const std::function<Outcome()>& body);

}
