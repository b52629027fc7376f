#pragma once
#include "documents/TradeStatement.h"

// A purchase statement as its screens hold it: the header, the lines of the
// grid and the totals. The rules below work on this value alone, so the entry,
// change, return and view screens and the store compute alike.

namespace PurcCol = TradeCol;

// A purchase line is the trade line as it is; 10 to 12 hold nothing on this side.
struct PurcLine : TradeLine {
    // Reads a grid row; an amount cell that is no number throws ConvertError.
    static PurcLine fromCells(const QStringList& cells);
};

struct PurcStatement : TradeStatement<PurcLine> {};

// Line `row` (0-based) from its quantity and unit price, then the totals.
RuleResult ProcPrice(PurcStatement& s, int row);
// Every line, then the totals; nothing at all while the first line has no product.
RuleResult ProcPriceAll(PurcStatement& s);
// Splits the VAT-included total typed into line `row`'s total cell.
RuleResult DividePrice(PurcStatement& s, int row);
// Supply and tax sums, the total (less the discount) and the grand total. The
// discount is a whole number: another throws ConvertError once the sums are set.
RuleResult ProcSum(PurcStatement& s);

// The VAT box of a loaded statement, from its stored lines: off only when a
// taxable line that would carry tax at the rate was stored without any. A line
// of a few won has no tax either way and says nothing.
bool vatOnForStoredLines(const std::vector<PurcLine>& lines, int vatRate);

