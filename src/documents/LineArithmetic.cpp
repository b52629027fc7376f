#include "documents/LineArithmetic.h"
#include "core/ConvertError.h"

#include "core/AmountText.h"

namespace {

// The rate in whole percent of part on whole, 0 when either is 0.
qint64 percentOf(Money part, Money whole)
{
    if (part.isZero() || whole.isZero())
        return 0;
    return part.mulDiv(100, whole.raw()).raw();
}

}

Money roundedWon(Money a, Money b, qint64 num, qint64 den)
{
    return Money::productToWon(a, b, num, den);
}

Margin lineMargin(Money qty, Money price, Money purchase, Money sales)
{
    Margin m;
    m.amount = roundedWon(qty, price - purchase);
    m.rate = percentOf(m.amount, sales);
    return m;
}

namespace LineArithmetic {

Amounts exclusive(Money supply, bool taxFree, const Vat& vat)
{
    const Money tax = (!taxFree && vat.on) ? roundedWon(supply, Money::fromWon(1), vat.rate, 100) : Money();
    return {supply, tax, supply + tax};
}

Amounts included(Money g, const Vat& vat)
{
    const Money supply = splitVatIncluded(g).supply;
    const Money tax = vat.on ? g - supply : Money();
    return {supply, tax, supply + tax};
}

// Digits and separators only: a return's line is the negation of a line that
// fitted, and is saved again as it was.
bool supplyTooLong(Money supply)
{
    return FormatAmountText(supply.isNegative() ? -supply : supply).size() >= 15;
}

// A product beyond the amounts the program holds is a line that cannot be
// priced, as a supply too long for its cell is, never a conversion error.
std::optional<Priced> price(Money qty, Money price, Money purchase, bool taxFree, const Vat& vat)
{
    try {
        const Money supply = roundedWon(qty, price);
        if (supplyTooLong(supply))
            return std::nullopt;
        return Priced{exclusive(supply, taxFree, vat), lineMargin(qty, price, purchase, supply)};
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

std::optional<Priced> divide(Money qty, Money price, Money purchase, Money g, const Vat& vat)
{
    try {
        // Below quantity × price with VAT in size and of its sign: a negative
        // line is split as a positive one is.
        const Money withVat = roundedWon(price, qty, 11, 10);
        const auto size = [](Money m) { return m.isNegative() ? -m : m; };
        // A line priced 0 has nothing to be below: any total but 0 is split.
        if (withVat.isZero() ? g.isZero()
                             : size(g) >= size(withVat) || (g.isNegative() != withVat.isNegative() && !g.isZero()))
            return std::nullopt;
        const Money net = roundedWon(price, Money::fromWon(1), 10, 11);
        return Priced{included(g, vat), lineMargin(qty, net, purchase, roundedWon(qty, net))};
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

}
