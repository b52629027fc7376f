#pragma once
#include "frames/LineGrid.h"
#include "taxinvoice/TaxInvoice.h"

#include <vector>

// The line grid of the invoice screens (entry and change, taxed and tax-free):
// its columns, the lines read from and shown in its cells, and what each cell
// lets the user type. The screen rules that work it are TaxInvoiceForm's.
namespace InvoiceGrid {

// Column numbers; -1 where the kind has none.
struct Columns {
    int date = 0, name = 1, size = 2, qty = 3, price = 4;
    int calc = -1;     // the "계산" button column (tax invoices)
    int supply = -1, tax = -1, memo = -1, pdPk = -1;
    int count = 0;
};
Columns columns(InvoiceKind kind);

// 10 columns on a tax invoice, 8 on a tax-free one.
LineGridLayout layout(InvoiceKind kind);

// A line read from its cells. An amount cell that is no number throws ConvertError.
InvoiceLine lineOf(const QStringList& cells, InvoiceKind kind);
QStringList cellsOf(const InvoiceLine& line, InvoiceKind kind);
std::vector<InvoiceLine> lines(const LineGrid& grid, InvoiceKind kind);
void showLines(LineGrid& grid, const std::vector<InvoiceLine>& lines, InvoiceKind kind);

// What a key typed into column `col` may put there. `zeroRate`: the tax cell
// takes the digit 0 alone.
bool accepts(InvoiceKind kind, int col, bool zeroRate, QChar c);

// A whole-won amount cell as shown: "0" stays "0".
QString shownWon(Money m);

}
