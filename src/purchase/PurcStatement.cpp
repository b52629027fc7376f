/*
 * Computes the amounts of purchase lines and the statement's totals on plain values, without a
 * screen or a database. LineArithmetic does the arithmetic; the functions here choose which of its
 * rules applies to a line, write the result back and bring the totals up to date through ProcSum.
 * A line keeps its VAT-included mark and its typed total together: both are set by a split and
 * both cleared when the line is priced from its unit price. Lines travel to and from the grid as
 * text cells, whose order must match PurcCol.
 */
#include "purchase/PurcStatement.h"

#include "core/AmountText.h"
#include "core/ConvertError.h"

namespace {

LineArithmetic::Vat vatOf(const PurcStatement& s)
{
    return {s.vatOn, s.vatRate};
}

void setAmounts(PurcLine& l, const LineArithmetic::Amounts& a)
{
    l.supply = a.supply;
    l.tax = a.tax;
    l.total = a.total;
}

void clearAmounts(PurcLine& l)
{
    l.supply.reset();
    l.tax.reset();
    l.total.reset();
}

bool validRow(const PurcStatement& s, int row)
{
    return row >= 0 && row < static_cast<int>(s.lines.size());
}

// Priced without VAT, because only whether a result exists matters here. A line lacking its
// quantity or price is not beyond the limit.
bool beyondSupply(const PurcLine& l)
{
    return l.qty && l.price && !LineArithmetic::price(*l.qty, *l.price, Money(), false, {}).has_value();
}

}

QStringList PurcLine::cells() const
{
    QStringList c;
    // The position in this list is the column number: the three empty strings fill columns 10 to
    // 12, and the typed total lands at index 17, which is PurcCol::TypedTotal, just past the shown
    // columns.
    c << pdPk << orgPk << code << name << size << moneyCellText(qty) << unit << moneyCellText(price) << moneyCellText(supply)
      << moneyCellText(tax) << QString() << QString() << QString() << duty << moneyCellText(total)
      << (vatIncluded ? QStringLiteral("T") : QString()) << remark << moneyCellText(typedTotal);
    return c;
}

PurcLine PurcLine::fromCells(const QStringList& c)
{
    // A row shorter than expected reads as empty cells, so one without the hidden typed total can
    // still be taken.
    const auto at = [&c](int i) { return i < c.size() ? c[i] : QString(); };
    PurcLine l;
    l.pdPk = at(PurcCol::Pk);
    l.orgPk = at(PurcCol::Org);
    l.code = at(PurcCol::Code);
    l.name = at(PurcCol::Name);
    l.size = at(PurcCol::Size);
    l.qty = moneyInCell(at(PurcCol::Qty));
    l.unit = at(PurcCol::Unit);
    l.price = moneyInCell(at(PurcCol::Price));
    l.supply = moneyInCell(at(PurcCol::Supply));
    l.tax = moneyInCell(at(PurcCol::Tax));
    l.duty = at(PurcCol::Duty);
    l.total = moneyInCell(at(PurcCol::Total));
    l.vatIncluded = at(PurcCol::Vat).trimmed() == QLatin1String("T");
    l.remark = at(PurcCol::Remark);
    // The hidden cell counts only under the mark; a total left there by an earlier split is
    // ignored.
    if (l.vatIncluded)
        l.typedTotal = moneyInCell(at(PurcCol::TypedTotal));
    return l;
}

RuleResult ProcPrice(PurcStatement& s, int row)
{
    RuleResult r;
    if (!validRow(s, row))
        return r;
    PurcLine& l = s.lines[static_cast<size_t>(row)];
    // Without a quantity the line is left exactly as it was, mark and amounts included, and the
    // focus goes to the missing cell.
    if (!l.qty) {
        r.messages << QStringLiteral("수량을 확인하십시오.");
        r.focusColumn = PurcCol::Qty;
        return r;
    }
    // Pricing from the unit price cancels an earlier split; otherwise ProcPriceAll would later
    // bring the old typed total back.
    l.vatIncluded = false;
    l.typedTotal.reset();
    // A blank price becomes a real zero and stays on the line.
    l.price = l.price.value_or(Money());
    const auto priced = LineArithmetic::price(*l.qty, *l.price, Money(), l.isTaxFree(), vatOf(s));
    if (!priced) {
        r.messages << supplyRefusedMessage();
        // Emptied before summing, so the refused line adds nothing to the totals.
        clearAmounts(l);
        r.focusColumn = PurcCol::Price;
        ProcSum(s);
        return r;
    }
    setAmounts(l, priced->amounts);
    ProcSum(s);
    return r;
}

