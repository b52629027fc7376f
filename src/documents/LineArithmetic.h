#pragma once
#include "core/Money.h"

#include <optional>

// The arithmetic of one line of a trade document, sale or purchase: quantity ×
// unit price, its tax at the company's rate, a VAT-included total split back
// into supply and tax, and the margin against the purchase price. Plain values
// in, plain values out; the documents keep their own rows and totals.

// Rounds a × b × num ÷ den to the won, ties to the even won, exactly.
Money roundedWon(Money a, Money b, qint64 num = 1, qint64 den = 1);

// The margin of a line sold at `price` with purchase price `purchase`:
// quantity × (price − purchase) and its rate on `sales`, rounded as the grids show them.
struct Margin {
    Money amount;
    qint64 rate = 0;   // whole percent
};
Margin lineMargin(Money qty, Money price, Money purchase, Money sales);

namespace LineArithmetic {

// The document's VAT settings the lines follow.
struct Vat {
    bool on = true;    // "부가세 계산"
    int rate = 10;     // whole percent
};

// A line's money.
struct Amounts {
    Money supply, tax, total;
};

// A line priced or split, with its margin on the purchase price.
struct Priced {
    Amounts amounts;
    Margin margin;
};

// Supply as given, tax at the rate (none on a tax-free line or with VAT off).
Amounts exclusive(Money supply, bool taxFree, const Vat& vat);
// A VAT-included total g: the supply is g × 10/11 whatever the rate, the tax
// the rest (none with VAT off).
Amounts included(Money g, const Vat& vat);

// A supply too long for its cell: 15 characters or more shown, the sign not
// counted.
bool supplyTooLong(Money supply);

// Quantity × price, taxed, with the margin against `purchase`; nothing when
// the supply is too long for its cell.
std::optional<Priced> price(Money qty, Money price, Money purchase, bool taxFree, const Vat& vat);

// A VAT-included total `g` typed for quantity × price: split, with the margin
// of the price without VAT. Nothing when g is not below quantity × price with
// VAT in size, or of the other sign (then there is nothing to split); on a
// line priced 0 any total but 0 is split.
std::optional<Priced> divide(Money qty, Money price, Money purchase, Money g, const Vat& vat);

}
