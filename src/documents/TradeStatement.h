#pragma once
#include "core/Money.h"
#include "documents/DocumentRules.h"
#include "documents/LineArithmetic.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What a sales and a purchase statement share: the line of the grid, the header
// with its parties and totals, and the rules that read and fix lines alike on
// both sides. Each side's statement (SaleStatement.h, PurcStatement.h) adds
// what is its own: the sale's margins, round-off and collection.

// The grid's columns, in their order; 10 to 12 hold the purchase price and the
// margin on a sale and nothing on a purchase.
namespace TradeCol {
enum : int {
    Pk, Org, Code, Name, Size, Qty, Unit, Price, Supply, Tax, PrcIn, Margin, MarginRate, Duty, Total, Vat, Remark,
    Count,
    // Not shown: the VAT-included total as typed, kept while the line is marked.
    TypedTotal = Count,
    Unused10 = PrcIn,
    Unused11 = Margin,
    Unused12 = MarginRate,
};
}

struct TradeLine {
    QString pdPk, orgPk, code, name, size, unit;
    // Cells the user or the picker fill; an empty cell has no value.
    std::optional<Money> qty, price;
    // 단가 as its cell shows it: typed and not yet rewritten ("2500"), or empty.
    QString priceShown;
    // Cells the rules fill; empty until first computed.
    std::optional<Money> supply, tax, total;
    QString duty;                       // "T" tax-free product, "F" taxable
    bool vatIncluded = false;           // the total is VAT-included
    std::optional<Money> typedTotal;    // that total as typed, while vatIncluded
    QString remark;

    bool hasProduct() const { return !pdPk.isEmpty(); }
    bool isTaxFree() const { return duty.toUpper() == QLatin1String("T"); }

    // The grid row's cells: amounts as amount text, empty cells empty; one more
    // cell after the shown ones holds the typed VAT-included total.
    QStringList cells() const;
    // The unit price as displayed, which the books keep: as typed while the
    // cell still shows that amount, else formatted ("2,500").
    QString shownPrice() const;

protected:
    // The cells both sides read; an amount cell that is no number throws ConvertError.
    void readCells(const QStringList& cells);
};

struct TradeStatementHead {
    QString pk;                 // empty until first saved
    QString date;               // "yyyy-mm-dd"
    QString shipDate = kEmptyDate;

    // Snapshots at saving.
    QString hqPk, hqEin, hqEin2, hqCName, hqCeo, hqAddr, hqBiz, hqBCat, hqPn, hqFax;
    QString custPk, custEin, custEin2, custName, custCeo, custAddr, custBiz, custBCat, custAddr2, custZip,
        custCpPn, custCpName;
    QString hq2Pk, hq2Name;
    QString emoPk, emoName, empPk, empName, empPn, empMail;
    QString memo;

    // Settings of the screen.
    int vatRate = 10;           // the company's rate, whole percent
    bool vatOn = true;          // "부가세 계산"

    // Totals.
    Money supply, tax, discount, total, receivable, sum;
    // The previous balance could not be read (it passes the money type): the
    // statement is not saved with a 전잔금 it does not have.
    bool receivableUnread = false;

    // What the stored rows were when the statement was loaded or last saved, so a
    // save can tell that someone else changed them since; empty for a new one.
    QByteArray storedVersion;

    bool isReturn() const { return pk.contains(QLatin1String("ret")); }
};

template <class Line>
struct TradeStatement : TradeStatementHead {
    std::vector<Line> lines;
};

