#include "purchase/PurcOrderGrid.h"

#include "documents/TradeLineGrid.h"
#include "purchase/PurcLineGrid.h"

#include "core/AmountText.h"
#include "ui/Messages.h"

namespace PurcOrderGrid {
namespace {
using C = LineColumn;

constexpr int kRemarkLength = 100;   // POrder2.po_etc

// A typed number: one minus sign in front, one decimal point, grouped; throws
// ConvertError when it is no number.
QString tidied(const QString& text)
{
    return FormatAmountText(Money::fromAmountText(NormaliseDecimalInput(NormaliseMinus(text))));
}

template <class Rule>
void rerun(PurchaseOrder& o, LineGrid& grid, Rule rule)
{
    o.lines = lines(grid);
    const RuleResult r = rule(o);
    showLines(grid, o.lines);
    Msg::showAll(r.messages);
}

}

LineGridLayout layout()
{
    LineGridLayout l;
    l.columns = TradeLineGrid::productColumns();
    l.columns << QList<LineColumn>{
        C::money(QStringLiteral("합계"), 89).input(),
        C::hidden(QStringLiteral("면세상품")),
        C::hidden(QStringLiteral("VAT포함")),
        C::text(QStringLiteral("비고"), 109).input().limited(kRemarkLength),
    };
    l.extraCells = 1;   // OrderCol::TypedTotal
    PurcGrid::placeProduct(l, OrderCol::Duty);
    return l;
}

std::vector<PurcLine> lines(const LineGrid& grid)
{
    return TradeLineGrid::lines<PurcLine>(grid, &OrderRules::lineFromCells);
}

void showLines(LineGrid& grid, const std::vector<PurcLine>& lines)
{
    TradeLineGrid::showLines(grid, lines, &OrderRules::cells);
}

EnterMove enter(PurchaseOrder& o, LineGrid& grid, int row, int col, EnterMove planned, bool totalEndsLine)
{
    const QString text = grid.cell(col, row).trimmed();
    if (text.isEmpty()) {
        switch (col) {
        case OrderCol::Qty: Msg::show(QStringLiteral("수량을 입력하십시오.")); return EnterMove::stay();
        case OrderCol::Price: Msg::show(QStringLiteral("단가를 입력하십시오.")); return EnterMove::stay();
        case OrderCol::Supply: Msg::show(QStringLiteral("공급가액을 확인하십시오.")); return EnterMove::stay();
        case OrderCol::Tax: Msg::show(QStringLiteral("세액을 확인하십시오.")); return EnterMove::stay();
        case OrderCol::Sum: return EnterMove::stay();
        default: return planned;   // the picker on code and name, the next column, the end of the line
        }
    }
    if (col == OrderCol::Qty || col == OrderCol::Price || col == OrderCol::Sum)
        grid.setCell(col, row, tidied(text));
    // A quantity on a line without a price waits for its price.
    if (col == OrderCol::Qty && grid.cell(OrderCol::Price, row).trimmed().isEmpty())
        return planned;
    // The statements' line rules on the order's columns, on both screens: a
    // total typed is split, or told and set aside, before anything else.
    // A typed tax stays as typed: the order's save keeps it.
    static constexpr TradeLineGrid::RuleCells kCells{OrderCol::Qty, OrderCol::Price, OrderCol::Supply, OrderCol::Tax,
                                                     OrderCol::Sum, OrderCol::Remark, true};
    const EnterMove move = TradeLineGrid::enterFilled(
        o, grid, row, col, planned, kCells, [&grid](PurchaseOrder& d) { d.lines = lines(grid); },
        [&grid](const PurchaseOrder& d) { showLines(grid, d.lines); }, &OrderRules::ProcPrice,
        &OrderRules::DividePrice);
    // On the change screen a filled total then ends the line.
    if (totalEndsLine && col >= OrderCol::Sum && move.kind != EnterMove::Stay)
        return EnterMove::endOfLine();
    return move;
}

void lineEnded(PurchaseOrder& o, LineGrid& grid, int row)
{
    o.lines = lines(grid);
    if (row >= 1 && row <= static_cast<int>(o.lines.size())) {
        const PurcLine& l = o.lines[static_cast<size_t>(row - 1)];
        if (l.code.isEmpty() || l.name.isEmpty())
            Msg::show(QStringLiteral("상품코드, 상품명을 확인하십시오"));
        if (!l.qty)
            Msg::show(QStringLiteral("수량을 기록하지 않았습니다."));
    }
    linesChanged(o, grid);
}

void linesChanged(PurchaseOrder& o, LineGrid& grid)
{
    rerun(o, grid, [](PurchaseOrder& d) { return OrderRules::ProcSum(d); });
}

void vatChanged(PurchaseOrder& o, LineGrid& grid)
{
    rerun(o, grid, [](PurchaseOrder& d) { return OrderRules::ProcPriceAll(d); });
}

}
