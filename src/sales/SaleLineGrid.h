#pragma once
#include "documents/SaleStatement.h"
#include "frames/LineGrid.h"
#include "ui/Messages.h"

#include <vector>

// The sales statement's line grid on the document base: its column map and
// the rules its keys run. The grid shows the lines; the statement value is
// where they are computed, so every rule reads the lines from the grid, works
// on the value and shows the lines again. The entry, change and return screens
// share this; the view shows the same map read-only.
namespace SaleGrid {

// 17 columns (SaleCol), the typed VAT-included total kept after them.
LineGridLayout layout();
// The estimate's grid: the same lines cut to 14 columns (no purchase price and
// margins; tax-free flag 11, sum 10, VAT-included flag 12, remark 13).
LineGridLayout estimateLayout();

// The grid's lines as the value holds them; a cell that is no number throws ConvertError.
std::vector<SaleLine> lines(const LineGrid& grid);
// Shows the value's lines: one grid line each (at least one).
void showLines(LineGrid& grid, const std::vector<SaleLine>& lines);

// A grid row and a sales line, both ways: all that sets the statement's grid
// and the estimate's apart in what follows.
struct RowCells {
    SaleLine (*line)(const QStringList& cells);
    QStringList (*cells)(const SaleLine& line);
};
std::vector<SaleLine> lines(const LineGrid& grid, const RowCells& map);
void showLines(LineGrid& grid, const std::vector<SaleLine>& lines, const RowCells& map);
// The document's lines from the grid, `rule` run on the document, the lines
// shown again and what the rule said.
template <class Doc, class Rule>
RuleResult rerun(Doc& d, LineGrid& grid, const RowCells& map, Rule rule)
{
    d.lines = lines(grid, map);
    const RuleResult r = rule(d);
    showLines(grid, d.lines, map);
    Msg::showAll(r.messages);
    return r;
}
// Enter after the last column of line `row`: says what the line lacks (it
// stays either way); false when there is no such line.
bool checkEndedLine(const std::vector<SaleLine>& lines, int row, const QString& productMessage);

// Enter on a cell of line `row`: the typed text in display form, the line
// rules of the column (quantity, price and supply recompute the line, the total
// splits a VAT-included amount), their messages shown; returns where the cursor
// goes. `planned` is the grid's own move.
EnterMove enter(SaleStatement& s, LineGrid& grid, int row, int col, EnterMove planned);
// Enter after the last column: the line is checked (it stays either way) and
// the totals computed.
void lineEnded(SaleStatement& s, LineGrid& grid, int row);
// After lines were deleted or the VAT box changed: lines and totals again.
void linesChanged(SaleStatement& s, LineGrid& grid);
void vatChanged(SaleStatement& s, LineGrid& grid);

}
