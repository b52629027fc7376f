// Random sequences of what users do to an issued invoice's chain, on a tax
// invoice or a tax-free one: issue a row, amend it by any reason through any
// approval number of the chain, change or delete any link, rename, add and
// delete lines, decimal quantities, one product at two prices, zero-rate
// parts, amounts near the money type's limit, and a sheet opened, left open
// while something else is saved, then saved. The draws lean to where rules
// meet: supply changes that raise a line and returns of more goods than were
// sold, partial letters of credit, renamed lines, amounts and quantities as
// fractions and multiples of what the line holds.
//
// After every step the stored rows (read by plain SQL) must be what the
// accepted writes made of them and keep the rules as a plain model here sees
// them (ChainModel.h), not the program's own value.
//
// Pairs are drawn as one step (their change screen, with a sheet sent or not,
// and the store's deletion given one sheet), and so are returns unit by unit
// after a supply change.
//
// An issue is a send that another PC's write can meet at any of its points:
// the send reads the row and passes the gate, gets its document id, has the
// signed document accepted, and stores the approval number, or the service
// refuses it before registering. While a row is being sent (the model's
// "sending"), no change or deletion of it or of the other sheet of its pair
// is stored, and what is stored at the end is what the send read.
//
// CI runs a few hundred sequences from a fixed seed: with any one rule of the
// chain's gate switched off, that run finds a sequence the model refuses (the
// goods-beyond-supplied rule alone excepted, as no write gets past the
// opposite-sign rule to reach it). QVL_RANDOM_SEQUENCES=N runs N, and
// QVL_RANDOM_STATS=1 prints what the writes came to (RC_PARAMS, when set,
// decides everything instead).
#include "ChainModel.h"
#include "SignedInFixture.h"

#include "amend/Amendment.h"
#include "books/ColumnCheck.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "taxinvoice/InvoiceChain.h"
#include "taxinvoice/IssueState.h"
#include "taxinvoice/TaxDocData.h"
#include "taxinvoice/TaxInvoiceList.h"
#include "taxinvoice/TaxSaleStore.h"

#include <rapidcheck/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <variant>

using namespace ChainModel;

namespace {

// What a step does.
enum Act { Issue, Amend, Change, Delete, StoreChange, Open, SaveOpened, PairChange, PairHalfDelete, ReturnsAfterChange };
// The reasons as drawn: 05 of a part and 05 whole apart.
enum Reason { R01, R02, R03, R04, R05Part, R05Whole, R06 };
// What is done to a sheet's lines.
enum Edit { None, Raise, Lower, Rename, AddLine, DropLine, QtyAlone, QtyByPrice, QtyScaled, AmountScaled, BothScaled, SignTurned, RateTurned, Retyped };
const char* const kEditNames[] = {"as opened", "raised", "lowered", "renamed", "line added", "line dropped", "quantity alone",
                                  "quantity by price", "quantity scaled", "amount scaled", "both scaled", "sign turned", "rate turned", "retyped"};

// One step, as numbers the generator draws and shrinks; what they pick is
// taken modulo what the chain has when the step runs.
struct Op {
    int act = Issue;
    int row = 0;       // which row: under 6 the newest that the step applies to
    int reason = R02;
    int line = 0;      // which line
    int edit = None;
    int amount = 0;    // an amount: absolute, or a fraction of the line's
    int qty = 0;       // a quantity: absolute, or a fraction of the line's
};

void showValue(const Op& op, std::ostream& os)
{
    os << "{act" << op.act << " r" << op.row << " why" << op.reason << " l" << op.line << " e" << op.edit << " a" << op.amount
       << " q" << op.qty << "}";
}

}

namespace rc {
template <>
struct Arbitrary<Op> {
    static Gen<Op> arbitrary()
    {
        using rc::gen::weightedElement;
        return gen::build<Op>(
            gen::set(&Op::act, weightedElement<int>({{14, Issue}, {38, Amend}, {9, Change}, {7, Delete}, {6, StoreChange},
                                                      {8, Open}, {8, SaveOpened}, {8, PairChange}, {3, PairHalfDelete},
                                                      {4, ReturnsAfterChange}})),
            gen::set(&Op::row, any(10)),
            gen::set(&Op::reason, weightedElement<int>({{25, R02}, {28, R03}, {7, R04}, {8, R01}, {17, R05Part}, {4, R05Whole}, {4, R06}})),
            gen::set(&Op::line, any(4)), gen::set(&Op::edit, any(100)), gen::set(&Op::amount, any(16)), gen::set(&Op::qty, any(16)));
    }
    // Any of [0, n), whatever the run's size: inRange alone draws from the
    // low part of its range only, at the small sizes (up to max_size) a short run uses.
    static Gen<int> any(int n) { return gen::resize(100, gen::inRange(0, n)); }
};
template <>
struct Arbitrary<std::vector<Op>> {
    static Gen<std::vector<Op>> arbitrary() { return gen::container<std::vector<Op>>(gen::arbitrary<Op>()); }
};
}

