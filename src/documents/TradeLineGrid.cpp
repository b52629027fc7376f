/*
 * Defines the leading columns of the trade grids and the text helpers that enterFilled uses for
 * typed amounts. Column order matters: TradeLineGrid::Cell and TradeCol address cells by position,
 * so a column inserted here would shift those after it.
 */
#include "documents/TradeLineGrid.h"

#include "core/AmountText.h"

#include <QRegularExpression>

namespace TradeLineGrid {

QList<LineColumn> productColumns()
{
    using C = LineColumn;
    const Qt::Alignment right = Qt::AlignRight;
    return {
        C::hidden(QStringLiteral("PK")),
        C::hidden(QStringLiteral("상품그룹")),
        C::text(QStringLiteral("상품코드"), 70).picked(),
        C::text(QStringLiteral("상품명"), 130).picked(),
        C::text(QStringLiteral("규격"), 70).input(),
        C::quantity(QStringLiteral("수량"), 50).input(),
        C::text(QStringLiteral("단위"), 50).input().aligned(right),
        C::money(QStringLiteral("단가"), 80).input(),
        C::money(QStringLiteral("공급가액"), 90).input(),
        C::money(QStringLiteral("세액"), 80).input(),
    };
}

QString displayForm(const QString& text)
{
    return FormatAmountText(Money::fromAmountText(text));
}

QString typedTaxMessage(Money typed, Money tax)
{
    return QStringLiteral("입력한 세액 %1원은 사용하지 않습니다.\r세액은 공급가액에 따라 계산됩니다.\r\r"
                          "세액은 %2원으로 표시합니다.")
        .arg(FormatAmountText(typed), FormatAmountText(tax));
}

bool quantityTooFine(const QString& text)
{
    static const QRegularExpression nonZeroDigit(QStringLiteral("[1-9]"));
    // Text that reads as zero but holds a digit from 1 to 9 lost its value to rounding: "0.00001"
    // is too fine, while "0.00" is a plain zero.
    return Money::fromAmountText(text).isZero() && text.contains(nonZeroDigit);
}

}