namespace TradeRules {

inline LineArithmetic::Vat vatOf(const TradeStatementHead& s)
{
    return {s.vatOn, s.vatRate};
}

inline void setAmounts(TradeLine& l, const LineArithmetic::Amounts& a)
{
    l.supply = a.supply;
    l.tax = a.tax;
    l.total = a.total;
}

inline void clearAmounts(TradeLine& l)
{
    l.supply.reset();
    l.tax.reset();
    l.total.reset();
}

template <class S>
bool validRow(const S& s, int row)
{
    return row >= 0 && row < static_cast<int>(s.lines.size());
}

// Quantity × price is a supply too long for its cell.
bool beyondSupply(const TradeLine& l);

// The purchase price a line's margin is reckoned from; a purchase line has none.
template <class Line>
Money purchasePriceOf(const Line& l)
{
    if constexpr (requires { l.purchasePrice; })
        return l.purchasePrice.value_or(Money());
    else
        return Money();
}

template <class Line>
void setMargin(Line& l, const Margin& m)
{
    if constexpr (requires { l.margin; }) {
        l.margin = m.amount;
        l.marginRate = m.rate;
    }
}

// The VAT-included total a stored marked line is split from again: its stored
// total where that splits back to its supply (VAT on), else the smallest total
// whose split is the stored supply (VAT off stores the supply alone, and the
// total typed is gone). Taking the stored supply for a total would split it again.
Money storedTypedTotal(const TradeLine& l);

// What a VAT-included total typed into line `l` that cannot be split is told
// with: why, and the total the line shows instead.
QString unusedTotalMessage(const TradeLine& l, Money typed);
// The same for a total typed into a tax-free line, which shows its supply.
QString taxFreeTotalMessage(Money typed, Money supply);

// One line recomputed as on saving; margins and price texts stay. A line whose
// supply does not fit is left without amounts, as Enter leaves it.
void recomputeLine(const TradeStatementHead& s, TradeLine& l);

// Line `row` from its quantity and unit price, then the totals (`procSum`).
template <class S, class Sum>
RuleResult procPrice(S& s, int row, Sum procSum)
{
    RuleResult r;
    if (!validRow(s, row))
        return r;
    auto& l = s.lines[static_cast<size_t>(row)];
    if (!l.qty) {
        r.messages << QStringLiteral("수량을 확인하십시오.");
        r.focusColumn = TradeCol::Qty;
        return r;
    }
    l.vatIncluded = false;
    l.typedTotal.reset();
    l.price = l.price.value_or(Money());
    l.priceShown.clear();   // pricing the line rewrites 단가 formatted
    const auto priced = LineArithmetic::price(*l.qty, *l.price, purchasePriceOf(l), l.isTaxFree(), vatOf(s));
    if (!priced) {
        r.messages << supplyRefusedMessage();
        clearAmounts(l);
        r.focusColumn = TradeCol::Price;
        // The totals leave the line's old figures out.
        procSum(s);
        return r;
    }
    setAmounts(l, priced->amounts);
    setMargin(l, priced->margin);
    r.messages << procSum(s).messages;
    return r;
}

// Every line, then the totals; nothing at all while the first line has no product.
template <class S, class Sum>
RuleResult procPriceAll(S& s, Sum procSum)
{
    if (s.lines.empty() || !s.lines.front().hasProduct())
        return {};
    for (auto& l : s.lines)
        recomputeLine(s, l);
    return procSum(s);
}

// Splits the VAT-included total typed into line `row`'s total cell. An empty
// total cell is `emptyTotal`'s to answer (a message, or nothing).
template <class S, class Sum>
RuleResult dividePrice(S& s, int row, Sum procSum, const QString& emptyTotal)
{
    RuleResult r;
    if (!validRow(s, row))
        return r;
    auto& l = s.lines[static_cast<size_t>(row)];
    if (l.isTaxFree()) {
        // A tax-free line's total is its supply: what was typed is not kept, and is told.
        if (l.total && l.supply && *l.total != *l.supply) {
            r.messages << taxFreeTotalMessage(*l.total, *l.supply);
            l.total = l.supply;
        }
        return r;
    }
    if (!l.total) {
        if (!emptyTotal.isEmpty()) {
            r.messages << emptyTotal;
            r.focusColumn = TradeCol::Total;
        }
        return r;
    }
    const Money g = *l.total;
    const auto split = LineArithmetic::divide(l.qty.value_or(Money()), l.price.value_or(Money()), purchasePriceOf(l),
                                              g, vatOf(s));
    if (!split) {
        // Not below quantity × price with VAT: no VAT-included total. The line
        // shows its own amounts again, as it will be saved: a line split from a
        // total typed before keeps that split, the new total is set aside.
        if (!(l.vatIncluded && l.typedTotal)) {
            l.vatIncluded = false;
            l.typedTotal.reset();
        }
        if (l.supply) {
            l.total = *l.supply + l.tax.value_or(Money());
            if (*l.total != g)
                r.messages << unusedTotalMessage(l, g);
        }
        return r;
    }
    setAmounts(l, split->amounts);
    setMargin(l, split->margin);
    l.vatIncluded = true;
    l.typedTotal = g;
    r.messages << procSum(s).messages;
    return r;
}

}

// The first line (0-based) whose quantity × price is a supply too long for its
// cell, as Enter on the line refuses it; none when every line fits.
template <class Line>
std::optional<int> lineBeyondSupply(const std::vector<Line>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].hasProduct() && TradeRules::beyondSupply(lines[i]))
            return static_cast<int>(i);
    return std::nullopt;
}

// The first line (0-based) with a product but no quantity.
template <class Line>
std::optional<int> lineWithoutQuantity(const std::vector<Line>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].hasProduct() && !lines[i].qty)
            return static_cast<int>(i);
    return std::nullopt;
}

// Lines without a product go before saving; the rest keep their order.
template <class Line>
void removeEmptyLines(TradeStatement<Line>& s)
{
    std::erase_if(s.lines, [](const Line& l) { return !l.hasProduct(); });
}
