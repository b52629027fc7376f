/*
 * Computes a sales statement held as a plain value, without screen or database. The Proc and
 * Divide rules change one line or all lines and then run ProcSum, which adds the lines up, applies
 * the rounding cut, the discount and the balance, and may switch VAT off. CollectSum and
 * CollectSum2 first add up the collection and then run the totals, since the grand sum may
 * subtract it. Messages and the column to focus travel back in RuleResult; cells() and fromCells()
 * carry a line to the grid and back.
 */
#include "sales/SaleStatement.h"

#include "core/AmountText.h"

namespace {
const Money kZero;

// Gives 1 for k of 0 or less. The digits passed on from roundOffDigits are at most 4, far from
// overflowing.
qint64 pow10(int k)
{
    qint64 p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

Money valueOr0(const std::optional<Money>& m)
{
    return m.value_or(kZero);
}

LineArithmetic::Vat vatOf(const SaleStatement& s)
{
    return {s.vatOn, s.vatRate};
}

void setAmounts(SaleLine& l, const LineArithmetic::Amounts& a)
{
    l.supply = a.supply;
    l.tax = a.tax;
    l.total = a.total;
}

void setMargin(SaleLine& l, const Margin& m)
{
    l.margin = m.amount;
    l.marginRate = m.rate;
}

// The line's amounts as a VAT-included total g splits them.
void splitIncluded(const SaleStatement& s, SaleLine& l, Money g)
{
    setAmounts(l, LineArithmetic::included(g, vatOf(s)));
}

// The line's supply and tax from quantity × price, at the company's rate.
void computeExclusive(const SaleStatement& s, SaleLine& l, Money supply)
{
    setAmounts(l, LineArithmetic::exclusive(supply, l.isTaxFree(), vatOf(s)));
}

bool validRow(const SaleStatement& s, int row)
{
    return row >= 0 && row < static_cast<int>(s.lines.size());
}

bool beyondSupply(const SaleLine& l)
{
    // Asks LineArithmetic::price only whether the supply fits; purchase price and VAT do not
    // matter for that, so neutral values go in. A line lacking quantity or price is not beyond.
    return l.qty && l.price && !LineArithmetic::price(*l.qty, *l.price, Money(), false, {}).has_value();
}

// Every line recomputed as on saving; margins and price texts stay. A line
// whose supply does not fit is left without amounts, as Enter leaves it.
void recomputeLines(SaleStatement& s)
{
    for (SaleLine& l : s.lines) {
        if (beyondSupply(l)) {
            l.supply.reset();
            l.tax.reset();
            l.total.reset();
            continue;
        }
        if (l.isTaxFree()) {
            // Like a taxable line, a tax-free one follows quantity × price, so a
            // price changed without Enter is not saved with a stale supply.
            if (l.qty && l.price)
                l.supply = roundedWon(*l.qty, *l.price);
            l.tax = kZero;
            l.total = l.supply;
            continue;
        }
        // Without both factors there is nothing to compute from, so the line keeps the amounts it
        // has.
        if (!l.qty || !l.price)
            continue;
        const Money gross = roundedWon(*l.qty, *l.price);
        // A VAT-included line is split from the total the user typed. If none is kept, quantity ×
        // price itself is taken as the VAT-included amount.
        if (l.vatIncluded)
            splitIncluded(s, l, l.typedTotal.value_or(gross));
        else
            computeExclusive(s, l, gross);
    }
}

// The part of the statement the rounding cut is taken from; sumOnce tries them in this order.
enum class CutMode { Taxable, TaxFree, Whole };

Money absolute(Money m)
{
    return m.isNegative() ? -m : m;
}

// One pass of the totals; true when the VAT box has to go off first.
bool sumOnce(SaleStatement& s, QStringList& messages)
{
    // S and T add up supply and tax of the lines, A is the taxable lines with their tax, B the
    // supply of the rest. Only a duty of "F" counts as taxable here.
    Money S, T, A, B;
    bool hasTaxable = false;
    for (const SaleLine& l : s.lines) {
        const bool taxable = l.duty == QLatin1String("F");
        hasTaxable = hasTaxable || taxable;
        if (l.supply) {
            S += *l.supply;
            (taxable ? A : B) += *l.supply;
        }
        if (l.tax) {
            T += *l.tax;
            if (taxable)
                A += *l.tax;
        }
    }
    // The sums are rounded to whole won for display, while Z keeps the unrounded figures so that
    // the cut also removes a fraction of a won.
    s.supply = S.roundToWonHalfEven();
    s.tax = T.roundToWonHalfEven();
    const Money Z = S + T;

    if (!s.roundOn) {
        s.roundOff = kZero;
    } else if (const int k = roundOffDigits(s.roundUnit); k == 0) {
        // Only the four units are offered; anything else cuts nothing.
        s.roundOff = kZero;
    } else {
        // The part to be cut must be at least 10^k won. The cut is smaller than that, so
        // subtracting it cannot empty the part. Unit "10" gives k = 2 and a threshold of 100 won.
        const Money threshold = Money::fromWon(pow10(k));
        CutMode mode = CutMode::Whole;
        Money base = Z;
        if (absolute(A) >= threshold) {
            mode = CutMode::Taxable;
            base = A;
        } else if (absolute(B) >= threshold) {
            mode = CutMode::TaxFree;
            base = B;
        }
        // Too small an amount is left uncut: supply and tax stay as summed above and only the
        // message tells.
        if (absolute(base) < threshold) {
            messages << QStringLiteral("합계금액 전체는 절사할 수 없습니다.");
            s.roundOff = kZero;
        } else {
            // The cut comes from the whole sum but is taken off one part. With A 11,000, B 1,234
            // and unit "10", Z is 12,234 and the cut 34; the taxable part becomes 10,966, and with
            // B the statement comes to 12,200. The tax is what the split supply leaves over, so
            // the two add up exactly.
            const Money cut = roundOffCut(Z, k);
            const Money a = base - cut;
            Money supplyPart = a, taxPart;
            if (s.vatOn && hasTaxable) {
                supplyPart = splitVatIncluded(a).supply;
                taxPart = a - supplyPart;
            } else if (s.vatOn) {
                // Leaves before the total, sum and cut are written; ProcSum has to run a second
                // pass to complete them.
                return true;
            }
            switch (mode) {
            case CutMode::Taxable: s.supply = supplyPart + B; break;
            case CutMode::TaxFree: s.supply = supplyPart + A; break;
            case CutMode::Whole: s.supply = supplyPart; break;
            }
            s.tax = taxPart;
            s.roundOff = cut;
        }
    }
    // Supply 10,000, tax 1,000 and discount 500 give a total of 10,500. With a balance of 20,000
    // and 5,000 collected by the statement date, the sum is 25,500.
    s.total = s.supply + s.tax - s.discount;
    s.sum = s.receivable + s.total - (collectionCountsInSum(s) ? s.collected : kZero);
    return false;
}

}

QStringList SaleLine::cells() const
{
    QStringList c;
    // The order is the SaleCol numbering that fromCells() reads by; a field moved here would come
    // back as another.
    c << pdPk << orgPk << code << name << size << moneyCellText(qty) << unit << moneyCellText(price) << moneyCellText(supply)
      << moneyCellText(tax) << moneyCellText(purchasePrice) << moneyCellText(margin)
      << (marginRate ? QString::number(*marginRate) : QString()) << duty << moneyCellText(total)
      << (vatIncluded ? QStringLiteral("T") : QString()) << remark << moneyCellText(typedTotal);
    return c;
}

SaleLine SaleLine::fromCells(const QStringList& c)
{
    // A row shorter than expected reads as empty text instead of running past its end.
    const auto at = [&c](int i) { return i < c.size() ? c[i] : QString(); };
    SaleLine l;
    l.pdPk = at(SaleCol::Pk);
    l.orgPk = at(SaleCol::Org);
    l.code = at(SaleCol::Code);
    l.name = at(SaleCol::Name);
    l.size = at(SaleCol::Size);
    l.qty = moneyInCell(at(SaleCol::Qty));
    l.unit = at(SaleCol::Unit);
    l.price = moneyInCell(at(SaleCol::Price));
    l.supply = moneyInCell(at(SaleCol::Supply));
    l.tax = moneyInCell(at(SaleCol::Tax));
    l.purchasePrice = moneyInCell(at(SaleCol::PrcIn));
    l.margin = moneyInCell(at(SaleCol::Margin));
    if (const auto rate = moneyInCell(at(SaleCol::MarginRate)))
        l.marginRate = rate->roundToWonHalfEven().won();
    l.duty = at(SaleCol::Duty);
    l.total = moneyInCell(at(SaleCol::Total));
    l.vatIncluded = at(SaleCol::Vat).trimmed() == QLatin1String("T");
    l.remark = at(SaleCol::Remark);
    // A typed total left in the hidden cell of a line no longer VAT-included is dropped here.
    if (l.vatIncluded)
        l.typedTotal = moneyInCell(at(SaleCol::TypedTotal));
    return l;
}

RuleResult ProcPrice(SaleStatement& s, int row)
{
    RuleResult r;
    // Rows count from 0 here, while the grid counts from 1. A row outside the lines answers an
    // empty result and changes nothing.
    if (!validRow(s, row))
        return r;
    SaleLine& l = s.lines[static_cast<size_t>(row)];
    if (!l.qty) {
        r.messages << QStringLiteral("수량을 확인하십시오.");
        r.focusColumn = SaleCol::Qty;
        return r;
    }
    // The line is computed from quantity × price again, so an earlier VAT-included total no longer
    // applies and must not be split later by recomputeLines.
    l.vatIncluded = false;
    l.typedTotal.reset();
    const Money q = *l.qty;
    const Money p = valueOr0(l.price);
    const Money c = valueOr0(l.purchasePrice);
    // A missing price becomes an actual zero, so the line then shows 0 rather than a blank.
    l.price = p;
    const auto priced = LineArithmetic::price(q, p, c, l.isTaxFree(), vatOf(s));
    if (!priced) {
        r.messages << supplyRefusedMessage();
        l.supply.reset();
        l.tax.reset();
        l.total.reset();
        r.focusColumn = SaleCol::Price;
        // The totals leave the line's old figures out.
        ProcSum(s);
        return r;
    }
    setAmounts(l, priced->amounts);
    setMargin(l, priced->margin);
    r.messages << ProcSum(s).messages;
    return r;
}

RuleResult ProcPriceAll(SaleStatement& s)
{
    // With no product on the first line nothing is recomputed, and the totals stay as they were
    // too.
    if (s.lines.empty() || !s.lines.front().hasProduct())
        return {};
    recomputeLines(s);
    return ProcSum(s);
}

RuleResult DividePrice(SaleStatement& s, int row)
{
    RuleResult r;
    if (!validRow(s, row))
        return r;
    SaleLine& l = s.lines[static_cast<size_t>(row)];
    if (l.isTaxFree())
        return r;
    if (!l.total) {
        r.messages << QStringLiteral("부가세포함 합계금액을 확인하십시오.");
        r.focusColumn = SaleCol::Total;
        return r;
    }
    const Money q = valueOr0(l.qty);
    const Money p = valueOr0(l.price);
    const Money g = *l.total;
    const auto split = LineArithmetic::divide(q, p, valueOr0(l.purchasePrice), g, vatOf(s));
    if (!split) {
        // Not below quantity × price with VAT: no VAT-included total. The line
        // shows its own amounts again, as it will be saved.
        l.vatIncluded = false;
        l.typedTotal.reset();
        if (l.supply)
            l.total = *l.supply + valueOr0(l.tax);
        return r;
    }
    setAmounts(l, split->amounts);
    setMargin(l, split->margin);
    l.vatIncluded = true;
    // Kept apart from the total so that recomputeLines can split the same typed figure again
    // rather than quantity × price.
    l.typedTotal = g;
    r.messages << ProcSum(s).messages;
    return r;
}

RuleResult ProcSum(SaleStatement& s)
{
    RuleResult r;
    // A pass asks for this only while VAT is on, so the second one cannot ask again. The first
    // left no message behind, so nothing is said twice.
    if (sumOnce(s, r.messages)) {
        // No taxable line: the statement goes without VAT, as a click on the box would.
        s.vatOn = false;
        if (!s.lines.empty() && s.lines.front().hasProduct())
            recomputeLines(s);
        sumOnce(s, r.messages);
    }
    return r;
}

namespace {
RuleResult collectSum(SaleStatement& s, RuleResult (*totals)(SaleStatement&))
{
    // Set before the totals run, because they may subtract it from the sum.
    s.collected = s.cash + s.card + s.draft;
    // The total does not depend on the collection; the state compares with a fresh one.
    RuleResult r = totals(s);
    const Money c = s.collected;
    // "0" is nothing collected or a negative amount, "1" a part, "2" the total or more. For a
    // total of 10,500, 5,000 gives "1" and 10,500 gives "2".
    if (c.isNegative() || c.isZero())
        s.cbMemo = QStringLiteral("0");
    else if (c < s.total)
        s.cbMemo = QStringLiteral("1");
    else
        s.cbMemo = QStringLiteral("2");
    return r;
}

bool collectedBefore(const SaleStatement& s)
{
    // Dates are compared as text, which follows the calendar as they are written year first. The
    // same day does not count as before.
    return isCompleteDate(s.collectDate) && s.collectDate < s.date;
}
}

RuleResult CollectSum(SaleStatement& s)
{
    return collectSum(s, ProcSum);
}

RuleResult ProcSum2(SaleStatement& s)
{
    RuleResult r = ProcSum(s);
    // An earlier collection is moved into the balance: 20,000 less 5,000 gives 15,000, and with a
    // total of 10,500 the sum is 25,500. The sum is written anew without the collection, which
    // ProcSum had subtracted. Starting from receivable1 keeps a repeated run from deducting it
    // twice.
    if (collectedBefore(s)) {
        if (s.receivable1)
            s.receivable = *s.receivable1 - s.collected;
        s.sum = s.receivable + s.total;
    }
    return r;
}

RuleResult CollectSum2(SaleStatement& s)
{
    return collectSum(s, isCompleteDate(s.collectDate) ? ProcSum2 : ProcSum);
}

Money balanceBeforeCollection(const SaleStatement& s)
{
    // Undoes the subtraction made in the sum: 25,500 with 5,000 collected gives 30,500.
    return collectionCountsInSum(s) ? s.sum + s.collected : s.sum;
}

int roundOffDigits(const QString& unit)
{
    // The result is one more than the zeros of the unit, since the digit at the unit is cut as
    // well: "10" gives 2 and turns 12,345 into 12,300. Other text gives 0, which cuts nothing.
    const QString u = UnformatAmountText(unit).trimmed();
    if (u == QLatin1String("1"))
        return 1;
    if (u == QLatin1String("10"))
        return 2;
    if (u == QLatin1String("100"))
        return 3;
    if (u == QLatin1String("1000"))
        return 4;
    return 0;
}

QString roundUnitCode(const QString& unit)
{
    const int k = roundOffDigits(unit);
    // The code is the digit count, so "100" becomes "3"; roundUnitFromCode turns "3" back into
    // "100".
    return k == 0 ? QString() : QString::number(k);
}

QString roundUnitFromCode(const QString& code)
{
    static const char* units[] = {"1", "10", "100", "1000"};
    bool ok = false;
    const int k = code.trimmed().toInt(&ok);
    return ok && k >= 1 && k <= 4 ? QString::fromLatin1(units[k - 1]) : QString();
}

Money roundOffCut(Money amount, int digits)
{
    // Raw amounts count in parts of a won, so the unit is scaled the same way. For two digits
    // 12,345 gives 45 and -12,345 gives -45.
    const int64_t unit = Money::Scale * pow10(digits);
    // C++'s remainder keeps the sign of the amount: the cut goes toward zero.
    return Money::fromRaw(amount.raw() % unit);
}

bool collectionCountsInSum(const SaleStatement& s)
{
    // An incomplete date would still compare as text, so it is ruled out first. A collection on
    // the statement date itself counts.
    if (!isCompleteDate(s.collectDate))
        return false;
    return s.collectDate <= s.date;
}

bool vatOnForLoadedLines(const std::vector<SaleLine>& lines)
{
    if (lines.empty())
        return true;
    const auto taxableWithoutTax = [](const SaleLine& l) {
        return l.duty == QLatin1String("F") && l.tax && l.tax->isZero();
    };
    // Only the first and last lines are looked at. A taxable line with a tax of exactly zero tells
    // that VAT was off; a line with no tax value says nothing.
    return !taxableWithoutTax(lines.front()) && !taxableWithoutTax(lines.back());
}

std::optional<int> lineBeyondSupply(const std::vector<SaleLine>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].hasProduct() && beyondSupply(lines[i]))
            return static_cast<int>(i);
    return std::nullopt;
}

void removeEmptyLines(SaleStatement& s)
{
    std::erase_if(s.lines, [](const SaleLine& l) { return !l.hasProduct(); });
}
