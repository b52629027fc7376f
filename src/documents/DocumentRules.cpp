/*
 * Checks, cell conversions and message texts for documents, each worked out from its arguments
 * alone.
 */
#include "documents/DocumentRules.h"
#include "core/AmountText.h"

#include <algorithm>

bool isCompleteDate(const QString& date)
{
    return !date.isEmpty() && !date.contains(QLatin1Char(' '));
}

QString lineOrder(int index, int count)
{
    const int width = std::max(3, static_cast<int>(QString::number(count).size()));
    return QString::number(index + 1).rightJustified(width, QLatin1Char('0'));
}

QString supplyRefusedMessage()
{
    return QStringLiteral("공급가액을 확인하십시오.");
}

bool fitsTotalBox(Money m)
{
    // The sign is dropped before counting, so a negative total passes exactly when its positive
    // does.
    return FormatAmountText(m.isNegative() ? -m : m).size() <= kTotalBoxChars;
}

QString totalsTooLongMessage()
{
    return QStringLiteral("공급가액, 세액, 합계금액은 쉼표를 포함해 14자리까지 저장할 수 있습니다.\r\r"
                          "품목의 금액을 확인해 주십시오.");
}

QString quantityMissingMessage(int line)
{
    return QStringLiteral("%1번째 줄의 수량을 확인하십시오.").arg(line + 1);
}

QString moneyCellText(const std::optional<Money>& m)
{
    return m ? FormatAmountText(*m) : QString();
}

std::optional<Money> moneyInCell(const QString& text)
{
    // A blank cell means no amount, which stays distinct from zero.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return Money::fromAmountText(text);
}
