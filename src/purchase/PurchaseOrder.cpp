/*
 * Lets a purchase order use the purchase statement's calculations. The order's lines, VAT settings
 * and totals move into a temporary statement, the rule runs there, and the results move back.
 * Since the two grids order their columns differently, one table translates cells and the focus
 * column between them.
 */
#include "purchase/PurchaseOrder.h"

#include <algorithm>

namespace OrderRules {
namespace {

// Where each order column stands among the statement's.
constexpr int kStatementColumn[OrderCol::Count] = {
    PurcCol::Pk,  PurcCol::Org,    PurcCol::Code, PurcCol::Name,  PurcCol::Size, PurcCol::Qty,  PurcCol::Unit,
    PurcCol::Price, PurcCol::Supply, PurcCol::Tax, PurcCol::Total, PurcCol::Duty, PurcCol::Vat, PurcCol::Remark,
};

// The table read backwards. A statement column the order does not have gives -1, which means no
// column to focus.
int orderColumn(int statementColumn)
{
    for (int c = 0; c < OrderCol::Count; ++c)
        if (kStatementColumn[c] == statementColumn)
            return c;
    return -1;
}

// The order through the statement's rules and back: lines, VAT box and sums.
template <class Rule>
RuleResult viaStatement(PurchaseOrder& o, Rule rule)
{
    // The lines are moved, not copied, so the order's own list must not be used until they are
    // moved back; a rule works on `s` alone.
    PurcStatement s;
    s.lines = std::move(o.lines);
    s.vatRate = o.vatRate;
    s.vatOn = o.vatOn;
    // A rule that leaves the totals alone gives back the totals shown.
    s.supply = o.supply;
    s.tax = o.tax;
    s.total = o.total;
    RuleResult r = rule(s);
    o.lines = std::move(s.lines);
    o.supply = s.supply;
    o.tax = s.tax;
    o.total = s.total;
    if (r.focusColumn >= 0)
        r.focusColumn = orderColumn(r.focusColumn);
    return r;
}

}

// Spreads the order's cells over a row as wide as the statement's. Statement columns the order
// lacks stay empty, and a short row is accepted.
PurcLine lineFromCells(const QStringList& cells)
{
    QStringList wide(PurcCol::TypedTotal + 1);
    for (int c = 0; c < OrderCol::Count && c < cells.size(); ++c)
        wide[kStatementColumn[c]] = cells[c];
    wide[PurcCol::TypedTotal] = cells.value(OrderCol::TypedTotal);
    return PurcLine::fromCells(wide);
}

// The way back from lineFromCells: 14 visible cells, then the typed total as the fifteenth.
QStringList cells(const PurcLine& line)
{
    const QStringList wide = line.cells();
    QStringList out;
    out.reserve(OrderCol::Count);
    for (int c : kStatementColumn)
        out << wide.value(c);
    out << wide.value(PurcCol::TypedTotal);
    return out;
}

RuleResult ProcPrice(PurchaseOrder& o, int row)
{
    // Answered here, in the order's own column numbers, so no translation is needed. A row out of
    // range goes on to the statement's rule.
    if (row >= 0 && row < static_cast<int>(o.lines.size()) && !o.lines[static_cast<size_t>(row)].qty) {
        RuleResult r;
        r.messages << QStringLiteral("수량을 입력하십시오");
        r.focusColumn = OrderCol::Qty;
        return r;
    }
    return viaStatement(o, [row](PurcStatement& s) { return ::ProcPrice(s, row); });
}

RuleResult ProcPriceAll(PurchaseOrder& o)
{
    return viaStatement(o, [](PurcStatement& s) { return ::ProcPriceAll(s); });
}

RuleResult DividePrice(PurchaseOrder& o, int row)
{
    // The statements' rule: a total the line cannot split is told, and the
    // line shows (and stores) its supply and tax with their sum.
    return viaStatement(o, [row](PurcStatement& s) { return ::DividePrice(s, row); });
}

RuleResult repriceChanged(PurchaseOrder& o)
{
    return viaStatement(o, [](PurcStatement& s) {
        RuleResult r;
        for (size_t i = 0; i < s.lines.size(); ++i) {
            const PurcLine& l = s.lines[i];
            if (!l.hasProduct() || l.vatIncluded || !l.qty || !l.price || !l.supply)
                continue;
            // A trial calculation that leaves the line alone. With quantity 3, price 1,000 and a
            // supply still at 2,000, it gives 3,000 and the line is priced again; a matching
            // supply keeps the line's tax as it stands.
            const auto priced = LineArithmetic::price(*l.qty, *l.price, Money(), l.isTaxFree(), {s.vatOn, s.vatRate});
            if (priced && priced->amounts.supply != *l.supply)
                r.messages << ::ProcPrice(s, static_cast<int>(i)).messages;
        }
        ::ProcSum(s);
        return r;
    });
}

RuleResult ProcSum(PurchaseOrder& o)
{
    return viaStatement(o, [](PurcStatement& s) { return ::ProcSum(s); });
}

QString lineOrder(int index, int count)
{
    return LetterRows::lineOrder(index, count);
}

}
