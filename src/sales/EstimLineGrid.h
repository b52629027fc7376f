#pragma once
#include "sales/Estimate.h"
#include "frames/LineGrid.h"

#include <vector>

// The estimate's line grid (SaleGrid::estimateLayout) and the rules its keys
// run: the grid shows the lines, the Estimate value computes them.
namespace EstimGrid {

std::vector<SaleLine> lines(const LineGrid& grid);
void showLines(LineGrid& grid, const std::vector<SaleLine>& lines);

// Enter on a cell of line `row`: a quantity, price or supply recomputes the
// line, a total splits a VAT-included amount; messages shown.
EnterMove enter(Estimate& e, LineGrid& grid, int row, int col, EnterMove planned);
// Enter after the remark: the line is checked (it stays either way), then the totals.
void lineEnded(Estimate& e, LineGrid& grid, int row);
// After a line was deleted: the totals again.
void linesChanged(Estimate& e, LineGrid& grid);
// The VAT box or a save: every line again, then the totals.
void recomputeAll(Estimate& e, LineGrid& grid);

}
