// Random sequences of what users do to an issued invoice's chain: issue a row,
// amend it by any reason through any approval number of the chain, change or
// delete any link, rename, add and delete lines, decimal quantities, one
// product at two prices, zero-rate parts, amounts near the money type's limit.
// After every step the stored rows must be what the writes that were accepted
// made of them, and they must keep the rules, as a plain model here sees them.
//
// CI runs a few hundred sequences from a fixed seed. QVL_RANDOM_SEQUENCES=N
// runs N (RC_PARAMS, when set, decides everything instead).
#include "SignedInFixture.h"

#include "amend/Amendment.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "taxinvoice/InvoiceChain.h"
#include "taxinvoice/TaxInvoiceList.h"
#include "taxinvoice/TaxSaleStore.h"

#include <rapidcheck/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

namespace {

// One step, as numbers the generator draws and shrinks; what they pick is
// taken modulo what the chain has when the step runs.
struct Op {
    int kind = 0;      // 0 issue, 1 amend, 2 change, 3 delete, 4 change through the invoice store
    int row = 0;       // which row of the chain
    int reason = 0;    // 01..06, 05 whole or part
    int line = 0;      // which line
    int edit = 0;      // what is done to it
    int amount = 0;    // an amount index
    int qty = 0;       // a quantity index
};

void showValue(const Op& op, std::ostream& os)
{
    os << "{k" << op.kind << " r" << op.row << " why" << op.reason << " l" << op.line << " e" << op.edit << " a" << op.amount
       << " q" << op.qty << "}";
}

}

namespace rc {
template <>
struct Arbitrary<Op> {
    static Gen<Op> arbitrary()
    {
        return gen::build<Op>(gen::set(&Op::kind, gen::inRange(0, 5)), gen::set(&Op::row, gen::inRange(0, 8)),
                              gen::set(&Op::reason, gen::inRange(0, 7)), gen::set(&Op::line, gen::inRange(0, 4)),
                              gen::set(&Op::edit, gen::inRange(0, 8)), gen::set(&Op::amount, gen::inRange(0, 12)),
                              gen::set(&Op::qty, gen::inRange(0, 8)));
    }
};
template <>
struct Arbitrary<std::vector<Op>> {
    static Gen<std::vector<Op>> arbitrary() { return gen::container<std::vector<Op>>(gen::arbitrary<Op>()); }
};
}

namespace {

// ---- The plain model: what a chain of stored rows holds and which rules it keeps.

struct MLine {
    QString refPk, refOrd, name;
    qint64 qty = 0, supply = 0, tax = 0;   // quantity in ten-thousandths, amounts in won
    bool hasQty = false;
};
struct MRow {
    QString pk, code, ord, prePk, local, issueId, cnt;
    bool zero = false;
    std::vector<MLine> lines;
    bool operator==(const MRow& o) const
    {
        if (pk != o.pk || code != o.code || ord != o.ord || prePk != o.prePk || zero != o.zero || lines.size() != o.lines.size())
            return false;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].refPk != o.lines[i].refPk || lines[i].refOrd != o.lines[i].refOrd || lines[i].qty != o.lines[i].qty
                || lines[i].supply != o.lines[i].supply || lines[i].tax != o.lines[i].tax)
                return false;
        return true;
    }
};

