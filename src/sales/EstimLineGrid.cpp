#include "sales/EstimLineGrid.h"

#include "core/AmountText.h"
#include "documents/TradeLineGrid.h"
#include "sales/SaleLineGrid.h"
#include "ui/Messages.h"

namespace EstimGrid {
namespace {

const SaleGrid::RowCells kEstimateCells{&EstimRules::lineFromCells, &EstimRules::cells};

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
    // A quantity or price typed with its minus sign anywhere ("3-") is negative.
    if (col == EstimCol::Qty || col == EstimCol::Price)
        grid.setCell(col, row, NormaliseMinus(text));
    // The statements' line rules on the estimate's columns: a quantity prices
    // the line as a price or supply does, so the line shows what is stored.
    static constexpr TradeLineGrid::RuleCells kCells{EstimCol::Qty,    EstimCol::Price, EstimCol::Supply,
                                                     EstimCol::Tax,    EstimCol::Sum,   EstimCol::Remark};
    return TradeLineGrid::enterFilled(
        e, grid, row, col, planned, kCells, [&grid](Estimate& d) { d.lines = lines(grid); },
        [&grid](const Estimate& d) { showLines(grid, d.lines); }, &EstimRules::ProcPrice, &EstimRules::DividePrice);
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
