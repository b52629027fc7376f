#pragma once
#include "frames/LineGrid.h"
#include "documents/PurcStatement.h"

#include <vector>

// The purchase statement's line grid on the document base: its 17 columns and
// the rules its keys run. Every rule reads the lines from the grid, works on
// the statement value and shows the lines again.
namespace PurcGrid {

LineGridLayout layout();
// Where a picked product goes in the columns every purchase grid begins with
// (the trade grids' product columns; the order's grid shares them).
void placeProduct(LineGridLayout& l, int taxFreeColumn);

std::vector<PurcLine> lines(const LineGrid& grid);
void showLines(LineGrid& grid, const std::vector<PurcLine>& lines);

// Enter on a cell of line `row`: the column's rule, its messages shown; where the cursor goes.
EnterMove enter(PurcStatement& s, LineGrid& grid, int row, int col, EnterMove planned);
// Enter after the last column: says what the line lacks, then the totals.
void lineEnded(PurcStatement& s, LineGrid& grid, int row);
// After lines were deleted: the totals.
void linesChanged(PurcStatement& s, LineGrid& grid);
// The VAT box changed: every line and the totals.
void vatChanged(PurcStatement& s, LineGrid& grid);

}