RuleResult ProcPriceAll(PurcStatement& s)
{
    if (s.lines.empty() || !s.lines.front().hasProduct())
        return {};
    for (PurcLine& l : s.lines) {
        if (beyondSupply(l)) {
            clearAmounts(l);
            continue;
        }
        // Nothing to multiply, so a taxable line keeps the amounts it has. A tax-free one still
        // loses its tax: supply 5,000 with tax 500 becomes tax 0 and total 5,000.
        if (!l.qty || !l.price) {
            if (l.isTaxFree()) {
                l.tax = Money();
                l.total = l.supply;
            }
            continue;
        }
        const Money gross = roundedWon(*l.qty, *l.price);
        if (l.isTaxFree())
            // Quantity × price as on a taxable line, so a price changed without
            // Enter is not stored beside a stale supply.
            setAmounts(l, LineArithmetic::exclusive(gross, true, vatOf(s)));
        else if (l.vatIncluded)
            // The total the user typed stays the line's total.
            setAmounts(l, LineArithmetic::included(l.typedTotal.value_or(gross), vatOf(s)));
        else
            setAmounts(l, LineArithmetic::exclusive(gross, false, vatOf(s)));
    }
    return ProcSum(s);
}

RuleResult DividePrice(PurcStatement& s, int row)
{
    RuleResult r;
    if (!validRow(s, row))
        return r;
    PurcLine& l = s.lines[static_cast<size_t>(row)];
    if (l.isTaxFree() || !l.total)
        return r;
    // Copied first, because setAmounts overwrites the cell it comes from and the typed figure is
    // still needed for typedTotal.
    const Money g = *l.total;
    // A blank quantity or price goes in as zero, so a total can be split on a line that has
    // neither.
    const auto split = LineArithmetic::divide(l.qty.value_or(Money()), l.price.value_or(Money()), Money(), g, vatOf(s));
    if (!split) {
        // Not below quantity × price with VAT: nothing to split; the line shows
        // its own amounts again, as it will be stored.
        l.vatIncluded = false;
        l.typedTotal.reset();
        // With supply 1,000 and tax 100 the total cell goes back to 1,100, whatever was typed.
        if (l.supply)
            l.total = *l.supply + l.tax.value_or(Money());
        return r;
    }
    setAmounts(l, split->amounts);
    l.vatIncluded = true;
    l.typedTotal = g;
    ProcSum(s);
    return r;
}

RuleResult ProcSum(PurcStatement& s)
{
    Money supply, tax;
    for (const PurcLine& l : s.lines) {
        supply += l.supply.value_or(Money());
        tax += l.tax.value_or(Money());
    }
    // The lines are added unrounded and each sum is rounded once, so fractions on single lines do
    // not add up to a rounding error.
    s.supply = supply.roundToWonHalfEven();
    s.tax = tax.roundToWonHalfEven();
    if (s.discount.roundToWonHalfEven() != s.discount)
        throw ConvertError(FormatAmountText(s.discount));
    // Supply 10,000, tax 1,000 and discount 500 give a total of 10,500; with a receivable of 2,000
    // the grand total is 12,500.
    s.total = s.supply + s.tax - s.discount;
    s.sum = s.receivable + s.total;
    return {};
}

bool vatOnForStoredLines(const std::vector<PurcLine>& lines, int vatRate)
{
    for (const PurcLine& l : lines) {
        // Only a taxable line with a supply and a tax of exactly zero can tell anything; a blank
        // tax is no evidence.
        if (l.isTaxFree() || !l.supply || !l.tax || !l.tax->isZero())
            continue;
        const Money base = l.vatIncluded && l.total ? *l.total : *l.supply;
        // A supply of 10,000 stored with zero tax would carry 1,000 at 10 percent, so the box was
        // off. One such line decides.
        if (!LineArithmetic::exclusive(base, false, {true, vatRate}).tax.isZero())
            return false;
    }
    return true;
}

std::optional<int> lineBeyondSupply(const std::vector<PurcLine>& lines)
{
    // The index counts the lines without a product too, though they are never reported, so it can
    // be used as a grid position.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].hasProduct() && beyondSupply(lines[i]))
            return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> lineWithoutQuantity(const std::vector<PurcLine>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].hasProduct() && !lines[i].qty)
            return static_cast<int>(i);
    return std::nullopt;
}

void removeEmptyLines(PurcStatement& s)
{
    std::erase_if(s.lines, [](const PurcLine& l) { return !l.hasProduct(); });
}
