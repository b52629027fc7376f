/*
 * Computes a sales statement in memory: rows to and from grid cells, line arithmetic, totals with
 * VAT and round-off, and the money collected with it. The line rules run through TradeRules and
 * end in ProcSum, which takes one pass over the lines, or two when the VAT box has to go off.
 * CollectSum and CollectSum2 set the collected total first, because the grand total may subtract
 * it, and judge the collection state afterwards against the new total. Results are written into
 * the statement passed in.
 */
#include "documents/SaleStatement.h"

#include "core/AmountText.h"

namespace {
const Money kZero;

qint64 pow10(int k)
{
    qint64 p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

// Every line recomputed as on saving.
void recomputeLines(SaleStatement& s)
{
    for (SaleLine& l : s.lines)
        TradeRules::recomputeLine(s, l);
}

enum class CutMode { Taxable, TaxFree, Whole };

Money absolute(Money m)
{
    return m.isNegative() ? -m : m;
}

// One pass of the totals; true when the VAT box has to go off first.
bool sumOnce(SaleStatement& s, QStringList& messages)
{
    // S and T are supply and tax of all lines; A is the taxable lines with their tax, B the supply
    // of the other lines. A line without supply or tax adds nothing for it.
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
    s.supply = S.roundToWonHalfEven();
    s.tax = T.roundToWonHalfEven();
    const Money Z = S + T;

    if (!s.roundOn) {
        s.roundOff = kZero;
    } else if (const int k = roundOffDigits(s.roundUnit); k == 0) {
        // Only the four units are offered; anything else cuts nothing.
        s.roundOff = kZero;
    } else {
        // With unit "100", k is 3 and the threshold 1,000 won. The cut comes off the taxable part
        // if that reaches the threshold, else off the tax-free part, else off the whole, which
        // must reach it too.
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
        if (absolute(base) < threshold) {
            messages << QStringLiteral("합계금액 전체는 절사할 수 없습니다.");
            s.roundOff = kZero;
        } else {
            // The cut is measured on Z but taken off the chosen part. A = 11,550, B = 480 and k =
            // 3 give Z = 12,030, a cut of 30 and a = 11,520; adding B back makes 12,000.
            const Money cut = roundOffCut(Z, k);
            const Money a = base - cut;
            Money supplyPart = a, taxPart;
            if (s.vatOn && hasTaxable) {
                supplyPart = splitVatIncluded(a).supply;
                // The tax is the remainder of the split, so supplyPart and taxPart add up to
                // exactly a.
                taxPart = a - supplyPart;
            } else if (s.vatOn) {
                // Leaves before total and sum are set, so ProcSum has to run a second pass; with
                // vatOn false that pass does not come here.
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
    s.total = s.supply + s.tax - s.discount;
    s.sum = s.receivable + s.total - (collectionCountsInSum(s) ? s.collected : kZero);
    return false;
}

}

QStringList SaleLine::cells() const
{
    QStringList c = TradeLine::cells();
    c[SaleCol::PrcIn] = moneyCellText(purchasePrice);
    c[SaleCol::Margin] = moneyCellText(margin);
    c[SaleCol::MarginRate] = marginRate ? QString::number(*marginRate) : QString();
    return c;
}

SaleLine SaleLine::fromCells(const QStringList& c)
{
    // A row shorter than the grid reads as if its missing cells were empty.
    const auto at = [&c](int i) { return i < c.size() ? c[i] : QString(); };
    SaleLine l;
    l.readCells(c);
    l.purchasePrice = moneyInCell(at(SaleCol::PrcIn));
    l.margin = moneyInCell(at(SaleCol::Margin));
    if (const auto rate = moneyInCell(at(SaleCol::MarginRate)))
        l.marginRate = rate->roundToWonHalfEven().won();
    return l;
}

RuleResult ProcPrice(SaleStatement& s, int row)
{
    return TradeRules::procPrice(s, row, [](SaleStatement& t) { return ProcSum(t); });
}

RuleResult ProcPriceAll(SaleStatement& s)
{
    return TradeRules::procPriceAll(s, [](SaleStatement& t) { return ProcSum(t); });
}

RuleResult DividePrice(SaleStatement& s, int row)
{
    return TradeRules::dividePrice(s, row, [](SaleStatement& t) { return ProcSum(t); },
                                   QStringLiteral("부가세포함 합계금액을 확인하십시오."));
}

RuleResult ProcSum(SaleStatement& s)
{
    RuleResult r;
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
    // Set before the totals run, since sum may subtract it. For a total of 10,000, a collection of
    // 4,000 gives "1" and 10,000 or more gives "2"; a negative one counts as nothing.
    s.collected = s.cash + s.card + s.draft;
    // The total does not depend on the collection; the state compares with a fresh one.
    RuleResult r = totals(s);
    const Money c = s.collected;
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
    if (collectedBefore(s)) {
        // Starting from receivable1 and not from receivable keeps repeated calls from taking the
        // collection off twice. With receivable1 50,000, collected 20,000 and total 10,000,
        // receivable becomes 30,000 and sum 40,000.
        if (s.receivable1)
            s.receivable = *s.receivable1 - s.collected;
        s.sum = s.receivable + s.total;
    }
    return r;
}

RuleResult CollectSum2(SaleStatement& s)
{
    if (isCompleteDate(s.collectDate))
        return collectSum(s, ProcSum2);
    return collectSum(s, ProcSum);
}

Money balanceBeforeCollection(const SaleStatement& s)
{
    return collectionCountsInSum(s) ? s.sum + s.collected : s.sum;
}

int roundOffDigits(const QString& unit)
{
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
    // The unit is in raw steps, so fractions of a won are cut as well: 12,345.5 with 2 digits
    // gives 45.5.
    const int64_t unit = Money::Scale * pow10(digits);
    // C++'s remainder keeps the sign of the amount: the cut goes toward zero.
    return Money::fromRaw(amount.raw() % unit);
}

bool collectionCountsInSum(const SaleStatement& s)
{
    if (!isCompleteDate(s.collectDate))
        return false;
    return s.collectDate <= s.date;
}

bool vatOnForLoadedLines(const std::vector<SaleLine>& lines, int vatRate)
{
    // Not the first or last line alone: a line priced 0 first turned the box
    // off, and the save took the tax off every other line.
    for (const SaleLine& l : lines) {
        // Only a taxable line stored with zero tax can speak against the box: at 10 percent a
        // supply of 10,000 would carry 1,000, so such a line turns it off.
        if (l.duty != QLatin1String("F") || !l.supply || !l.tax || !l.tax->isZero())
            continue;
        const Money base = l.vatIncluded && l.total ? *l.total : *l.supply;
        if (!LineArithmetic::exclusive(base, false, {true, vatRate}).tax.isZero())
            return false;
    }
    return true;
}
