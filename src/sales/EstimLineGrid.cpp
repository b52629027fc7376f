#include "sales/EstimLineGrid.h"

#include "core/AmountText.h"
#include "sales/SaleLineGrid.h"
#include "ui/Messages.h"

namespace EstimGrid {
namespace {

const SaleGrid::RowCells kEstimateCells{&EstimRules::lineFromCells, &EstimRules::cells};

// A typed quantity or price: one minus sign in front, one decimal point,
// grouped; throws ConvertError when it is no number.
QString tidied(const QString& text)
{
    return FormatAmountText(Money::fromAmountText(NormaliseDecimalInput(NormaliseMinus(text))));
}

}

std::vector<SaleLine> lines(const LineGrid& grid)
{
    return SaleGrid::lines(grid, kEstimateCells);
}

void showLines(LineGrid& grid, const std::vector<SaleLine>& lines)
{
    SaleGrid::showLines(grid, lines, kEstimateCells);
}

EnterMove enter(Estimate& e, LineGrid& grid, int row, int col, EnterMove planned)
{
    const QString text = grid.cell(col, row).trimmed();
    if (text.isEmpty()) {
        switch (col) {
        case EstimCol::Qty: Msg::show(QStringLiteral("수량을 입력하십시오.")); return EnterMove::stay();
        case EstimCol::Price: Msg::show(QStringLiteral("단가를 입력하십시오.")); return EnterMove::stay();
        case EstimCol::Supply: Msg::show(QStringLiteral("공급가액을 확인하십시오.")); return EnterMove::stay();
        case EstimCol::Tax: Msg::show(QStringLiteral("세액을 확인하십시오.")); return EnterMove::stay();
        case EstimCol::Sum: return EnterMove::stay();
        default: return planned;   // the picker on code and name, the next column, the end of the line
        }
    }
    RuleResult r;
    switch (col) {
    case EstimCol::Qty:
        // A quantity alone recomputes nothing: price or supply does.
        grid.setCell(col, row, tidied(text));
        return planned;
    case EstimCol::Price:
        grid.setCell(col, row, tidied(text));
        e.lines = lines(grid);
        r = EstimRules::ProcPrice(e, row - 1);
        break;
    case EstimCol::Supply:
        e.lines = lines(grid);
        r = EstimRules::ProcPrice(e, row - 1);
        break;
    case EstimCol::Tax:
        return EnterMove::to(EstimCol::Remark);
    case EstimCol::Sum:
        grid.setCell(col, row, FormatAmountText(Money::fromAmountText(text)));
        e.lines = lines(grid);
        r = EstimRules::DividePrice(e, row - 1);
        break;
    default:
        return planned;
    }
    showLines(grid, e.lines);
    Msg::showAll(r.messages);
    return r.focusColumn >= 0 ? EnterMove::to(r.focusColumn) : planned;
}

void lineEnded(Estimate& e, LineGrid& grid, int row)
{
    e.lines = lines(grid);
    if (SaleGrid::checkEndedLine(e.lines, row, QStringLiteral("상품코드, 상품명을 확인하십시오")))
        linesChanged(e, grid);
}

void linesChanged(Estimate& e, LineGrid& grid)
{
    SaleGrid::rerun(e, grid, kEstimateCells, [](Estimate& d) { return EstimRules::ProcSum(d); });
}

void recomputeAll(Estimate& e, LineGrid& grid)
{
    SaleGrid::rerun(e, grid, kEstimateCells, [](Estimate& d) { return EstimRules::ProcPriceAll(d); });
}

}
