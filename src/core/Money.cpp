/*
 * Computes amounts as 64-bit counts of ten-thousandths of a won, with 128-bit intermediate
 * results. Operations that need rounding share divHalfEven, and results that could leave the range
 * go through checked, which throws AmountRangeError. tryParse reports a bad or too large text as
 * none, and parse turns that into a ConvertError.
 */
#include "core/Money.h"
#include "core/ConvertError.h"

namespace {
using i128 = __int128;

[[noreturn]] void overflow()
{
    throw AmountRangeError(QStringLiteral("금액이 허용 범위를 벗어났습니다."));
}

Money checked(i128 v)
{
    if (v > INT64_MAX || v < INT64_MIN)
        overflow();
    return Money::fromRaw(static_cast<int64_t>(v));
}

// n ÷ d rounded to the nearest integer, ties to the even one.
i128 divHalfEven(i128 n, i128 d)
{
    // Works on magnitudes and restores the sign last, so negative amounts round as positive ones
    // do. Callers must rule out d = 0.
    const bool negative = (n < 0) != (d < 0);
    const i128 a = n < 0 ? -n : n;
    const i128 b = d < 0 ? -d : d;
    i128 q = a / b;
    const i128 r = a % b;
    // On a tie an odd quotient moves up: 25000 ÷ 10000 stays 2, 35000 ÷ 10000 becomes 4.
    if (2 * r > b || (2 * r == b && (q & 1)))
        ++q;
    return negative ? -q : q;
}

constexpr int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
}

Money Money::fromWon(int64_t won)
{
    // Tested before multiplying, since won * Scale is 64-bit arithmetic and could overflow.
    if (won > MaxWon || won < -MaxWon)
        overflow();
    return Money(won * Scale);
}

std::optional<Money> Money::tryParse(QStringView text)
{
    qsizetype i = 0, end = text.size();
    while (i < end && isBlank(text[i]))
        ++i;
    while (end > i && isBlank(text[end - 1]))
        --end;
    bool negative = false;
    if (i < end && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    i128 whole = 0;
    int digits = 0;
    for (; i < end && text[i].isDigit() && text[i].unicode() < 128; ++i, ++digits) {
        whole = whole * 10 + (text[i].unicode() - '0');
        // Stops long digit runs before the 128-bit value can overflow; the exact limit is tested
        // on raw below.
        if (whole > i128(MaxWon) + 1)
            return std::nullopt;
    }
    i128 frac = 0;
    int fracDigits = 0;
    int firstCut = -1;          // the first digit beyond the fourth decimal
    bool restNonZero = false;   // any non-zero digit after that one
    if (i < end && text[i] == QLatin1Char('.')) {
        ++i;
        for (; i < end && text[i].isDigit() && text[i].unicode() < 128; ++i, ++digits) {
            const int d = text[i].unicode() - '0';
            if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (firstCut < 0) {
                firstCut = d;
            } else if (d != 0) {
                restNonZero = true;
            }
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" are read, "." is not.
    if (i != end || digits == 0)
        return std::nullopt;
    i128 raw = whole * Scale + frac * pow10(4 - fracDigits);
    // Ties look at the last kept digit: "0.00005" gives 0 and "0.00015" gives 0.0002. The sign is
    // applied afterwards.
    if (firstCut > 5 || (firstCut == 5 && (restNonZero || (raw & 1))))
        ++raw;
    if (negative)
        raw = -raw;
    if (raw > INT64_MAX || raw < INT64_MIN)
        return std::nullopt;
    return Money(static_cast<int64_t>(raw));
}

Money Money::parse(QStringView text)
{
    if (auto m = tryParse(text))
        return *m;
    throw ConvertError(QStringLiteral("'%1'은(는) 올바른 숫자가 아닙니다.").arg(text.toString()));
}

Money Money::fromAmountText(QStringView text)
{
    QString plain = text.toString();
    plain.remove(QLatin1Char(','));
    if (plain.trimmed().isEmpty())
        return Money();
    return parse(plain);
}

QString Money::toString() const
{
    const bool negative = m_raw < 0;
    // Negating as unsigned also works for INT64_MIN, whose magnitude doesn't fit int64_t.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(m_raw)
                                                  : static_cast<unsigned long long>(m_raw);
    QString s = QString::number(magnitude / Scale);
    unsigned long long frac = magnitude % Scale;
    if (frac != 0) {
        // The padding keeps leading zeros: raw 10500 leaves 500, which becomes "0500" and gives
        // "1.05".
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return negative ? QLatin1Char('-') + s : s;
}

Money Money::roundToWonHalfEven() const
{
    return checked(divHalfEven(m_raw, Scale) * Scale);
}

Money Money::truncToWon() const
{
    return Money(m_raw / Scale * Scale);
}

Money Money::roundToDecimalsHalfEven(int decimals) const
{
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    // With two decimals the unit is 100, so 12.3456 becomes 12.35.
    const int64_t unit = pow10(4 - decimals);
    return checked(divHalfEven(m_raw, unit) * unit);
}

Money Money::mulDiv(int64_t num, int64_t den) const
{
    if (den == 0)
        throw ConvertError(QStringLiteral("0으로 나눌 수 없습니다."));
    return checked(divHalfEven(i128(m_raw) * num, den));
}

Money Money::productToWon(Money a, Money b, int64_t num, int64_t den)
{
    if (den == 0)
        throw ConvertError(QStringLiteral("0으로 나눌 수 없습니다."));
    i128 n;
    // Two raw values always fit 128 bits when multiplied, but a third factor may not.
    if (__builtin_mul_overflow(i128(a.m_raw) * b.m_raw, i128(num), &n))
        overflow();
    // The raw product carries Scale twice, so this divides down to whole won first: 3 × 1500.5 is
    // 4501.5, which rounds to 4502.
    return checked(divHalfEven(n, i128(Scale) * Scale * den) * Scale);
}

Money Money::operator-() const
{
    return checked(-i128(m_raw));
}

Money Money::operator+(Money o) const
{
    return checked(i128(m_raw) + o.m_raw);
}

Money Money::operator-(Money o) const
{
    return checked(i128(m_raw) - o.m_raw);
}

Money Money::operator*(Money o) const
{
    return checked(divHalfEven(i128(m_raw) * o.m_raw, Scale));
}

Money Money::operator*(int64_t n) const
{
    return checked(i128(m_raw) * n);
}

Money Money::operator/(Money o) const
{
    if (o.m_raw == 0)
        throw ConvertError(QStringLiteral("0으로 나눌 수 없습니다."));
    // Scaling up before dividing keeps four decimals: 1 ÷ 3 gives 0.3333.
    return checked(divHalfEven(i128(m_raw) * Scale, o.m_raw));
}

VatSplit splitVatIncluded(Money amount)
{
    // Exact: amount × 10 / 11 to the won in one rounding step.
    const i128 won = divHalfEven(i128(amount.raw()) * 10, i128(11) * Money::Scale);
    const Money s = checked(won * Money::Scale);
    // Subtracting makes the two parts add up to the amount exactly: 1000 splits into 909 and 91.
    return {s, amount - s};
}
