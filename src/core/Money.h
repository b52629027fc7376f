#pragma once
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

// Fixed-point money: a signed 64-bit count of ten-thousandths of a won, the
// currency type every amount is computed in. No floating point anywhere.
// Arithmetic that leaves the range throws ConvertError, as an over-long number
// typed by a user would.
class Money {
public:
    static constexpr int64_t Scale = 10000;
    // The largest whole-won magnitude that fits: 922,337,203,685,477.
    static constexpr int64_t MaxWon = INT64_MAX / Scale;

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t tenThousandths) { return Money(tenThousandths); }
    // Whole won; throws ConvertError beyond MaxWon.
    static Money fromWon(int64_t won);

    // Reads a plain decimal text: blanks around it, an optional sign, digits, an
    // optional '.' and decimals (more than four are rounded half to even).
    // No thousands separators: unformat amount texts first.
    static std::optional<Money> tryParse(QStringView text);
    // Same, but throws ConvertError on a text that is not such a number.
    static Money parse(QStringView text);
    // An amount text ("-1,234.5"): separators removed, then parse; empty reads as zero.
    static Money fromAmountText(QStringView text);

    constexpr int64_t raw() const { return m_raw; }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }

    // The value with as few decimals as it needs ("1234", "-0.5", "12.3456").
    QString toString() const;
    // Whole won; the value must already be whole (use a rounding function first).
    int64_t won() const { return m_raw / Scale; }

    // Rounding rules of the program, by name.
    Money roundToWonHalfEven() const;       // "rounded to the won": ties go to the even won
    Money truncToWon() const;               // "cut to the won": towards zero
    Money roundToDecimalsHalfEven(int decimals) const;   // 0..4 decimals

    // this × num ÷ den, computed exactly and rounded half to even to four decimals.
    Money mulDiv(int64_t num, int64_t den) const;
    // a × b × num ÷ den rounded to the won, ties to the even won, in one step
    // from the exact product (no rounding to four decimals on the way).
    static Money productToWon(Money a, Money b, int64_t num = 1, int64_t den = 1);

    Money operator-() const;
    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    // Product of two money values (quantity × price), rounded half to even to four decimals.
    Money operator*(Money o) const;
    Money operator*(int64_t n) const;
    // Quotient of two money values, rounded half to even to four decimals;
    // throws ConvertError for a zero divisor.
    Money operator/(Money o) const;

    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(int64_t raw) : m_raw(raw) {}
    int64_t m_raw = 0;
};

// A VAT-included amount split into supply and tax: supply = amount × 10 / 11
// rounded to the won half to even, tax = amount − supply (whatever the rate).
struct VatSplit {
    Money supply;
    Money tax;
};
VatSplit splitVatIncluded(Money amount);
