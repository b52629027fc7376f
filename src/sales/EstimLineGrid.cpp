#include "sales/EstimLineGrid.h"

#include "common/AmountText.h"
#include "ui/Messages.h"

namespace EstimGrid {
namespace {

void say(const QStringList& messages)
{
    for (const QString& m : messages)
        Msg::show(m);
}

// A typed quantity or price: one minus sign in front, one decimal point,
// grouped; throws ConvertError when it is no number.
QString tidied(const QString& text)
{
    return FormatAmountText(Money::fromAmountText(NormaliseDecimalInput(NormaliseMinus(text))));
}

}

std::vector<SaleLine> lines(const LineGrid& grid)
{
    std::vector<SaleLine> out;
    out.reserve(static_cast<size_t>(grid.lineCount()));
    for (int r = 1; r <= grid.lineCount(); ++r)
        out.push_back(EstimRules::lineFromCells(grid.rowCells(r)));
    return out;
}

void showLines(LineGrid& grid, const std::vector<SaleLine>& lines)
{
    const int n = static_cast<int>(lines.size());
    if (n != grid.lineCount()) {
        QList<QStringList> rows;
        for (const SaleLine& l : lines)
            rows << EstimRules::cells(l);
        grid.setLines(rows);
        return;
    }
    for (int r = 1; r <= n; ++r)
        grid.setRowCells(r, EstimRules::cells(lines[static_cast<size_t>(r - 1)]));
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
    say(r.messages);
    return r.focusColumn >= 0 ? EnterMove::to(r.focusColumn) : planned;
}

void lineEnded(Estimate& e, LineGrid& grid, int row)
{
    e.lines = lines(grid);
    if (row < 1 || row > static_cast<int>(e.lines.size()))
        return;
    const SaleLine& l = e.lines[static_cast<size_t>(row - 1)];
    if (l.code.isEmpty() || l.name.isEmpty())
        Msg::show(QStringLiteral("상품코드, 상품명을 확인하십시오"));
    if (!l.qty)
        Msg::show(QStringLiteral("수량을 기록하지 않았습니다."));
    const RuleResult r = EstimRules::ProcSum(e);
    showLines(grid, e.lines);
    say(r.messages);
}

void linesChanged(Estimate& e, LineGrid& grid)
{
    e.lines = lines(grid);
    const RuleResult r = EstimRules::ProcSum(e);
    showLines(grid, e.lines);
    say(r.messages);
}

void recomputeAll(Estimate& e, LineGrid& grid)
{
    e.lines = lines(grid);
    const RuleResult r = EstimRules::ProcPriceAll(e);
    showLines(grid, e.lines);
    say(r.messages);
}

}
