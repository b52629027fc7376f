// The amendment's saves: one sheet and two, new and changed, each one write
// of the chain's door, which locks, judges these rules against the stored
// chain, gives the keys and the counter and writes the rows.
#include "amend/Amendment.h"

#include "taxinvoice/InvoiceChain.h"

namespace Amendment {
namespace {

using TaxSaleStore::Field;
using TaxSaleStore::Outcome;
using TaxSaleStore::Refusal;


Refusal refusal(const QString& message, Field field = Field::Amendment)
{
    return Refusal{field, message, 0};
}

// Only an invoice the service accepted is amended: it has its approval
// number and its result came back a success; a result still on its way may
// yet be a failure.
std::optional<Refusal> notIssued(const TaxInvoice& pre)
{
    const QString result = pre.result.trimmed().toUpper();
    if (pre.issueId.trimmed().size() == 24 && result == QLatin1String("SUC001"))
        return std::nullopt;
    const QString w = TaxSaleStore::documentName(pre.kind);
    return refusal(QStringLiteral("전송결과가 성공인 자료만 수정") + w + QStringLiteral("를 작성할 수 있습니다."));
}

using InvoiceChain::Judged;

std::optional<Judged> judged(const std::optional<QString>& why, int row = 1)
{
    if (!why)
        return std::nullopt;
    return Judged{row, *why};
}

// The invoice an amendment amends must be issued, as stored.
std::optional<Judged> amendsIssued(const TaxInvoice* pre, const std::vector<TaxInvoice>&, const std::vector<TaxInvoice>&)
{
    if (const std::optional<Refusal> why = notIssued(*pre))
        return Judged{1, why->message};
    return std::nullopt;
}

std::optional<Judged> pairRules(const TaxInvoice* pre, const std::vector<TaxInvoice>& chain, const TaxInvoice& a,
                                const TaxInvoice& b, const QStringList& leaving)
{
    if (!pre)
        return Judged{1, TaxSaleStore::notFoundMessage()};
    if (const std::optional<PairRefusal> why = checkPair(*pre, a, b, Chain{chain}.amendments(leaving)))
        return Judged{why->sheet, why->message};
    return std::nullopt;
}

}

std::optional<QString> nextAmendCount(const QSqlDatabase& db, InvoiceKind kind, const QString& oriPk)
{
    return ChainRows::nextCount(db, kind, oriPk);
}

std::optional<Chain> chainOf(const QSqlDatabase& db, InvoiceKind kind, const QString& key)
{
    std::optional<std::vector<TaxInvoice>> rows = InvoiceChain::load(db, kind, key);
    if (!rows)
        return std::nullopt;
    Chain chain;
    chain.rows = std::move(*rows);
    return chain;
}

std::vector<InvoiceLine> remainingOf(const QSqlDatabase& db, InvoiceKind kind, const QString& key)
{
    const std::optional<InvoiceChain::Value> chain = InvoiceChain::of(db, kind, key);
    if (!chain)
        return {};
    return chain->remaining(key);
}

TaxSaleStore::SaveResult save(const QSqlDatabase& db, TaxInvoice& sheet, const TaxSaleStore::Clock& clock)
{
    TaxSaleStore::SaveResult result;
    followDate(sheet);
    TaxInvoice work = sheet;
    // The sheet's own checks first, as every invoice save makes them; then the chain's.
    if ((result.refusal = TaxSaleStore::validate(work))) {
        sheet.lines = work.lines;
        result.outcome = Outcome::Refused;
        return result;
    }
    // One sheet: empty text, not null.
    work.amendOrd = QStringLiteral("");
    work.local.clear();
    InvoiceChain::Write w{InvoiceChain::Write::Add, {work}};
    w.clock = clock;
    w.amends = true;
    w.first = amendsIssued;
    w.last = [](const TaxInvoice* pre, const std::vector<TaxInvoice>&, const std::vector<TaxInvoice>& rows) {
        return judged(check(*pre, rows.front()));
    };
    const InvoiceChain::Outcome done = InvoiceChain::write(db, w);
    sheet.pk = w.rows.front().pk;
    result.outcome = TaxSaleStore::outcomeOf(done, result.refusal);
    if (result.outcome == Outcome::Saved)
        sheet = std::move(w.rows.front());
    return result;
}

// The sheets' own checks, sheet A first: true, with the refusal and its sheet
// in `out` and the checked lines given back to the sheet, when one is refused.
template <class Out>
bool sheetRefused(Out& out, TaxInvoice& a, TaxInvoice& b, TaxInvoice& workA, TaxInvoice& workB)
{
    for (int sheet : {1, 2}) {
        TaxInvoice& work = sheet == 1 ? workA : workB;
        if ((out.result.refusal = TaxSaleStore::validate(work))) {
            (sheet == 1 ? a : b).lines = work.lines;
            out.result.outcome = Outcome::Refused;
            out.sheet = sheet;
            return true;
        }
    }
    return false;
}

// The sheet a refusal of the door names: the row it gives for its words.
int sheetOf(const InvoiceChain::Outcome& done)
{
    return done.kind == InvoiceChain::Outcome::Refused || done.kind == InvoiceChain::Outcome::Sending ? done.row : 0;
}

PairResult savePair(const QSqlDatabase& db, TaxInvoice& a, TaxInvoice& b, const TaxSaleStore::Clock& clock)
{
    PairResult out;
    TaxInvoice workA = a, workB = b;
    if (sheetRefused(out, a, b, workA, workB))
        return out;
    if (b.prePk != a.prePk) {
        out.result.outcome = Outcome::NotFound;
        return out;
    }
    workA.amendOrd = QStringLiteral("1");
    workB.amendOrd = QStringLiteral("2");
    InvoiceChain::Write w{InvoiceChain::Write::Add, {workA, workB}};
    w.clock = clock;
    w.amends = true;
    w.first = amendsIssued;
    w.last = [](const TaxInvoice* pre, const std::vector<TaxInvoice>& chain, const std::vector<TaxInvoice>& rows) {
        return pairRules(pre, chain, rows[0], rows[1], {});
    };
    const InvoiceChain::Outcome done = InvoiceChain::write(db, w);
    a.pk = w.rows.front().pk;
    out.sheet = sheetOf(done);
    out.result.outcome = TaxSaleStore::outcomeOf(done, out.result.refusal);
    if (out.result.outcome != Outcome::Saved)
        return out;
    a = std::move(w.rows[0]);
    b = std::move(w.rows[1]);
    return out;
}

TaxSaleStore::SaveResult update(const QSqlDatabase& db, TaxInvoice& sheet)
{
    followDate(sheet);
    if (!TaxSaleStore::keyTaken(db, sheet.kind, sheet.prePk))
        return {Outcome::NotFound, std::nullopt};
    const auto pair = [](const TaxInvoice* pre, const std::vector<TaxInvoice>& chain, const std::vector<TaxInvoice>& rows) {
        return pairRules(pre, chain, rows[0], rows[1], {rows[0].pk, rows[1].pk});
    };
    return TaxSaleStore::update(
        db, sheet,
        [](const TaxInvoice* pre, const std::vector<TaxInvoice>& chain, const std::vector<TaxInvoice>& rows) -> std::optional<Judged> {
            if (!pre)
                return Judged{1, TaxSaleStore::notFoundMessage()};
            // A sheet of a pair is judged by the pair's rules alone.
            if (ChainRows::otherSheet(chain, rows.front()))
                return std::nullopt;
            return judged(check(*pre, rows.front()));
        },
        pair);
}

PairUpdate updatePair(const QSqlDatabase& db, TaxInvoice& a, TaxInvoice& b)
{
    PairUpdate out;
    TaxInvoice workA = a, workB = b;
    // The sheets' own checks first, in the screens' order: sheet A, then sheet B.
    if (sheetRefused(out, a, b, workA, workB))
        return out;
    if (b.prePk != a.prePk || !TaxSaleStore::keyTaken(db, a.kind, a.prePk)) {
        out.result.outcome = Outcome::NotFound;
        return out;
    }
    // One step of the chain: both sheets, or, when one of them was sent, the other alone.
    InvoiceChain::Write w{InvoiceChain::Write::Change, {workA, workB}};
    w.last = [](const TaxInvoice* pre, const std::vector<TaxInvoice>& chain, const std::vector<TaxInvoice>& rows) {
        return pairRules(pre, chain, rows[0], rows[1], {rows[0].pk, rows[1].pk});
    };
    const InvoiceChain::Outcome done = InvoiceChain::write(db, w);
    out.sheet = sheetOf(done);
    out.result.outcome = TaxSaleStore::outcomeOf(done, out.result.refusal);
    if (out.result.outcome != Outcome::Saved) {
        if (out.result.outcome != Outcome::Refused)
            out.result.refusal.reset();
        return out;
    }
    a = std::move(w.rows[0]);
    b = std::move(w.rows[1]);
    return out;
}

}
