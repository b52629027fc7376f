/*
 * Pure text and number rules, with no database or widget access. Amount text is stripped of its
 * separators before parsing and formatted again on the way out; edit rights follow from the Opener
 * that openerOf reads from the tag.
 */
#include "master/ProdRules.h"

#include "core/AmountText.h"
#include "core/Money.h"
#include "data/DbError.h"

namespace ProdRules {

PriceSplit splitSalePrice(const QString& priceText)
{
    PriceSplit s;
    s.origin = FormatAmountText(priceText);
    const Money amount = Money::parse(UnformatAmountText(priceText).trimmed());
    const VatSplit v = splitVatIncluded(amount);
    s.supply = FormatAmountText(v.supply);
    s.tax = FormatAmountText(v.tax);
    // Looks at the last digit of the supply: 11,000 splits into 10,000 and 1,000 without a
    // warning, 10,000 into 9,091 and 909 with one.
    s.warn = !s.supply.endsWith(QLatin1Char('0'));
    return s;
}

QString splitWarning(const QString& newPrice)
{
    return QStringLiteral("#주의 \r판매단가: ") + newPrice + QStringLiteral("\r") + QStringLiteral("\r")
        + QStringLiteral("분리한 판매단가의 원단위가 0이 아니면 ") + QStringLiteral("\r")
        + QStringLiteral("부가세가 올바르게 계산되지 않을 수 있으니") + QStringLiteral("\r")
        + QStringLiteral("부가세 포함가로 저장하실 것을 추천합니다.");
}

qint64 stockFromText(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QString plain = UnformatAmountText(text).trimmed();
    bool ok = false;
    const qint64 n = plain.toLongLong(&ok);
    // A number beyond 64 bits ends here too, just like a fraction.
    if (!ok)
        throw ConvertError(QStringLiteral("'%1'은(는) 올바른 정수가 아닙니다.").arg(text));
    return n;
}

Opener openerOf(const QString& tag)
{
    if (tag == QLatin1String("PP"))
        return Opener::PriceTable;
    if (tag == QLatin1String("PPC"))
        return Opener::SalePriceOptions;
    if (tag == QLatin1String("PPC2"))
        return Opener::PurchasePriceOptions;
    return Opener::List;
}

bool isPriceScreen(Opener o)
{
    return o != Opener::List;
}

EditAccess editAccess(Opener o, bool hasProductRight)
{
    EditAccess a;
    a.focusSpecialPrices = o == Opener::PriceTable || o == Opener::SalePriceOptions;
    // The sale price options close the basic fields even for a user who has the product right.
    if (o == Opener::SalePriceOptions)
        a.basicFields = false;
    if (isPriceScreen(o) && !hasProductRight) {
        a.basicFields = false;
        a.helperButtons = false;
    }
    // With the basic fields closed, the special prices are where the work is.
    if (!a.basicFields)
        a.focusSpecialPrices = true;
    return a;
}

}