int sgn(qint64 v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// The rules, checked over the rows in the order they were made: the broken
// one, or empty.
QString brokenRule(const std::vector<MRow>& rows)
{
    struct L {
        qint64 supplied = 0, qty = 0, supply = 0, tax = 0;
        int qs = 0, ss = 0, ts = 0;
        bool goods = false;
    };
    struct P {
        std::map<std::pair<QString, QString>, L> lines;
        QString parent;
        bool cancelled = false, zero = false;
        int ss = 0;
        bool holds(bool amountOnly = false) const
        {
            for (const auto& [id, l] : lines)
                if (l.supply || l.tax || (!amountOnly && l.qty))
                    return true;
            return false;
        }
        qint64 supply() const
        {
            qint64 s = 0;
            for (const auto& [id, l] : lines)
                s += l.supply;
            return s;
        }
    };
    std::map<QString, P> parts;          // by the row that gave the part
    std::map<QString, QString> partOf;   // row → part
    // A correction's second sheet at its part's rate gives that part again.
    const auto again = [&](const MRow& b) {
        return b.code == "01" && b.ord == "2" && partOf.count(b.prePk) && parts[partOf[b.prePk]].zero == b.zero;
    };
    for (const MRow& r : rows) {
        if (again(r)) {
            const QString pk = partOf[r.prePk];
            partOf[r.pk] = pk;
            P& p = parts[pk];
            for (size_t i = 0; i < r.lines.size(); ++i) {
                L l;
                l.supply = r.lines[i].supply;
                l.tax = r.lines[i].tax;
                l.goods = r.lines[i].hasQty && r.lines[i].qty != 0;
                l.supplied = l.qty = l.goods ? r.lines[i].qty : 0;
                l.qs = sgn(l.qty);
                l.ss = sgn(l.supply);
                l.ts = sgn(l.tax);
                p.lines[{r.pk, QStringLiteral("%1").arg(int(i) + 1, 2, 10, QLatin1Char('0'))}] = l;
            }
            if (p.ss && sgn(p.supply()) == -p.ss)
                return "a correction against its part's sign";
            continue;
        }
        const bool second = (r.code == "01" || r.code == "05") && r.ord == "2";
        if (r.code.isEmpty() || second) {
            P p;
            p.zero = r.zero;
            if (second)
                p.parent = partOf.count(r.prePk) ? partOf[r.prePk] : QString();
            qint64 total = 0;
            for (size_t i = 0; i < r.lines.size(); ++i) {
                const MLine& m = r.lines[i];
                L l;
                l.goods = m.hasQty && m.qty != 0;
                l.supplied = l.qty = l.goods ? m.qty : 0;
                l.supply = m.supply;
                l.tax = m.tax;
                l.qs = sgn(l.qty);
                l.ss = sgn(l.supply);
                l.ts = sgn(l.tax);
                p.lines[{r.pk, QStringLiteral("%1").arg(int(i) + 1, 2, 10, QLatin1Char('0'))}] = l;
                total += m.supply;
            }
            p.ss = second && parts.count(p.parent) && parts[p.parent].ss ? parts[p.parent].ss : sgn(total);
            if (second && sgn(total) == -p.ss)
                return "a second sheet against its part's sign";
            parts[r.pk] = p;
            partOf[r.pk] = r.pk;
            continue;
        }
        if (!partOf.count(r.prePk))
            return "an amendment outside its chain";
        const QString pk = partOf[r.prePk];
        partOf[r.pk] = pk;
        P& p = parts[pk];
        if (p.cancelled || !p.holds())
            return "an amendment of a part that ended (" + r.code + ")";
        const bool change = r.code == "02";
        for (size_t i = 0; i < r.lines.size(); ++i) {
            const MLine& m = r.lines[i];
            std::pair<QString, QString> id{m.refPk, m.refOrd};
            if (m.refPk.isEmpty()) {
                if (!change)
                    return "a line that changes no line";
                id = {r.pk, QStringLiteral("%1").arg(int(i) + 1, 2, 10, QLatin1Char('0'))};
                L own;
                own.supply = m.supply;
                own.tax = m.tax;
                own.ss = sgn(own.supply);
                own.ts = sgn(own.tax);
                p.lines[id] = own;
                continue;
            }
            if (!p.lines.count(id))
                return "a line of another part";
            L& l = p.lines[id];
            const qint64 dq = change || !l.goods ? 0 : m.qty;
            if ((dq || m.supply || m.tax) && !(l.qty || l.supply || l.tax))
                return "a line changed after nothing was left of it";
            l.qty += dq;
            l.supply += m.supply;
            l.tax += m.tax;
            if (!l.ss)
                l.ss = sgn(l.supply);
            if (!l.ts)
                l.ts = sgn(l.tax);
            if (sgn(l.qty) == -l.qs && l.qs)
                return "goods below zero";
            if (std::llabs(l.qty) > std::llabs(l.supplied))
                return "goods beyond what was supplied";
            if ((l.ss && sgn(l.supply) == -l.ss) || (l.ts && sgn(l.tax) == -l.ts))
                return "a line's amount across zero";
        }
        if (p.ss && sgn(p.supply()) == -p.ss)
            return "a part's total across zero";
        const bool whole = r.code == "04" || r.code == "06" || (r.ord == "1" && (r.code == "01" || (r.code == "05" && r.local != "T")));
        if (whole) {
            if (p.holds())
                return "a cancellation other than what remained";
            if (r.code == "04" || r.code == "06")
                for (const auto& [k, q] : parts)
                    if (q.parent == pk && !q.cancelled && q.holds(true))
                        return "a cancellation leaving a zero-rate share";
            bool corrected = false;
            for (const MRow& b : rows)
                corrected = corrected || (b.prePk == r.prePk && b.cnt == r.cnt && b.code == "01" && b.ord == "2" && b.zero == p.zero);
            if (!corrected)
                p.cancelled = true;
        }
    }
    return {};
}

qint64 won(const std::optional<Money>& m)
{
    return m ? m->raw() / Money::Scale : 0;
}

MRow modelOf(const TaxInvoice& inv)
{
    MRow r;
    r.pk = inv.pk;
    r.code = inv.amendCode;
    r.ord = inv.amendOrd.trimmed();
    r.prePk = inv.amendCode.isEmpty() ? QString() : inv.prePk;
    r.local = inv.local;
    r.cnt = inv.amendCnt;
    r.issueId = inv.issueId;
    r.zero = inv.rate == TaxRate::Zero;
    for (const InvoiceLine& l : inv.lines) {
        MLine m;
        m.refPk = l.refPk;
        m.refOrd = l.refOrd;
        m.name = l.name;
        m.hasQty = l.qty.has_value();
        m.qty = l.qty ? l.qty->raw() : 0;
        m.supply = won(l.supply);
        m.tax = won(l.tax);
        r.lines.push_back(m);
    }
    return r;
}

// The amounts drawn: small, odd, and near what the money type and the boxes hold.
const qint64 kAmounts[] = {100, -100, 333, -500, 1000, -1500, -5000, 50000, -99999999999LL, 99999999999LL,
                           -900000000000000LL, 900000000000000LL};
const char* kQuantities[] = {"-1", "-0.5", "-1.5", "1", "-2", "-0.0001", "-3", "0"};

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

    void issueRow(const QString& pk)
    {
        ++issued;
        const QString id = QStringLiteral("2024120141%1").arg(issued, 14, 10, QLatin1Char('0'));
        exec("update taxSale1 set ts_issueId = :id, ts_result = 'SUC001', ts_sendDate = :d where ts_pk = :k",
             {{"id", id}, {"d", first}, {"k", pk}});
    }
    // The first invoice: a decimal quantity, one product at two prices, a line near the boxes' limit.
    QString root(int shape)
    {
        ++roots;
        TaxInvoice inv;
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
            l.tax = Money::fromWon(supply / 10);
            inv.lines.push_back(l);
        };
        add("P1", "연필", "3", "333", 1000);
        add("P2", "용지", "1.5", "1,000", 1500);
        if (shape % 2)
            add("P1", "연필", "2", "500", 1000);
        if (shape % 3 == 2)
            add("P3", "쌀", "2", "9,000,000,000", 18000000000LL);
        if (TaxSaleStore::save(db(), inv).outcome != TaxSaleStore::Outcome::Saved)
            return {};
        issueRow(inv.pk);
        return inv.pk;
    }
    std::vector<MRow> stored(const QString& rootPk)
    {
        std::vector<MRow> out;
        if (const auto rows = InvoiceChain::load(db(), InvoiceKind::Taxed, rootPk))
            for (const TaxInvoice& r : *rows)
                out.push_back(modelOf(r));
        return out;
    }

    // Edits a sheet's lines as a user might on an open screen.
    void edit(TaxInvoice& s, const Op& op, bool typed)
    {
        if (s.lines.empty())
            return;
        InvoiceLine& l = s.lines[size_t(op.line) % s.lines.size()];
        const Money amount = Money::fromWon(kAmounts[op.amount % 12]);
        switch (op.edit) {
        case 0:
            break;
        case 1:   // a new amount on one line, the others gone (a supply change's usual shape)
            l.supply = amount;
            l.tax = s.rate == TaxRate::Zero ? Money() : Money::fromWon(kAmounts[op.amount % 12] / 10);
            s.lines = {l};
            break;
        case 2:   // renamed, with a new amount
            l.name = QStringLiteral("할인");
            l.pdPk.clear();
            l.supply = amount;
            l.tax = s.rate == TaxRate::Zero ? Money() : Money::fromWon(kAmounts[op.amount % 12] / 10);
            break;
        case 3:   // a line deleted
            if (s.lines.size() > 1)
                s.lines.erase(s.lines.begin() + (op.line % int(s.lines.size())));
            break;
        case 4: {   // a line added
            if (s.lines.size() >= 4)
                break;
            InvoiceLine added = l;
            added.refPk.clear();
            added.refOrd.clear();
            added.name = QStringLiteral("추가");
            added.supply = amount;
            added.tax = s.rate == TaxRate::Zero ? Money() : Money::fromWon(kAmounts[op.amount % 12] / 10);
            s.lines.push_back(added);
            break;
        }
        case 5: {   // a quantity, its amount by the unit price
            const Money q = Money::parse(QString::fromLatin1(kQuantities[op.qty % 8]));
            l.qty = q;
            try {
                const Money supply = InvoiceRules::lineSupply(q, Money::fromAmountText(l.price));
                l.supply = supply;
                l.tax = InvoiceRules::computedTax(supply, s.rate);
            } catch (...) {
            }
            break;
        }
        case 6:   // the quantity alone
            l.qty = Money::parse(QString::fromLatin1(kQuantities[op.qty % 8]));
            break;
        default:   // the sign turned
            if (l.supply)
                l.supply = -*l.supply;
            if (l.tax)
                l.tax = -*l.tax;
            if (l.qty)
                l.qty = -*l.qty;
            break;
        }
        if (!typed)
            return;
        const InvoiceRules::Totals t = [&] {
            try {
                return InvoiceRules::CalcSum(s.lines, s.kind);
            } catch (...) {
                return InvoiceRules::Totals{};
            }
        }();
        s.supply = t.supply;
        s.tax = t.tax;
        s.total = t.total;
    }

    // One step; the rows the store should now hold are `model`.
    void step(const QString& rootPk, std::vector<MRow>& model, const Op& op)
    {
        std::vector<MRow> rows = stored(rootPk);
        if (rows.empty())
            return;
        const MRow& at = rows[size_t(op.row) % rows.size()];
        switch (op.kind) {
        case 0: {   // issue: the chain is asked first, as the issuance window asks it
            if (!at.issueId.isEmpty())
                return;
            Transaction tx(db());
            const auto refused = InvoiceChain::gate(tx, InvoiceKind::Taxed, {InvoiceChain::Write::Issue, {}, {at.pk}});
            tx.rollback();
            if (!refused)
                issueRow(at.pk);
            return;
        }
        case 1: {   // a new amendment by this row's approval number
            if (at.issueId.isEmpty())
                return;
            const std::optional<TaxInvoice> pre = TaxSaleStore::load(db(), InvoiceKind::Taxed, at.pk);
            if (!pre)
                return;
            const std::vector<InvoiceLine> remaining = Amendment::remainingOf(db(), InvoiceKind::Taxed, at.pk);
            static const char* codes[] = {"01", "02", "03", "04", "05", "05", "06"};
            const QString code = QString::fromLatin1(codes[op.reason % 7]);
            if (Amendment::oneSheet(code)) {
                Amendment::Sheet s = Amendment::startSheet(*pre, code, QDate::fromString(first, "yyyy-MM-dd"), &remaining);
                if (code == "02" || code == "03")
                    edit(s.inv, op, true);
                if (Amendment::save(db(), s.inv).outcome == TaxSaleStore::Outcome::Saved)
                    model.push_back(modelOf(*TaxSaleStore::load(db(), InvoiceKind::Taxed, s.inv.pk)));
                return;
            }
            const bool whole = code == "05" && op.reason % 7 == 4;
            Amendment::Pair p = Amendment::startPair(*pre, code, whole, &remaining);
            if (code == "01")
                edit(p.b, op, true);
            if (code == "05" && !whole) {
                edit(p.a, op, true);
                Amendment::mirrorPart(p.a, p.b);
            }
            if (Amendment::savePair(db(), p.a, p.b).result.outcome == TaxSaleStore::Outcome::Saved) {
                model.push_back(modelOf(*TaxSaleStore::load(db(), InvoiceKind::Taxed, p.a.pk)));
                model.push_back(modelOf(*TaxSaleStore::load(db(), InvoiceKind::Taxed, p.b.pk)));
            }
            return;
        }
        case 2:
        case 4: {   // a change of a stored row, through its screen's store or the invoice store
            std::optional<TaxInvoice> s = TaxSaleStore::load(db(), InvoiceKind::Taxed, at.pk);
            if (!s)
                return;
            edit(*s, op, true);
            bool saved = false;
            if (op.kind == 4 || s->amendCode.isEmpty())
                saved = TaxSaleStore::update(db(), *s).outcome == TaxSaleStore::Outcome::Saved;
            else if (Amendment::oneSheet(s->amendCode))
                saved = Amendment::update(db(), *s).outcome == TaxSaleStore::Outcome::Saved;
            else if (const auto pair = Amendment::loadPair(db(), InvoiceKind::Taxed, at.pk)) {
                TaxInvoice a = pair->a, b = pair->b;
                (s->pk == a.pk ? a : b) = *s;
                saved = Amendment::updatePair(db(), a, b).result.outcome == TaxSaleStore::Outcome::Saved;
            }
            if (saved)
                model = stored(rootPk);   // compared below by what changed: only that row's lines
            return;
        }
        default: {   // 삭제 in the list: a pair goes whole
            QStringList keys{at.pk};
            if (!at.ord.isEmpty())
                if (const auto pair = Amendment::loadPair(db(), InvoiceKind::Taxed, at.pk))
                    keys = QStringList{pair->a.pk, pair->b.pk};
            QString why;
            if (TaxInvoiceList::remove(db(), InvoiceKind::Taxed, keys, TradeSide::Sale, &why) == TaxInvoiceList::Removal::Removed)
                std::erase_if(model, [&](const MRow& r) { return keys.contains(r.pk); });
            return;
        }
        }
    }

    QString first;
    int roots = 0, issued = 0;
};

