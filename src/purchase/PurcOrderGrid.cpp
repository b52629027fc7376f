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
    if (totalEndsLine && col >= OrderCol::Sum)
        return EnterMove::endOfLine();
    RuleResult r;
    switch (col) {
    case OrderCol::Qty:
        grid.setCell(col, row, tidied(text));
        // A quantity changed on a priced line prices it again, so quantity ×
        // price and the supply never part.
        if (grid.cell(OrderCol::Price, row).trimmed().isEmpty())
            return planned;
        o.lines = lines(grid);
        r = OrderRules::ProcPrice(o, row - 1);
        break;
    case OrderCol::Price:
        grid.setCell(col, row, tidied(text));
        o.lines = lines(grid);
        r = OrderRules::ProcPrice(o, row - 1);
        break;
    case OrderCol::Supply:
        o.lines = lines(grid);
        r = OrderRules::ProcPrice(o, row - 1);
        break;
    case OrderCol::Tax:
        // A typed tax stays as typed.
        return EnterMove::to(OrderCol::Remark);
    case OrderCol::Sum:
        grid.setCell(col, row, tidied(text));
        o.lines = lines(grid);
        r = OrderRules::DividePrice(o, row - 1);
        break;
    default:
        return planned;
    }
    showLines(grid, o.lines);
    Msg::showAll(r.messages);
    return r.focusColumn >= 0 ? EnterMove::to(r.focusColumn) : planned;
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