namespace {

// The edits a user makes on each kind of sheet, by weight out of 100.
struct Weighted {
    Edit edit;
    int weight;
};
const std::vector<Weighted> kSupplyChange = {{Raise, 31}, {Lower, 16}, {Rename, 14}, {AddLine, 10}, {DropLine, 8},
                                             {QtyAlone, 5}, {AmountScaled, 8}, {SignTurned, 3}, {RateTurned, 4}};
const std::vector<Weighted> kTakeBack = {{None, 6}, {QtyScaled, 21}, {QtyByPrice, 16}, {AmountScaled, 14}, {BothScaled, 10},
                                         {DropLine, 6}, {AddLine, 5}, {Rename, 5}, {SignTurned, 3}, {Raise, 4}, {QtyAlone, 3},
                                         {RateTurned, 4}, {Retyped, 3}};
const std::vector<Weighted> kCancel = {{None, 72}, {QtyScaled, 6}, {AmountScaled, 8}, {DropLine, 6}, {AddLine, 4}, {Retyped, 4}};
const std::vector<Weighted> kCorrect = {{None, 8}, {Raise, 14}, {Lower, 14}, {Rename, 14}, {AddLine, 14}, {DropLine, 10},
                                        {QtyByPrice, 10}, {SignTurned, 8}, {AmountScaled, 8}};

Edit editFor(const QString& code, const QString& ord, int drawn)
{
    const std::vector<Weighted>& table = code == "02"                     ? kSupplyChange
                                         : code == "04" || code == "06"   ? kCancel
                                         : code.isEmpty() || (code == "01" && ord == "2") ? kCorrect
                                                                           : kTakeBack;
    int at = drawn % 100;
    for (const Weighted& w : table) {
        if (at < w.weight)
            return w.edit;
        at -= w.weight;
    }
    return None;
}

// Amounts: near the boxes' and the money type's limits, and small odd ones.
const qint64 kAmounts[] = {100, 333, 500, 1000, 1500, 5000, 50000, 99999999999LL, 900000000000000LL};
// Fractions of what a line holds, for amounts and quantities.
const std::pair<int, int> kFractions[] = {{1, 2}, {1, 1}, {4, 3}, {2, 1}, {3, 2}, {1, 3}, {-1, 1}};
const char* kQuantities[] = {"-1", "-0.5", "-1.5", "1", "-2", "-0.0001", "-3", "-4", "0"};

Money scaled(Money m, int index)
{
    const auto [num, den] = kFractions[size_t(index) % std::size(kFractions)];
    return m.mulDiv(num, den).truncToWon();
}

// A sheet the user opened and has not saved yet: one sheet or a pair.
struct Opened {
    TaxInvoice a, b;
    bool pair = false;
    Edit edit = None;
};

std::string shown(const std::vector<MRow>& rows);

class AmendRandomTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
             " values ('C1', 'C', '1', '가나상사', '211-22-33333', '박가나', 'T')");
        first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).toString("yyyy-MM-dd");
    }
    QSqlDatabase db() { return dm->main(); }
    bool taxed() const { return kind == InvoiceKind::Taxed; }

    void issueRow(const QString& pk)
    {
        ++issued;
        const QString id = QStringLiteral("2024120141%1").arg(issued, 14, 10, QLatin1Char('0'));
        exec(QStringLiteral("update %1 set ts_issueId = :id, ts_result = 'SUC001', ts_sendDate = :d where ts_pk = :k")
                 .arg(taxed() ? "taxSale1" : "taxFreeSale1"),
             {{"id", id}, {"d", first}, {"k", pk}});
    }
    // The first invoice: a decimal quantity, one product at two prices, a line near the boxes' limit.
    QString root(int shape)
    {
        ++roots;
        TaxInvoice inv;
        inv.kind = kind;
        inv.pk = QStringLiteral("2099%1").arg(roots, 13, 10, QLatin1Char('0'));
        inv.date = first;
        inv.custPk = "C1";
        inv.custName = "가나상사";
        inv.hqPk = company.pk;
        inv.hqEin = company.ein;
        const auto add = [&](const QString& pd, const QString& name, const char* qty, const QString& price, qint64 supply) {
            InvoiceLine l;
            l.date = first.mid(5);
            l.pdPk = pd;
            l.name = name;
            l.qty = Money::parse(QString::fromLatin1(qty));
            l.price = price;
            l.supply = Money::fromWon(supply);
            if (taxed())
                l.tax = Money::fromWon(supply / 10);
            inv.lines.push_back(l);
        };
        add("P1", "연필", "3", "333", 1000);
        add("P2", "용지", "1.5", "1,000", 1500);
        if (shape % 2)
            add("P1", "연필", "2", "500", 1000);
        if (shape % 3 == 2)
            add("P3", "쌀", "2", "9,000,000,000", 18000000000LL);
        const InvoiceRules::Totals t = InvoiceRules::CalcSum(inv.lines, kind);
        inv.supply = t.supply;
        inv.tax = t.tax;
        inv.total = t.total;
        if (TaxSaleStore::save(db(), inv).outcome != TaxSaleStore::Outcome::Saved)
            return {};
        issueRow(inv.pk);
        return inv.pk;
    }
    std::vector<MRow> chain() { return ChainModel::stored(db(), kind, rootPk); }

    void setAmount(TaxInvoice& s, InvoiceLine& l, Money supply)
    {
        l.supply = supply;
        if (taxed())
            l.tax = InvoiceRules::computedTax(supply, s.rate);
    }
    // An amount drawn for a line: absolute, or a fraction of what the line holds.
    Money drawnAmount(const InvoiceLine& l, int index)
    {
        const Money held = l.supply.value_or(Money());
        if (index < int(std::size(kAmounts)) || held.isZero())
            return Money::fromWon(kAmounts[size_t(index) % std::size(kAmounts)]);
        return scaled(held < Money() ? -held : held, index);
    }

    // Edits a sheet's lines as a user might on an open screen (`forced`: that
    // edit, not the one drawn for the sheet's reason); what was done.
    Edit edit(TaxInvoice& s, const Op& op, std::optional<Edit> forced = std::nullopt)
    {
        if (s.lines.empty())
            return None;
        const size_t at = size_t(op.line) % s.lines.size();
        InvoiceLine& l = s.lines[at];
        const Edit e = forced ? *forced : editFor(s.amendCode, s.amendOrd.trimmed(), op.edit);
        try {
            switch (e) {
            case None:
                break;
            case Raise:   // one line up, the others gone (a supply change's usual shape)
            case Lower: {
                const Money a = drawnAmount(l, op.amount);
                const Money m = a < Money() ? -a : a;
                setAmount(s, l, e == Raise ? m : -m);
                if (s.amendCode == "02")
                    s.lines = {l};
                break;
            }
            case Rename:   // renamed, with a new amount
                l.name = op.qty % 2 ? QStringLiteral("할인") : l.name + QStringLiteral("A");
                l.pdPk.clear();
                setAmount(s, l, op.amount % 2 ? -drawnAmount(l, op.amount) : drawnAmount(l, op.amount));
                break;
            case AddLine: {   // a line of its own, or now and then a copy of a line without its reference
                if (s.lines.size() >= 4)
                    break;
                InvoiceLine added = l;
                added.refPk.clear();
                added.refOrd.clear();
                if (op.qty % 3) {
                    added.name = QStringLiteral("추가");
                    added.pdPk.clear();
                }
                setAmount(s, added, op.amount % 2 ? -drawnAmount(l, op.amount) : drawnAmount(l, op.amount));
                s.lines.push_back(added);
                break;
            }
            case DropLine:
                if (s.lines.size() > 1)
                    s.lines.erase(s.lines.begin() + std::ptrdiff_t(at));
                break;
            case QtyAlone:
                l.qty = Money::parse(QString::fromLatin1(kQuantities[size_t(op.qty) % std::size(kQuantities)]));
                break;
            case QtyByPrice: {
                const Money q = Money::parse(QString::fromLatin1(kQuantities[size_t(op.qty) % std::size(kQuantities)]));
                l.qty = q;
                setAmount(s, l, InvoiceRules::lineSupply(q, Money::fromAmountText(l.price)));
                break;
            }
            case QtyScaled:   // more (or less) goods than the line holds, its amount as it was
            case BothScaled:
                if (l.qty)
                    l.qty = l.qty->mulDiv(kFractions[size_t(op.qty) % std::size(kFractions)].first,
                                          kFractions[size_t(op.qty) % std::size(kFractions)].second);
                if (e == BothScaled)
                    setAmount(s, l, scaled(l.supply.value_or(Money()), op.qty));
                break;
            case AmountScaled:
                setAmount(s, l, scaled(l.supply.value_or(Money()), op.amount));
                break;
            case SignTurned:
                if (l.supply)
                    l.supply = -*l.supply;
                if (l.tax)
                    l.tax = -*l.tax;
                if (l.qty)
                    l.qty = -*l.qty;
                break;
            case Retyped:   // the line deleted and typed again: the same product and amounts, no reference
                l.refPk.clear();
                l.refOrd.clear();
                break;
            case RateTurned:   // the other rate, each line's tax by it
                if (!taxed())
                    break;
                s.rate = s.rate == TaxRate::Zero ? TaxRate::Normal : TaxRate::Zero;
                for (InvoiceLine& x : s.lines)
                    setAmount(s, x, x.supply.value_or(Money()));
                break;
            }
            const InvoiceRules::Totals t = InvoiceRules::CalcSum(s.lines, s.kind);
            s.supply = t.supply;
            s.tax = t.tax;
            s.total = t.total;
        } catch (...) {
            // Beyond what the money type holds: the store refuses it as typed.
        }
        return e;
    }

    // The row the step applies to among `rows` that pass `fits`: under 6 the newest.
    template <class Fits>
    const MRow* pick(const std::vector<MRow>& rows, int drawn, Fits fits)
    {
        std::vector<const MRow*> fit;
        for (const MRow& r : rows)
            if (fits(r))
                fit.push_back(&r);
        if (fit.empty())
            return nullptr;
        return drawn < 6 ? fit.back() : fit[size_t(drawn) % fit.size()];
    }

    // A sheet opened by `at`'s approval number for the drawn reason, edited.
    std::optional<Opened> open(const MRow& at, const Op& op)
    {
        const std::optional<TaxInvoice> pre = TaxSaleStore::load(db(), kind, at.pk);
        if (!pre)
            return std::nullopt;
        const std::vector<InvoiceLine> remaining = Amendment::remainingOf(db(), kind, at.pk);
        int reason = op.reason;
        if (!taxed() && (reason == R05Part || reason == R05Whole))
            reason = R03;   // no letter of credit without tax
        static const char* codes[] = {"01", "02", "03", "04", "05", "05", "06"};
        const QString code = QString::fromLatin1(codes[reason]);
        Opened o;
        if (Amendment::oneSheet(code)) {
            o.a = Amendment::startSheet(*pre, code, QDate::fromString(first, "yyyy-MM-dd"), &remaining).inv;
            o.edit = edit(o.a, op);
            return o;
        }
        const bool whole = reason == R05Whole;
        Amendment::Pair p = Amendment::startPair(*pre, code, whole, &remaining);
        o.pair = true;
        if (code == "01") {
            p.b.amendOrd = "2";
            o.edit = edit(p.b, op);
        }
        if (code == "05" && !whole) {
            p.a.amendOrd = "1";
            o.edit = edit(p.a, op);
            Amendment::mirrorPart(p.a, p.b);
        }
        o.a = p.a;
        o.b = p.b;
        return o;
    }

    // The rows a saved sheet should be stored as: what was sent, under the key given.
    static MRow sent(const TaxInvoice& s, const QString& pk, const QString& ord, const QString& prePk)
    {
        MRow r;
        r.pk = pk;
        r.code = s.amendCode;
        r.ord = ord;
        r.prePk = prePk;
        r.zero = s.rate == TaxRate::Zero;
        for (const InvoiceLine& l : s.lines) {
            MLine m;
            m.refPk = l.refPk;
            m.refOrd = l.refOrd;
            m.hasQty = l.qty.has_value();
            m.qty = l.qty ? l.qty->raw() : 0;
            m.supply = l.supply ? l.supply->raw() / Money::Scale : 0;
            m.tax = l.tax ? l.tax->raw() / Money::Scale : 0;
            r.lines.push_back(m);
        }
        return r;
    }

    // Saves an opened sheet; the model takes it as sent when it is stored.
    void save(Opened o, std::vector<MRow>& model)
    {
        const QString what = QStringLiteral("add %1 %2").arg(o.a.amendCode, QString::fromLatin1(kEditNames[o.edit]));
        if (!o.pair) {
            const TaxInvoice asSent = o.a;
            if (count(what, [&] { return Amendment::save(db(), o.a); }))
                model.push_back(sent(asSent, o.a.pk, "", asSent.prePk));
            return;
        }
        const TaxInvoice sentA = o.a, sentB = o.b;
        if (count(what, [&] { return Amendment::savePair(db(), o.a, o.b).result; })) {
            model.push_back(sent(sentA, o.a.pk, "1", sentA.prePk));
            model.push_back(sent(sentB, o.b.pk, "2", sentB.prePk));
        }
    }

    // Whether `pk` is the chain's newest link: the last row, or the other sheet of the last pair.
    static bool newest(const std::vector<MRow>& rows, const QString& pk)
    {
        if (rows.size() < 2)
            return true;
        const MRow& last = rows.back();
        if (last.pk == pk)
            return true;
        const MRow& before = rows[rows.size() - 2];
        return !last.ord.isEmpty() && before.cnt == last.cnt && before.pk == pk;
    }

    // One step; the rows the store should now hold are `model`.
    void step(std::vector<MRow>& model, const Op& op)
    {
        const std::vector<MRow> rows = chain();
        if (rows.empty())
            return;
        const auto unissued = [](const MRow& r) { return r.issueId.isEmpty(); };
        const auto issuedRow = [](const MRow& r) { return !r.issueId.isEmpty(); };
        switch (op.act) {
        case Issue:
            send(model, op);
            return;
        case Amend:
        case Open: {
            const MRow* at = pick(rows, op.row, issuedRow);
            if (!at)
                return;
            std::optional<Opened> o = open(*at, op);
            if (!o)
                return;
            if (op.act == Open)
                opened = std::move(o);
            else
                save(*o, model);
            return;
        }
        case SaveOpened:
            if (opened)
                save(*std::exchange(opened, std::nullopt), model);
            return;
        case PairChange:
            changePair(rows, model, op);
            return;
        case PairHalfDelete:
            deleteHalfPair(rows, model, op);
            return;
        case ReturnsAfterChange:
            returnAfterChange(rows, model, op);
            return;
        case Change:
        case StoreChange: {   // a change of a stored row, through its screen's store or the invoice store
            const MRow* at = pick(rows, op.row, unissued);
            if (!at)
                return;
            std::optional<TaxInvoice> s = TaxSaleStore::load(db(), kind, at->pk);
            if (!s)
                return;
            // The invoice store's own change, which no amendment screen checks, now and then at the other rate.
            const Edit e = edit(*s, op, op.act == StoreChange && op.qty % 3 == 0 ? std::optional<Edit>(RateTurned) : std::nullopt);
            const QString what = QStringLiteral("change %1 %2").arg(s->amendCode, QString::fromLatin1(kEditNames[e]));
            const TaxInvoice asSent = *s;
            bool saved = false;
            if (op.act == StoreChange || s->amendCode.isEmpty())
                saved = count(what, [&] { return TaxSaleStore::update(db(), *s); });
            else if (Amendment::oneSheet(s->amendCode))
                saved = count(what, [&] { return Amendment::update(db(), *s); });
            else if (const auto pair = Amendment::loadPair(db(), kind, at->pk)) {
                TaxInvoice a = pair->a, b = pair->b;
                (s->pk == a.pk ? a : b) = *s;
                saved = count(what, [&] { return Amendment::updatePair(db(), a, b).result; });
            }
            if (saved) {
                notBeingSent(at->pk, "changed");
                if (!newest(rows, at->pk))
                    RC_FAIL("a link changed under a later one: " + at->pk.toStdString());
                for (MRow& r : model)
                    if (r.pk == at->pk) {
                        r.lines = sent(asSent, r.pk, r.ord, r.prePk).lines;
                        r.zero = asSent.rate == TaxRate::Zero;
                    }
            }
            return;
        }
        default: {   // 삭제 in the list: a pair goes whole
            const MRow* at = pick(rows, op.row, unissued);
            if (!at)
                return;
            QStringList keys{at->pk};
            if (!at->ord.isEmpty())
                if (const auto pair = Amendment::loadPair(db(), kind, at->pk))
                    keys = QStringList{pair->a.pk, pair->b.pk};
            QString why;
            if (TaxInvoiceList::remove(db(), kind, keys, TradeSide::Sale, &why) == TaxInvoiceList::Removal::Removed) {
                for (const QString& k : keys)
                    notBeingSent(k, "deleted");
                if (!newest(rows, at->pk))
                    RC_FAIL("a link deleted under a later one: " + at->pk.toStdString());
                std::erase_if(model, [&](const MRow& r) { return keys.contains(r.pk); });
            }
            return;
        }
        }
    }

    // ---- A pair as one step of the chain, and returns after a supply change.

    static bool sentRow(const MRow& r) { return !r.issueId.isEmpty(); }
    // The other sheet of a pair's sheet among the rows.
    static const MRow* mateOf(const std::vector<MRow>& rows, const MRow& r)
    {
        for (const MRow& m : rows)
            if (m.pk != r.pk && !m.ord.isEmpty() && m.code == r.code && m.prePk == r.prePk && m.cnt == r.cnt)
                return &m;
        return nullptr;
    }

    // The pair's change screen saved with what its reason lets the user type
    // (now and then a sheet typed against its mate), whether or not a sheet
    // was sent: a pair with a sheet sent takes nothing, and both sheets are
    // stored as sent or neither.
    void changePair(const std::vector<MRow>& rows, std::vector<MRow>& model, const Op& op)
    {
        const MRow* at = pick(rows, op.row, [](const MRow& r) { return !r.ord.isEmpty(); });
        const MRow* mate = at ? mateOf(rows, *at) : nullptr;
        if (!mate)
            return;
        const auto pair = Amendment::loadPair(db(), kind, at->pk);
        if (!pair)
            return;
        TaxInvoice a = pair->a, b = pair->b;
        Edit e = None;
        const bool part = a.local == "T";
        if (a.amendCode == "01") {
            e = edit(b, op);
        } else if (part) {
            e = edit(a, op, op.qty % 5 == 0 ? std::optional<Edit>(QtyByPrice) : std::nullopt);
            if (op.amount % 4)
                Amendment::mirrorPart(a, b);   // as the screen mirrors; else sheet B left behind
        } else if (op.amount % 3 == 0) {
            e = edit(b, op, AmountScaled);   // a whole letter of credit's sheet B typed over
        }
        const QString what = QStringLiteral("pair %1%2 %3").arg(a.amendCode, part ? "p" : "", QString::fromLatin1(kEditNames[e]));
        const TaxInvoice sentA = a, sentB = b;
        // A sheet sent stays as the service holds it; the other may be corrected.
        QStringList sentVersions;
        for (const MRow* r : {at, mate})
            if (sentRow(*r))
                sentVersions << QString::fromLatin1(TaxSaleStore::version(db(), kind, r->pk).toHex());
        if (!count(what, [&] { return Amendment::updatePair(db(), a, b).result; }))
            return;
        QStringList sentAfter;
        for (const MRow* r : {at, mate})
            if (sentRow(*r))
                sentAfter << QString::fromLatin1(TaxSaleStore::version(db(), kind, r->pk).toHex());
        if (sentAfter != sentVersions || (sentRow(*at) && sentRow(*mate)))
            RC_FAIL("a sheet sent was changed: " + at->pk.toStdString());
        notBeingSent(a.pk, "changed");
        notBeingSent(b.pk, "changed");
        if (!newest(rows, at->pk))
            RC_FAIL("a pair changed under a later link: " + at->pk.toStdString());
        for (MRow& r : model)
            for (const TaxInvoice* s : {&sentA, &sentB})
                if (r.pk == s->pk) {
                    r.lines = sent(*s, r.pk, r.ord, r.prePk).lines;
                    r.zero = s->rate == TaxRate::Zero;
                }
    }

    // The store's deletion given one sheet's key: the pair goes whole or not at all.
    void deleteHalfPair(const std::vector<MRow>& rows, std::vector<MRow>& model, const Op& op)
    {
        const MRow* at = pick(rows, op.row, [](const MRow& r) { return !r.ord.isEmpty(); });
        const MRow* mate = at ? mateOf(rows, *at) : nullptr;
        if (!mate)
            return;
        QString why;
        const auto done = TaxInvoiceList::remove(db(), kind, {at->pk}, TradeSide::Sale, &why);
        ++tally["remove one sheet -> " + std::to_string(int(done))];
        if (done != TaxInvoiceList::Removal::Removed)
            return;
        if (sentRow(*at) || sentRow(*mate))
            RC_FAIL("a pair with a sheet sent was deleted: " + at->pk.toStdString());
        notBeingSent(at->pk, "deleted");
        notBeingSent(mate->pk, "deleted");
        const QString other = mate->pk;
        std::erase_if(model, [&](const MRow& r) { return r.pk == at->pk || r.pk == other; });
    }

    // A supply change on an issued row, sent; then its goods returned a unit
    // (or a drawn quantity) at a time as the return sheet proposes and
    // computes them, each sent, until nothing is left: every return is
    // stored, states quantity × price = supply on the lines it reprices, and
    // the last unit takes back exactly the rest.
    void returnAfterChange(const std::vector<MRow>& rows, std::vector<MRow>& model, const Op& op)
    {
        const MRow* at = pick(rows, op.row, sentRow);
        if (!at)
            return;
        const std::optional<TaxInvoice> pre = TaxSaleStore::load(db(), kind, at->pk);
        if (!pre)
            return;
        const QDate day = QDate::fromString(first, "yyyy-MM-dd");
        TaxInvoice change = Amendment::startSheet(*pre, "02", day).inv;
        const size_t li = size_t(op.line) % change.lines.size();
        InvoiceLine l = change.lines[li];
        if (!l.qty || l.qty->isZero() || l.refPk.isEmpty())
            return;
        // A part of its amount off the line.
        const std::vector<InvoiceLine> held = Amendment::remainingOf(db(), kind, at->pk);
        const auto line = std::find_if(held.begin(), held.end(), [&](const InvoiceLine& h) { return h.refPk == l.refPk && h.refOrd == l.refOrd; });
        if (line == held.end() || !line->qty || line->qty->isZero() || line->supply.value_or(Money()) <= Money::fromWon(1))
            return;
        setAmount(change, l, -scaled(*line->supply, op.amount % 2 ? 5 : 0));   // a third or a half off
        change.lines = {l};
        const InvoiceRules::Totals t = InvoiceRules::CalcSum(change.lines, kind);
        change.supply = t.supply, change.tax = t.tax, change.total = t.total;
        const TaxInvoice changeSent = change;
        if (!count("02 before returns", [&] { return Amendment::save(db(), change); }))
            return;
        model.push_back(sent(changeSent, change.pk, "", changeSent.prePk));
        issueRow(change.pk);
        model.back().issueId = "issued";
        // Returned by the supply change's number, as the user would, unit by unit.
        QString by = change.pk;
        const Money step = op.qty % 3 == 0 ? Money::parse(QStringLiteral("-2")) : Money::parse(QStringLiteral("-1"));
        for (int n = 0; n < 8; ++n) {
            const std::vector<InvoiceLine> remaining = Amendment::remainingOf(db(), kind, by);
            TaxInvoice ret = Amendment::startSheet(*TaxSaleStore::load(db(), kind, by), "03", day, &remaining).inv;
            const auto it = std::find_if(ret.lines.begin(), ret.lines.end(), [&](const InvoiceLine& r) { return r.refPk == l.refPk && r.refOrd == l.refOrd; });
            if (it == ret.lines.end())
                break;
            // A line whose amount per unit moved shows what remains a unit; one that never moved keeps its price.
            const std::optional<TaxInvoice> giver = TaxSaleStore::load(db(), kind, l.refPk);
            const int ord = l.refOrd.toInt() - 1;
            const bool repriced = giver && ord >= 0 && ord < int(giver->lines.size()) && giver->lines[size_t(ord)].price != it->price;
            const Money price = Money::fromAmountText(it->price);
            if (repriced && it->qty && InvoiceRules::lineSupply(*it->qty, price) != *it->supply)
                RC_FAIL("a return proposes " + it->qty->toString().toStdString() + " x " + it->price.toStdString() + " = "
                        + it->supply->toString().toStdString());
            if (!it->qty || it->qty->isZero())
                break;
            // The quantity typed at the proposed price, as the sheet computes it.
            const Money left = *it->qty;
            const Money typed = left < step ? step : left;
            const InvoiceRules::Share share = InvoiceRules::shareOf(*it->qty, *it->supply, it->tax.value_or(Money()), typed);
            InvoiceLine r = *it;
            r.qty = typed;
            r.supply = share.supply;
            if (taxed())
                r.tax = ret.rate == TaxRate::Zero ? Money() : share.tax;
            ret.lines = {r};
            const InvoiceRules::Totals rt = InvoiceRules::CalcSum(ret.lines, kind);
            ret.supply = rt.supply, ret.tax = rt.tax, ret.total = rt.total;
            ret.cash.clear(), ret.check.clear(), ret.draft.clear(), ret.receivable.clear();
            const TaxInvoice retSent = ret;
            TaxSaleStore::SaveResult done;
            if (!count("03 after 02", [&] { return done = Amendment::save(db(), ret); })) {
                // The part as a whole may refuse it (another line against its sign); this line never.
                if (done.refusal && done.refusal->message.startsWith("[" + r.name))
                    RC_FAIL("a return of " + typed.toString().toStdString() + " of what remains was refused: "
                            + done.refusal->message.toStdString());
                break;
            }
            model.push_back(sent(retSent, ret.pk, "", retSent.prePk));
            issueRow(ret.pk);
            model.back().issueId = "issued";
            by = ret.pk;
            if (typed != left)
                continue;
            // The last of its goods back: nothing of the line is left.
            for (const InvoiceLine& h : Amendment::remainingOf(db(), kind, by))
                if (h.refPk == l.refPk && h.refOrd == l.refOrd)
                    RC_FAIL("goods all returned, amount left: " + h.supply.value_or(Money()).toString().toStdString());
            break;
        }
    }

    // ---- Issue: a send, one point at a time.

    // A row being sent: where its send stands, and the row as the send read it.
    struct Sending {
        enum Point { Gate, Id, Xml } point = Gate;
        MRow read;
        QString mark, docId, issueId;
    };

    // With no send under way a row is sent: now and then whole, as one step,
    // otherwise left at a point of its send for the next steps to meet. With
    // one under way, that one goes on to its end: issued, or refused before
    // the service held the document.
    void send(std::vector<MRow>& model, const Op& op)
    {
        if (sending) {
            endSend(model, op.qty % 4 == 3);
            return;
        }
        const std::vector<MRow> rows = chain();
        const MRow* at = pick(rows, op.row, [](const MRow& r) { return r.issueId.isEmpty(); });
        if (!at || !beginSend(*at))
            return;
        if (op.qty % 2 == 0) {
            endSend(model, false);
            return;
        }
        if (op.amount % 3 >= 1)
            stepSend(Sending::Id);
        if (op.amount % 3 == 2)
            stepSend(Sending::Xml);
    }

    // Read, gate and mark in one transaction, as the issuance window begins.
    bool beginSend(const MRow& at)
    {
        TaxInvoice st;
        QString why;
        const QString mark = IssueState::newMark();
        const TaxDocData::Begin b = TaxDocData::begin(db(), kind, at.pk, mark, st, why);
        ++tally[("send " + (b == TaxDocData::Begin::Ok ? QStringLiteral("begun") : why.section('\r', 0, 0).left(40))).toStdString()];
        if (b != TaxDocData::Begin::Ok)
            return false;
        if (IssueState::sending(db(), kind, {at.pk}) != at.pk)
            RC_FAIL("a send begun leaves its row unmarked: " + at.pk.toStdString());
        sending = Sending{Sending::Gate, at, mark, {}, {}};
        return true;
    }

    // The service's answers as the send gets them.
    void stepSend(Sending::Point to)
    {
        ++issued;
        if (to == Sending::Id) {
            sending->docId = QStringLiteral("D%1").arg(issued);
            sending->issueId = QStringLiteral("2024120141%1").arg(issued, 14, 10, QLatin1Char('0'));
            if (!IssueState::storeDocId(db(), kind, sending->read.pk, sending->mark, sending->docId))
                RC_FAIL("the send lost its mark: " + sending->read.pk.toStdString());
        }
        sending->point = to;
    }

    // The send's end: what is stored is still what it read, then the approval
    // number is stored, or, when the service refused it, the mark and the
    // document id go.
    void endSend(std::vector<MRow>& model, bool refused)
    {
        const QString pk = sending->read.pk;
        const std::vector<MRow> now = chain();
        const auto row = std::find_if(now.begin(), now.end(), [&](const MRow& r) { return r.pk == pk; });
        if (row == now.end() || !(*row == sending->read))
            RC_FAIL("what is stored is not what the send read and signed: " + pk.toStdString() + "\n" + shown(now));
        if (refused) {
            // Refused before the service held a document: the row is the user's again, whole.
            const QString mark = sending->mark;
            sending.reset();
            IssueState::stop(db(), kind, pk, mark, false);
            const std::vector<MRow> after = chain();
            const auto freed = std::find_if(after.begin(), after.end(), [&](const MRow& r) { return r.pk == pk; });
            if (freed == after.end() || !IssueState::sending(db(), kind, {pk}).isEmpty()
                || !scalar(QStringLiteral("select coalesce(ts_refDocId, '') as n from %1 where ts_pk = :k")
                               .arg(taxed() ? "taxSale1" : "taxFreeSale1"),
                           {{"k", pk}})
                        .isEmpty())
                RC_FAIL("a refused send left its row held: " + pk.toStdString());
            return;
        }
        if (sending->point == Sending::Gate)
            stepSend(Sending::Id);
        if (!IssueState::writeBack(db(), kind, pk, sending->mark, sending->docId, sending->issueId, first))
            RC_FAIL("the send lost its mark before its answer: " + pk.toStdString());
        sending.reset();
        exec(QStringLiteral("update %1 set ts_result = 'SUC001' where ts_pk = :k").arg(taxed() ? "taxSale1" : "taxFreeSale1"),
             {{"k", pk}});
        for (MRow& r : model)
            if (r.pk == pk)
                r.issueId = "issued";
    }

    // A write that was stored touched no row being sent, nor the other sheet of its pair.
    void notBeingSent(const QString& pk, const char* what)
    {
        if (!sending)
            return;
        const MRow& r = sending->read;
        bool mate = false;
        if (!r.ord.isEmpty())
            for (const MRow& x : chain())
                mate = mate || (x.pk == pk && x.cnt == r.cnt && x.code == r.code && x.prePk == r.prePk);
        if (pk == r.pk || mate)
            RC_FAIL(std::string("a row being sent was ") + what + ": " + pk.toStdString());
    }

    std::optional<Sending> sending;

    // Runs a write; what each kind of write came to (stored, or the first
    // words of its refusal) is kept. A figure beyond its column is refused by
    // the column check, which the screens show as any other refusal.
    template <class Write>
    bool count(const QString& what, Write&& write)
    {
        TaxSaleStore::SaveResult r;
        try {
            r = write();
        } catch (const DbError& e) {
            if (!ColumnCheck::isRefusal(e))
                throw;
            r.outcome = TaxSaleStore::Outcome::Refused;
            r.refusal = TaxSaleStore::Refusal{TaxSaleStore::Field::Totals, e.message(), 0};
        }
        const bool saved = r.outcome == TaxSaleStore::Outcome::Saved;
        const QString came = saved ? QStringLiteral("stored") : r.refusal ? r.refusal->message.section('\r', 0, 0).left(40) : QStringLiteral("outcome %1").arg(int(r.outcome));
        ++tally[(what + QStringLiteral(" -> ") + came).toStdString()];
        return saved;
    }
    std::map<std::string, int> tally;
    InvoiceKind kind = InvoiceKind::Taxed;
    QString first, rootPk;
    std::optional<Opened> opened;
    int roots = 0, issued = 0;
};

