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
// Every write of an invoice's rows (a new invoice or amendment, a change, a
// deletion) goes through write(), and the mark of a send through mark():
// the door locks, builds the chain's value from the stored rows, applies the
// final rows to it, refuses what the rules forbid, and only then writes them
// itself; every store's outcome is its one outcome. docs/rules.md states the rules.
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

// Whether a sheet as a writer (or a screen) holds it is what is stored:
// nothing of what its store writes differs (the type code is the store's).
bool sheetAsStored(const TaxInvoice& stored, const TaxInvoice& sheet);

// Reads the clock as "yyyymmddhhnnsszzz", for the keys the door chooses.
using Clock = std::function<QString()>;

// A refusal of the writer's own rules: the row of the write refused (from 1;
// 0 for none), why, and whether it is the chain's counter that is full.
struct Judged {
    int row = 1;
    QString message;
    bool full = false;
};
// The writer's own rules of an amendment, judged by the door under its lock:
// `amended` the row it amends as stored (none when it is no longer stored),
// `chain` the chain's rows as stored, `rows` the write's rows as they are to
// be stored (keys and counter given).
using Judge = std::function<std::optional<Judged>(const TaxInvoice* amended, const std::vector<TaxInvoice>& chain,
                                                  const std::vector<TaxInvoice>& rows)>;

// A write of invoice rows: one row, or both sheets of a pair (sheet A
// first), each the value as it is to be stored; Delete needs only the rows'
// keys, kinds and sides (a sheet of a pair takes its other sheet with it).
struct Write {
    enum Op { Add, Change, Delete };
    Write(Op op, std::vector<TaxInvoice> rows) : op(op), rows(std::move(rows)) {}
    Op op;
    std::vector<TaxInvoice> rows;
    Clock clock;                    // Add: new keys are read from it (Keys::timeKey when none)
    // Add: the rows amend `rows[0].prePk`; the door links them to it as
    // stored (first invoice, approval number) and gives them the chain's next counter.
    bool amends = false;
    Judge first;                    // before the chain's rules
    Judge last;                     // after the chain's rules
    // Change: the pair's rules, given both sheets (sheet A first). With them, a
    // sheet of a pair whose other sheet went to the service may be changed
    // alone, judged against that one as stored; without them it is refused.
    Judge pair;
    // Add: rows of other tables written in the same transaction after the invoice's.
    std::function<void(Transaction& tx, const std::vector<TaxInvoice>& rows)> also;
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
    QString message;                // Refused, Sending: what the user is told
    int row;                        // Refused: the row of `rows` refused (from 1)
    bool full = false;              // Refused: the chain's counter is full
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

// The one door for invoice rows: every insert, change and deletion of one
// goes through here, in a transaction of its own, and only the door writes
// them. A sales invoice's write locks the rows it changes or deletes (or the
// row an added amendment amends), then its chain's first row once (a second
// PC writing the same chain waits there and then decides from this one's
// rows), builds the chain's value from the stored rows and refuses the write
// as Gone when a row, the row amended or the chain's first invoice is no
// longer stored; as Sending when a row it touches (or the row amended, or
// the other sheet of a pair) is being sent by a mark still holding; as
// Issued when a row it changes or deletes went to the service (a pair with
// one sheet sent is changed whole, the sent sheet given as stored, and only
// the other is written); as Changed when a row is no longer the version its
// writer loaded (TaxInvoice::storedVersion, when set) or another PC wrote it
// meanwhile; and as Refused when: a changed or deleted row is not the
// chain's newest link; half a pair is deleted, or changed while neither
// sheet was sent; a row takes anything from a part that ended; a line's
// goods or amount crosses zero against its first sign or passes what was
// supplied; a part's total crosses zero against its sign; a cancellation is
// other than exactly what remains of its part, or leaves a second sheet's
// part of it holding an amount; or the writer's own rules (`first`, `last`)
// refuse it. A write that does nothing the stored rows did not already do is
// not refused for their faults. New rows get their keys here (a row's own
// first, then the clock's, read again while taken; sheet B sheet A's key + 1
// where free), an amendment its counter, all chosen again when another PC
// took them meanwhile. Written, `w.rows` holds the rows as stored (keys,
// counter, TaxInvoice::storedVersion); else only rows[0].pk keeps the key
// chosen, so that saving again tries it first.
Outcome write(const QSqlDatabase& db, Write& w);

// The send's mark on the sales invoice `key` (an Issue), in the send's own
// transaction `tx`: refused as write() refuses, except that a row the service
// holds a document for is taken as it is. Does not commit.
Outcome mark(Transaction& tx, InvoiceKind kind, const QString& key, const QString& mark);

}
