/*
 * Computes the amounts of a purchase statement in memory. The line rules are shared with
 * TradeRules, which receives this side's ProcSum through the sum wrapper, so a change to a line
 * can carry on into the totals.
 */
#include "documents/PurcStatement.h"

#include "core/AmountText.h"
#include "core/ConvertError.h"
#include "core/MoneyRange.h"

PurcLine PurcLine::fromCells(const QStringList& c)
{
    PurcLine l;
    l.readCells(c);
    return l;
}

namespace {
RuleResult sum(PurcStatement& s)
{
    return ProcSum(s);
}
}

RuleResult ProcPrice(PurcStatement& s, int row)
{
    return TradeRules::procPrice(s, row, sum);
}

RuleResult ProcPriceAll(PurcStatement& s)
{
    return TradeRules::procPriceAll(s, sum);
}

RuleResult DividePrice(PurcStatement& s, int row)
{
    // An empty total cell says nothing on this side.
    return TradeRules::dividePrice(s, row, sum, QString());
}

RuleResult ProcSum(PurcStatement& s)
{
    Money supply, tax;
    for (const PurcLine& l : s.lines) {
        supply += l.supply.value_or(Money());
        tax += l.tax.value_or(Money());
    }
    s.supply = supply.roundToWonHalfEven();
    s.tax = tax.roundToWonHalfEven();
    // Thrown after supply and tax are set but before total and sum, which then keep their earlier
    // values.
    if (s.discount.roundToWonHalfEven() != s.discount)
        throw ConvertError(FormatAmountText(s.discount));
    // Supply 10,000, tax 1,000 and discount 500 give 10,500.
    s.total = s.supply + s.tax - s.discount;
    MoneySum withBalance;
    withBalance += s.receivable;
    withBalance += s.total;
    // A balance owed near the largest amount leaves no room: the figure, not the typing, is at fault.
    if (!withBalance.fits())
        throw AmountRangeError(QStringLiteral("총합계가 처리할 수 있는 금액을 넘었습니다.\r\r전잔금과 합계금액을 확인해 주십시오."));
    s.sum = withBalance.value();
    return {};
}

bool vatOnForStoredLines(const std::vector<PurcLine>& lines, int vatRate)
{
    for (const PurcLine& l : lines) {
        if (l.isTaxFree() || !l.supply || !l.tax || !l.tax->isZero())
            continue;
        const Money base = l.vatIncluded && l.total ? *l.total : *l.supply;
        // One such line settles it: 10,000 stored with zero tax, where the rate would give 1,000,
        // returns false. A statement without lines returns true.
        if (!LineArithmetic::exclusive(base, false, {true, vatRate}).tax.isZero())
            return false;
    }
    return true;
}
