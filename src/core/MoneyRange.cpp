/*
 * Refuses amounts beyond the storage limit with a message naming the field, and turns 128-bit sums
 * back into Money.
 */
#include "core/MoneyRange.h"
#include "core/AmountText.h"
#include "core/ConvertError.h"

namespace MoneyRange {

QString refusal(const QString& field)
{
    return QStringLiteral("'%1'의 금액이 너무 큽니다.\r\r%2원에서 %3원 사이로 입력해 주십시오.")
        .arg(field, FormatAmountText(-kLimit), FormatAmountText(kLimit));
}

void check(Money m, const QString& field)
{
    if (!fits(m))
        throw AmountRangeError(refusal(field));
}

}

bool MoneySum::fits() const
{
    return m_raw <= INT64_MAX && m_raw >= INT64_MIN;
}

Money MoneySum::value() const
{
    if (!fits())
        throw AmountRangeError(QStringLiteral("금액이 허용 범위를 벗어났습니다."));
    // The range test above keeps this narrowing from losing digits.
    return Money::fromRaw(static_cast<int64_t>(m_raw));
}