int sequences()
{
    if (const char* n = std::getenv("QVL_RANDOM_SEQUENCES"))
        return std::max(1, std::atoi(n));
    return 300;
}

std::string shown(const std::vector<MRow>& rows)
{
    std::string out;
    for (const MRow& r : rows) {
        out += (r.pk + " " + (r.code.isEmpty() ? "--" : r.code) + r.ord + " <" + r.prePk + ">").toStdString();
        for (const MLine& l : r.lines)
            out += QStringLiteral(" [%1/%2 %3 q%4 s%5 t%6]")
                       .arg(l.refPk.right(3), l.refOrd, l.name)
                       .arg(l.hasQty ? QString::number(double(l.qty) / Money::Scale) : "-")
                       .arg(l.supply)
                       .arg(l.tax)
                       .toStdString();
        out += "\n";
    }
    return out;
}

TEST_F(AmendRandomTest, NoSequenceOfWritesBreaksTheChainsRules)
{
    if (!std::getenv("RC_PARAMS")) {
        const std::string params = "seed=84 max_size=24 max_success=" + std::to_string(sequences());
        setenv("RC_PARAMS", params.c_str(), 1);
    }
    rc::detail::checkGTest([this](bool taxFree, int shape, const std::vector<Op>& ops) {
        kind = taxFree ? InvoiceKind::TaxFree : InvoiceKind::Taxed;
        opened.reset();
        sending.reset();
        rootPk = root(std::abs(shape) % 6);
        RC_PRE(!rootPk.isEmpty());
        std::vector<MRow> model = chain();
        for (const Op& op : ops) {
            step(model, op);
            const std::vector<MRow> now = chain();
            // What was stored is what the accepted writes made, and nothing else moved.
            RC_ASSERT(now.size() == model.size());
            for (size_t i = 0; i < now.size(); ++i)
                if (!(now[i] == model[i]))
                    RC_FAIL("stored rows differ from the writes accepted:\n" + shown(now) + "model:\n" + shown(model));
            model = now;
            const QString broken = brokenRule(now);
            if (!broken.isEmpty())
                RC_FAIL(broken.toStdString() + ":\n" + shown(now));
            const QString pair = brokenPair(now);
            if (!pair.isEmpty())
                RC_FAIL(pair.toStdString() + ":\n" + shown(now));
        }
    });
    // QVL_RANDOM_STATS=1: what the writes came to, for judging what the draws reach.
    if (std::getenv("QVL_RANDOM_STATS"))
        for (const auto& [what, n] : tally)
            std::printf("%6d  %s\n", n, what.c_str());
}

}