int sequences()
{
    if (const char* n = std::getenv("QVL_RANDOM_SEQUENCES"))
        return std::max(1, std::atoi(n));
    return 200;
}

TEST_F(AmendRandomTest, NoSequenceOfWritesBreaksTheChainsRules)
{
    if (!std::getenv("RC_PARAMS")) {
        const std::string params = "seed=84 max_size=20 max_success=" + std::to_string(sequences());
        setenv("RC_PARAMS", params.c_str(), 1);
    }
    rc::detail::checkGTest([this](int shape, const std::vector<Op>& ops) {
        const QString rootPk = root(std::abs(shape) % 6);
        RC_PRE(!rootPk.isEmpty());
        std::vector<MRow> model = stored(rootPk);
        for (const Op& op : ops) {
            std::vector<MRow> before = stored(rootPk);
            step(rootPk, model, op);
            const std::vector<MRow> now = stored(rootPk);
            // What was stored is what the accepted writes made, and nothing else moved.
            if (op.kind == 2 || op.kind == 4) {
                RC_ASSERT(now.size() == before.size());
                int moved = 0;
                for (size_t i = 0; i < now.size(); ++i)
                    moved += now[i] == before[i] ? 0 : 1;
                RC_ASSERT(moved <= 2);
            } else {
                RC_ASSERT(now.size() == model.size());
                for (size_t i = 0; i < now.size(); ++i)
                    RC_ASSERT(now[i] == model[i]);
            }
            model = now;
            const QString broken = brokenRule(now);
            RC_ASSERT(broken.toStdString() == std::string());
        }
    });
}

}
