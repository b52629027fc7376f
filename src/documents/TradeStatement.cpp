/*
 * Converts a trade line between grid cells and optional amounts, and recomputes supply, tax and
 * total for tax-free, VAT-included and ordinary lines. Cells are matched by TradeCol position, so
 * cells() and readCells must change together.
 */
#include "documents/TradeStatement.h"

#include "core/AmountText.h"
#include "core/ConvertError.h"

QStringList TradeLine::cells() const
{
    QStringList c;
    // Three blanks fill columns 10 to 12, which keeps duty at 13 and the total at 14.
    c << pdPk << orgPk << code << name << size << moneyCellText(qty) << unit << shownPrice() << moneyCellText(supply)
      << moneyCellText(tax) << QString() << QString() << QString() << duty << moneyCellText(total)
      << (vatIncluded ? QStringLiteral("T") : QString()) << remark << moneyCellText(typedTotal);
    return c;
}

QString TradeLine::shownPrice() const
{
    // The typed text holds only while it equals the price: "2,500" stays for 2500, but once the
    // price is 3000 the formatted amount replaces it.
    if (!priceShown.isEmpty() && price && Money::tryParse(QString(priceShown).remove(QLatin1Char(','))) == price)
        return priceShown;
    return moneyCellText(price);
}

void TradeLine::readCells(const QStringList& c)
{
    // A row shorter than the column set reads as if its missing cells were empty.
    const auto at = [&c](int i) { return i < c.size() ? c[i] : QString(); };
    pdPk = at(TradeCol::Pk);
    orgPk = at(TradeCol::Org);
    code = at(TradeCol::Code);
    name = at(TradeCol::Name);
    size = at(TradeCol::Size);
    qty = moneyInCell(at(TradeCol::Qty));
    unit = at(TradeCol::Unit);
    price = moneyInCell(at(TradeCol::Price));
    priceShown = at(TradeCol::Price).trimmed();
    supply = moneyInCell(at(TradeCol::Supply));
    tax = moneyInCell(at(TradeCol::Tax));
    duty = at(TradeCol::Duty);
    total = moneyInCell(at(TradeCol::Total));
    vatIncluded = at(TradeCol::Vat).trimmed() == QLatin1String("T");
    remark = at(TradeCol::Remark);
    // An unmarked line drops its typed total, so a value left in the hidden cell cannot return.
    typedTotal.reset();
    if (vatIncluded)
        typedTotal = moneyInCell(at(TradeCol::TypedTotal));
}

namespace TradeRules {

bool beyondSupply(const TradeLine& l)
{
    // Only whether a result exists matters here, so purchase price and VAT are placeholders. A
    // line lacking quantity or price is never beyond.
    return l.qty && l.price && !LineArithmetic::price(*l.qty, *l.price, Money(), false, {}).has_value();
}

Money storedTypedTotal(const TradeLine& l)
{
    const Money supply = l.supply.value_or(Money());
    // A line without a total tries its supply: 1000 splits to 909, not 1000, so the result becomes
    // 1100.
    const Money total = l.total.value_or(supply);
    if (splitVatIncluded(total).supply == supply)
        return total;
    // A whole-won supply s: s × 11/10 rounded splits back to s (within 5/11 of a won).
    return roundedWon(supply, Money::fromWon(1), 11, 10);
}

QString unusedTotalMessage(const TradeLine& l, Money typed)
{
    QString limit;
    try {
        limit = FormatAmountText(roundedWon(l.price.value_or(Money()), l.qty.value_or(Money()), 11, 10));
    } catch (const ConvertError&) {
        // A limit too large to compute is left out of the message, which is still given.
        limit.clear();
    }
    // Short lines: the message box wraps long ones in the middle of a phrase.
    QString m = QStringLiteral("입력한 합계금액 %1원은\r부가세포함 금액으로 나눌 수 없습니다.\r\r").arg(FormatAmountText(typed));
    if (!limit.isEmpty())
        m += QStringLiteral("부가세포함 합계금액은 수량×단가에 부가세를 더한\r금액(%1원)과 부호가 같고 그보다 작아야 합니다.\r\r")
                 .arg(limit);
    // The caller must set l.total to the amount the line falls back to first, as dividePrice does.
    return m + QStringLiteral("합계는 공급가액과 세액을 더한 %1원으로 표시합니다.").arg(moneyCellText(l.total));
}

QString taxFreeTotalMessage(Money typed, Money supply)
{
    return QStringLiteral("입력한 합계금액 %1원은 사용하지 않습니다.\r면세상품의 합계는 공급가액과 같습니다.\r\r"
                          "합계는 공급가액 %2원으로 표시합니다.")
        .arg(FormatAmountText(typed), FormatAmountText(supply));
}

void recomputeLine(const TradeStatementHead& s, TradeLine& l)
{
    // Checked before the tax-free branch, so both kinds of line lose their amounts alike.
    if (beyondSupply(l)) {
        clearAmounts(l);
        return;
    }
    if (l.isTaxFree()) {
        // Like a taxable line, a tax-free one follows quantity × price, so a
        // price changed without Enter is not saved with a stale supply.
        if (l.qty && l.price)
            l.supply = roundedWon(*l.qty, *l.price);
        l.tax = Money();
        l.total = l.supply;
        return;
    }
    // A taxable line missing either figure keeps the amounts it has.
    if (!l.qty || !l.price)
        return;
    const Money gross = roundedWon(*l.qty, *l.price);
    // For 3 × 1000 with 3200 typed, 3200 is split; the product 3000 serves only when no typed
    // total exists.
    if (l.vatIncluded)
        // The total the user typed stays the line's total.
        setAmounts(l, LineArithmetic::included(l.typedTotal.value_or(gross), vatOf(s)));
    else
        setAmounts(l, LineArithmetic::exclusive(gross, false, vatOf(s)));
}

}
