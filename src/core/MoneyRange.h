#pragma once
#include "core/Money.h"

#include <QString>

// What a stored amount may be. The books keep running sums of their amounts
// and the totals triggers negate them; an amount within ±99,999,999,999,999.9999
// leaves room for both, and for any office's figures.
namespace MoneyRange {
inline constexpr Money kLimit = Money::fromRaw(999'999'999'999'999'999LL);
inline bool fits(Money m)
{
    return m <= kLimit && m >= -kLimit;
}
// The refusal of an amount beyond the range, naming the field ("합계금액").
QString refusal(const QString& field);
// Throws AmountRangeError(refusal(field)) when m does not fit.
void check(Money m, const QString& field);
// What a listing's cell holds for a sum that passes the money type: shown
// empty, and named in one message (never a number, so it sorts as no amount).
inline QString overText()
{
    return QStringLiteral("#over#");
}
}

// A sum of many amounts that is exact however far it passes the money type's
// range on the way: only the finished figure has to fit.
class MoneySum {
public:
    MoneySum& operator+=(Money m)
    {
        m_raw += m.raw();
        return *this;
    }
    MoneySum& operator-=(Money m)
    {
        m_raw -= m.raw();
        return *this;
    }
    MoneySum& operator+=(const MoneySum& s)
    {
        m_raw += s.m_raw;
        return *this;
    }
    MoneySum& operator-=(const MoneySum& s)
    {
        m_raw -= s.m_raw;
        return *this;
    }
    // A sum kept in two parts: whole won and the rest (books/MoneySql).
    static MoneySum ofParts(qint64 wholeWon, Money rest)
    {
        MoneySum s;
        s.m_raw = static_cast<__int128>(wholeWon) * Money::Scale + rest.raw();
        return s;
    }
    bool fits() const;
    bool operator==(const MoneySum&) const = default;
    // The figure; throws AmountRangeError when it does not fit the money type.
    Money value() const;

private:
    __int128 m_raw = 0;
};
