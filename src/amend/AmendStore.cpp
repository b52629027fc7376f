// The amendment's saves: one sheet and two, new and changed, each in one
// transaction over the invoice store's plain row writers, decided from the
// chain's stored rows with the chain's root row locked.
#include "amend/Amendment.h"

#include "books/StaleCopy.h"
#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "data/Query.h"
#include "taxinvoice/InvoiceChain.h"
#include "taxinvoice/TaxInvoiceList.h"

namespace Amendment {
namespace {

using TaxSaleStore::Field;
using TaxSaleStore::Outcome;
using TaxSaleStore::Refusal;
namespace Rows = TaxSaleStore::Rows;


QString table(InvoiceKind kind)
{
    return TaxInvoiceList::headerTable(kind, TradeSide::Sale);
}

// A counter another PC took meanwhile clashes on the chain's unique index.
const QStringList kChosenKeys = {QStringLiteral("TS_PK"), QStringLiteral("TS_AMENDCNT")};

Refusal refusal(const QString& message, Field field = Field::Amendment)
{
    return Refusal{field, message, 0};
}

Refusal chainFull(InvoiceKind kind)
{
    return refusal(kind == InvoiceKind::Taxed ? QStringLiteral("당초 세금계산서 한 건의 수정세금계산서는 99회까지 작성할 수 있습니다.")
                                              : QStringLiteral("당초 계산서 한 건의 수정계산서는 99회까지 작성할 수 있습니다."),
                   Field::Chain);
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

// What a save decides from inside its transaction.
struct Held {
    TaxInvoice pre;   // the amended invoice as stored
    Chain chain;
};

// Locks the chain of the invoice `preKey` amends by its root row: a second PC
// amending the same chain waits here, and then runs again (update conflict)
// seeing this one's rows. None when the amended invoice or the root is gone.
std::optional<Held> holdChain(Transaction& tx, InvoiceKind kind, const QString& preKey)
{
    const QSqlDatabase db = tx.db();
    std::optional<TaxInvoice> pre = TaxSaleStore::load(db, kind, preKey);
    if (!pre)
        return std::nullopt;
    // ts_oriPk is never rewritten: read before the lock, it still names the root.
    const QString root = pre->oriPk.isEmpty() ? pre->pk : pre->oriPk;
    if (StaleCopy::hold(tx, table(kind), QStringLiteral("ts_pk"), root, {}, {}) == StaleCopy::State::Gone)
        return std::nullopt;
    std::optional<Chain> chain = chainOf(db, kind, root);
    if (!chain)
        return std::nullopt;
    return Held{std::move(*pre), std::move(*chain)};
}

// The chain columns a new amendment takes from the stored invoice it amends.
void linkTo(TaxInvoice& sheet, const TaxInvoice& pre)
{
    sheet.oriPk = pre.oriPk.isEmpty() ? pre.pk : pre.oriPk;
    sheet.prePk = pre.pk;
    sheet.oriIssueId = pre.issueId;
}

}

std::optional<QString> nextAmendCount(const QSqlDatabase& db, InvoiceKind kind, const QString& oriPk)
{
    Query q(db);
    q.add(QStringLiteral("select max(cast(nullif(trim(ts_amendCnt), '') as integer)) as n from %1 where ts_oriPk = :ts_oriPk")
              .arg(table(kind)));
    q.param(QStringLiteral("ts_oriPk"), oriPk);
    q.open();
    const int next = q.value(QStringLiteral("n")).toInt() + 1;
    if (next > 99)
        return std::nullopt;
    return QStringLiteral("%1").arg(next, 2, 10, QLatin1Char('0'));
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

// The key first: a PC that waits at the chain's lock has its key already. A key
// that clashed is not tried again: the other PC's row may not be visible yet.
std::optional<Held> keyThenChain(Transaction& tx, TaxInvoice& work, QString& shownKey, const TaxSaleStore::Clock& now,
                                 bool& retry)
{
    if (std::exchange(retry, true))
        work.pk.clear();
    work.pk = Rows::freeKey(tx.db(), work, now);
    shownKey = work.pk;
    return holdChain(tx, work.kind, work.prePk);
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
    const TaxSaleStore::Clock now = clock ? clock : TaxSaleStore::Clock(&Keys::timeKey);
    bool retry = false;
    result.outcome = KeyRetry::runAdding(kChosenKeys, [&] {
        Transaction tx(db);
        const std::optional<Held> h = keyThenChain(tx, work, sheet.pk, now, retry);
        if (!h)
            return Outcome::NotFound;
        if ((result.refusal = notIssued(h->pre)))
            return Outcome::Refused;
        linkTo(work, h->pre);
        // One sheet: empty text, not null.
        work.amendOrd = QStringLiteral("");
        work.local.clear();
        const InvoiceChain::Rows rows = [&](Transaction& tx) -> InvoiceChain::Outcome {
            if (auto why = check(h->pre, work)) {
                result.refusal = refusal(*why);
                return {InvoiceChain::Outcome::Refused};
            }
            const std::optional<QString> count = nextAmendCount(db, work.kind, work.oriPk);
            if (!count) {
                result.refusal = chainFull(work.kind);
                return {InvoiceChain::Outcome::Refused};
            }
            work.amendCnt = *count;
            Rows::insert(tx, work, Rows::chainColumns(work));
            work.storedVersion = TaxSaleStore::version(db, work.kind, work.pk);
            return {};
        };
        return TaxSaleStore::outcomeOf(InvoiceChain::write(tx, work.kind, {InvoiceChain::Write::Add, {work}, {}, {}}, rows),
                                       result.refusal);
    });
    if (result.outcome == Outcome::Saved)
        sheet = std::move(work);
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
    const TaxSaleStore::Clock now = clock ? clock : TaxSaleStore::Clock(&Keys::timeKey);
    bool retry = false;
    out.result.outcome = KeyRetry::runAdding(kChosenKeys, [&] {
        Transaction tx(db);
        const std::optional<Held> h = keyThenChain(tx, workA, a.pk, now, retry);
        if (!h)
            return Outcome::NotFound;
        out.sheet = 1;
        if ((out.result.refusal = notIssued(h->pre)))
            return Outcome::Refused;
        linkTo(workA, h->pre);
        linkTo(workB, h->pre);
        workA.amendOrd = QStringLiteral("1");
        workB.amendOrd = QStringLiteral("2");
        // Sheet B's key is chosen below; the chain needs one to tell the sheets apart.
        if (workB.pk.isEmpty() || workB.pk == workA.pk)
            workB.pk = workA.pk + QStringLiteral("B");
        const InvoiceChain::Rows rows = [&](Transaction& tx) -> InvoiceChain::Outcome {
            if (const std::optional<PairRefusal> why = checkPair(h->pre, workA, workB, h->chain.amendments())) {
                out.sheet = why->sheet;
                out.result.refusal = refusal(why->message);
                return {InvoiceChain::Outcome::Refused};
            }
            const std::optional<QString> count = nextAmendCount(db, workA.kind, workA.oriPk);
            if (!count) {
                out.result.refusal = chainFull(workA.kind);
                return {InvoiceChain::Outcome::Refused};
            }
            out.sheet = 0;
            workA.amendCnt = workB.amendCnt = *count;
            // Sheet B follows sheet A's key where it can.
            const qlonglong next = workA.pk.toLongLong() + 1;
            workB.pk = next > 1 ? QString::number(next) : QString();
            while (workB.pk.isEmpty() || workB.pk == workA.pk || TaxSaleStore::keyTaken(db, workB.kind, workB.pk))
                workB.pk = now();
            Rows::insert(tx, workA, Rows::chainColumns(workA));
            Rows::insert(tx, workB, Rows::chainColumns(workB));
            workA.storedVersion = TaxSaleStore::version(db, workA.kind, workA.pk);
            workB.storedVersion = TaxSaleStore::version(db, workB.kind, workB.pk);
            return {};
        };
        const InvoiceChain::Outcome done = InvoiceChain::write(tx, workA.kind, {InvoiceChain::Write::Add, {workA, workB}, {}, {}}, rows);
        if (!done.message.isEmpty())
            out.sheet = done.row;
        return TaxSaleStore::outcomeOf(done, out.result.refusal);
    });
    if (out.result.outcome != Outcome::Saved)
        return out;
    a = std::move(workA);
    b = std::move(workB);
    return out;
}

TaxSaleStore::SaveResult update(const QSqlDatabase& db, TaxInvoice& sheet)
{
    followDate(sheet);
    if (!TaxSaleStore::keyTaken(db, sheet.kind, sheet.prePk))
        return {Outcome::NotFound, std::nullopt};
    return TaxSaleStore::update(db, sheet, [&](Transaction& tx, const TaxInvoice& work) -> std::optional<Refusal> {
        const std::optional<Held> h = holdChain(tx, work.kind, work.prePk);
        if (!h)
            return refusal(TaxSaleStore::notFoundMessage());
        // The chain's rules were the invoice store's gate's; what is left is the sheet's against the invoice it amends.
        if (auto why = check(h->pre, work))
            return refusal(*why);
        return std::nullopt;
    });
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
    const InvoiceChain::Outcome done = InvoiceChain::attempt(db, a.kind, {a.pk, b.pk}, [&]() -> InvoiceChain::Outcome {
        Transaction tx(db);
        TaxInvoice* works[2] = {&workA, &workB};
        // Both held first: what is decided from the stored rows stays so until the commit.
        bool sent[2] = {false, false};
        for (int i = 0; i < 2; ++i) {
            TaxInvoice& w = *works[i];
            if (StaleCopy::hold(tx, table(w.kind), QStringLiteral("ts_pk"), w.pk, {}, {}) == StaleCopy::State::Gone)
                return {InvoiceChain::Outcome::Gone};
            sent[i] = !Rows::stillUnissued(db, w);
            if (!sent[i] && !w.storedVersion.isEmpty() && TaxSaleStore::version(db, w.kind, w.pk) != w.storedVersion)
                return {InvoiceChain::Outcome::Changed};
        }
        if (sent[0] && sent[1])
            return {InvoiceChain::Outcome::Issued};
        // One sheet sent: the door takes the pair only when the sent one is
        // handed back as stored, and only the other is written.
        const std::optional<Held> h = holdChain(tx, workA.kind, workA.prePk);
        if (!h)
            return {InvoiceChain::Outcome::Gone};
        // One step of the chain: both sheets, or neither when one of them was sent.
        const InvoiceChain::Rows rows = [&](Transaction& tx) -> InvoiceChain::Outcome {
            if (const std::optional<PairRefusal> why = checkPair(h->pre, workA, workB, h->chain.amendments({workA.pk, workB.pk}))) {
                out.sheet = why->sheet;
                out.result.refusal = refusal(why->message);
                return {InvoiceChain::Outcome::Refused};
            }
            for (int i = 0; i < 2; ++i)
                if (!sent[i] && !Rows::rewrite(tx, *works[i], true))
                    return {InvoiceChain::Outcome::Issued};
            return {};
        };
        const InvoiceChain::Outcome written = InvoiceChain::write(tx, workA.kind, {InvoiceChain::Write::Change, {workA, workB}, {}, {}}, rows);
        if (!written.message.isEmpty())
            out.sheet = written.row;
        return written;
    });
    out.result.outcome = TaxSaleStore::outcomeOf(done, out.result.refusal);
    if (out.result.outcome != Outcome::Saved) {
        if (out.result.outcome != Outcome::Refused)
            out.result.refusal.reset();
        return out;
    }
    a = std::move(workA);
    b = std::move(workB);
    return out;
}

}
