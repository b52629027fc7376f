#pragma once
#include "frames/LineGrid.h"
#include "purchase/PurchaseOrder.h"

#include <vector>

// The purchase order's 14-column line grid and the rules its keys run: the
// grid shows the lines, the PurchaseOrder value computes them.
namespace PurcOrderGrid {

LineGridLayout layout();

std::vector<PurcLine> lines(const LineGrid& grid);
void showLines(LineGrid& grid, const std::vector<PurcLine>& lines);

// Enter on a cell of line `row`: a quantity (on a line with a price), a price
// or supply prices the line, a total splits a VAT-included amount or is told
// and set aside; messages shown. `totalEndsLine` (the change screen): Enter on
// a filled total then ends the line.
EnterMove enter(PurchaseOrder& o, LineGrid& grid, int row, int col, EnterMove planned, bool totalEndsLine);
// Enter after the remark: says what the line lacks (it stays either way), then the totals.
void lineEnded(PurchaseOrder& o, LineGrid& grid, int row);
// After a line was deleted: the totals again.
void linesChanged(PurchaseOrder& o, LineGrid& grid);
// The VAT box: every line again, then the totals.
void vatChanged(PurchaseOrder& o, LineGrid& grid);

}
