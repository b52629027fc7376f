/*
 * Runs the sales statement's rules on an estimate. Each rule call copies the estimate into a
 * temporary statement, runs the shared rule there and copies the results back, turning the focus
 * column into an estimate column. One column map serves this and the conversion of grid rows to
 * sales lines and back. The amount in Korean words is computed separately.
 */
#include "sales/Estimate.h"

#include "core/AmountText.h"

namespace EstimRules {
namespace {

// The estimate's cells by the statement's columns.
constexpr int kToSale[EstimCol::Count] = {
    SaleCol::Pk,     SaleCol::Org, SaleCol::Code, SaleCol::Name,  SaleCol::Size, SaleCol::Qty, SaleCol::Unit,
    SaleCol::Price,  SaleCol::Supply, SaleCol::Tax, SaleCol::Total, SaleCol::Duty, SaleCol::Vat, SaleCol::Remark,
};

// A negative column passes through unchanged, and a statement column the estimate lacks gives -1.
// SaleCol::Total gives 10, the estimate's Sum.
int estimColumnOf(int saleCol)
{
    if (saleCol < 0)
        return saleCol;
    for (int c = 0; c < EstimCol::Count; ++c)
        if (kToSale[c] == saleCol)
            return c;
    return -1;
}

SaleStatement asStatement(const Estimate& e)
{
    SaleStatement s;
    // A marked line keeps the total typed into it: a save or the VAT box splits
    // that again, never quantity × price, so what is stored is what was shown.
    s.lines = e.lines;
    s.vatRate = e.vatRate;
    s.vatOn = e.vatOn;
    s.discount = e.discount;
    // A rule that leaves the totals alone (a total the line refuses) gives
    // back the totals shown, never none.
    s.supply = e.supply;
    s.tax = e.tax;
    s.total = e.total;
    s.roundOn = false;   // no round-off, balance or collection on an estimate
    return s;
}

// The discount and VAT rate are inputs only: a rule's change to them would not reach the estimate.
// The statement's lines are moved out, so it is spent afterwards.
RuleResult takeBack(Estimate& e, SaleStatement& s, RuleResult r)
{
    e.lines = std::move(s.lines);
    e.vatOn = s.vatOn;
    e.supply = s.supply;
    e.tax = s.tax;
    e.total = s.total;
    r.focusColumn = estimColumnOf(r.focusColumn);
    return r;
}

template <class Rule>
RuleResult run(Estimate& e, Rule rule)
{
    // The rule sees only the copy; if it throws, the estimate is unchanged.
    SaleStatement s = asStatement(e);
    RuleResult r = rule(s);
    return takeBack(e, s, std::move(r));
}

}

SaleLine lineFromCells(const QStringList& c)
{
    // Starts with a blank for every statement column up to TypedTotal, so columns the estimate
    // lacks, and cells missing from a short row, stay empty.
    QStringList sale;
    for (int i = 0; i <= SaleCol::TypedTotal; ++i)
        sale << QString();
    for (int i = 0; i < EstimCol::Count && i < c.size(); ++i)
        sale[kToSale[i]] = c[i];
    sale[SaleCol::TypedTotal] = c.value(EstimCol::TypedTotal);
    return SaleLine::fromCells(sale);
}

QStringList cells(const SaleLine& line)
{
    const QStringList sale = line.cells();
    QStringList out;
    for (int i = 0; i < EstimCol::Count; ++i)
        out << sale.value(kToSale[i]);
    // The typed total goes to index 14, just after the visible cells, where lineFromCells looks
    // for it.
    out << sale.value(SaleCol::TypedTotal);
    return out;
}

RuleResult ProcPrice(Estimate& e, int row)
{
    // Stops before the shared rule runs, leaving the line's amounts alone. The focus is already an
    // estimate column, so it skips the mapping. A row out of range is left to the shared rule.
    if (row >= 0 && row < static_cast<int>(e.lines.size()) && !e.lines[static_cast<size_t>(row)].qty) {
        RuleResult r;
        r.messages << QStringLiteral("수량을 입력하십시오");
        r.focusColumn = EstimCol::Qty;
        return r;
    }
    return run(e, [row](SaleStatement& s) { return ::ProcPrice(s, row); });
}

RuleResult ProcPriceAll(Estimate& e)
{
    return run(e, [](SaleStatement& s) { return ::ProcPriceAll(s); });
}

RuleResult DividePrice(Estimate& e, int row)
{
    return run(e, [row](SaleStatement& s) { return ::DividePrice(s, row); });
}

RuleResult ProcSum(Estimate& e)
{
    return run(e, [](SaleStatement& s) { return ::ProcSum(s); });
}

QString lineOrder(int index, int count)
{
    return LetterRows::lineOrder(index, count);
}

QString amountInWords(const Money& amount)
{
    static const QString digits[] = {QString(), QStringLiteral("일"), QStringLiteral("이"), QStringLiteral("삼"),
                                     QStringLiteral("사"), QStringLiteral("오"), QStringLiteral("육"),
                                     QStringLiteral("칠"), QStringLiteral("팔"), QStringLiteral("구")};
    static const QString small[] = {QString(), QStringLiteral("십"), QStringLiteral("백"), QStringLiteral("천")};
    static const QString large[] = {QString(), QStringLiteral("만"), QStringLiteral("억"), QStringLiteral("조"),
                                    QStringLiteral("경")};
    qint64 won = amount.isNegative() ? -amount.won() : amount.won();
    // Tested before the sign is used, so a zero won amount never gets the minus word.
    if (won == 0)
        return QStringLiteral("영");
    QString out;
    // Takes four digits at a time from the right: 1,234,500 gives 4500, "사천오백", then 123, put in
    // front as "일백이십삼만". A qint64 has at most 19 digits, so five group names are enough.
    for (int group = 0; won > 0; ++group, won /= 10000) {
        const int part = static_cast<int>(won % 10000);
        // A group of zeros adds no name, yet the group still counts: 100,000,000 reads "일억".
        if (part == 0)
            continue;
        QString words;
        int p = part;
        for (int pos = 0; p > 0; ++pos, p /= 10) {
            const int d = p % 10;
            // Zeros are silent but a one is spelled out, so 10 reads "일십".
            if (d != 0)
                words.prepend(digits[d] + small[pos]);
        }
        out.prepend(words + large[group]);
    }
    return amount.isNegative() ? QStringLiteral("마이너스 ") + out : out;
}

}
