/*
 * Lays out the purchase statement's line grid and runs its rules in a round trip: cells become
 * PurcLine values, a rule changes the statement, and the lines go back into the cells. The
 * statement's lines are overwritten from the grid before a rule runs, so the cells win over
 * whatever the statement held. Reading, showing and the Enter rules lean on TradeLineGrid, which
 * the two sets of column numbers must fit.
 */
#include "purchase/PurcLineGrid.h"

#include "core/AmountText.h"
#include "documents/TradeLineGrid.h"
#include "ui/Messages.h"

namespace PurcGrid {
namespace {
using C = LineColumn;

constexpr int kRemarkLength = 100;   // TransPurc2.ts_etc

// enter() hands its column number to TradeLineGrid as it is, with no map between the two enums, so
// a column moved in one of them has to stop the build here.
static_assert(int(PurcCol::Qty) == int(TradeLineGrid::Cell::Qty) && int(PurcCol::Price) == int(TradeLineGrid::Cell::Price)
              && int(PurcCol::Supply) == int(TradeLineGrid::Cell::Supply) && int(PurcCol::Tax) == int(TradeLineGrid::Cell::Tax)
              && int(PurcCol::Total) == int(TradeLineGrid::Cell::Total)
              && int(PurcCol::Remark) == int(TradeLineGrid::Cell::Remark));

template <class Rule>
void rerun(PurcStatement& s, LineGrid& grid, Rule rule)
{
    s.lines = lines(grid);
    const RuleResult r = rule(s);
    showLines(grid, s.lines);
    // Messages come last, so the recalculated lines are already in the grid when the user reads
    // them.
    Msg::showAll(r.messages);
}
}

void placeProduct(LineGridLayout& l, int taxFreeColumn)
{
    l.keyColumn = PurcCol::Pk;
    l.startColumn = PurcCol::Code;
    l.afterProductColumn = PurcCol::Qty;
    l.product.key = PurcCol::Pk;
    l.product.group = PurcCol::Org;
    l.product.code = PurcCol::Code;
    l.product.name = PurcCol::Name;
    l.product.size = PurcCol::Size;
    l.product.unit = PurcCol::Unit;
    l.product.price = PurcCol::Price;
    l.product.taxFree = taxFreeColumn;
}

LineGridLayout layout()
{
    LineGridLayout l;
    l.columns = TradeLineGrid::productColumns();
    // A column's place in this list is its number, so the hidden entries have to stay: without one
    // of them the total and the remark would no longer stand where PurcCol says.
    l.columns << QList<LineColumn>{
        C::hidden(QString()),
        C::hidden(QString()),
        C::hidden(QString()),
        C::hidden(QString()),
        C::money(QStringLiteral("합계"), 90).input(),
        C::hidden(QStringLiteral("포함여부")),
        C::text(QStringLiteral("비고"), 95).input().limited(kRemarkLength),
    };
    l.extraCells = 1;   // PurcCol::TypedTotal
    placeProduct(l, PurcCol::Duty);
    return l;
}

std::vector<PurcLine> lines(const LineGrid& grid)
{
    return TradeLineGrid::lines<PurcLine>(grid, &PurcLine::fromCells);
}

void showLines(LineGrid& grid, const std::vector<PurcLine>& lines)
{
    TradeLineGrid::showLines(grid, lines, [](const PurcLine& l) { return l.cells(); });
}

EnterMove enter(PurcStatement& s, LineGrid& grid, int row, int col, EnterMove planned)
{
    // A split total goes on to the remark.
    return TradeLineGrid::enter(
        s, grid, row, col, planned, [&grid](PurcStatement& d) { d.lines = lines(grid); },
        [&grid](const PurcStatement& d) { showLines(grid, d.lines); }, PurcCol::Remark);
}

void lineEnded(PurcStatement& s, LineGrid& grid, int row)
{
    s.lines = lines(grid);
    // Rows count from 1 and lines from 0, so row 3 is lines[2]. A row outside the lines read ends
    // here, without messages or new totals.
    if (row < 1 || row > static_cast<int>(s.lines.size()))
        return;
    const PurcLine& l = s.lines[static_cast<size_t>(row - 1)];
    if (l.code.isEmpty() || l.name.isEmpty())
        Msg::show(QStringLiteral("상품코드, 상품명을 확인하십시오."));
    if (!l.qty)
        Msg::show(QStringLiteral("수량을 확인하십시오."));
    // The totals are worked out even when the code, name or quantity is lacking. The call refills
    // s.lines, so l must not be used after it.
    linesChanged(s, grid);
}

void linesChanged(PurcStatement& s, LineGrid& grid)
{
    rerun(s, grid, [](PurcStatement& d) { return ProcSum(d); });
}

void vatChanged(PurcStatement& s, LineGrid& grid)
{
    rerun(s, grid, [](PurcStatement& d) { return ProcPriceAll(d); });
}

}
