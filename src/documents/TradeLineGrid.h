#pragma once
#include "core/AmountText.h"
#include "documents/DocumentRules.h"
#include "frames/LineGrid.h"
#include "ui/Messages.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// What the sales and purchase statements' line grids share: their first
// columns, how a typed amount is shown, moving lines between the grid and the
// document, and what Enter does on the cells that run a rule.
namespace TradeLineGrid {

// The product, its quantity and price, supply and tax: columns 0 to 9 of every trade grid.
QList<LineColumn> productColumns();

// The typed amount as the grid shows amounts; throws ConvertError when it is no number.
QString displayForm(const QString& text);
// A quantity finer than the four decimals kept would be stored as none at all.
bool quantityTooFine(const QString& text);
// What a tax typed into a line that computes its own is told with.
QString typedTaxMessage(Money typed, Money tax);

// The cells Enter runs a rule on: the same columns in both statements' grids.
namespace Cell {
enum : int { Qty = 5, Price = 7, Supply = 8, Tax = 9, Total = 14, Remark = 16 };
}

// The grid's lines, each made from its row's cells by `toLine`.
template <class Line, class ToLine>
std::vector<Line> lines(const LineGrid& grid, ToLine toLine)
{
    std::vector<Line> out;
    out.reserve(static_cast<size_t>(grid.lineCount()));
    for (int r = 1; r <= grid.lineCount(); ++r)
        out.push_back(toLine(grid.rowCells(r)));
    return out;
}

// Shows the lines (at least one grid line), each line's cells from `toCells`.
template <class Line, class ToCells>
void showLines(LineGrid& grid, const std::vector<Line>& lines, ToCells toCells)
{
    const int n = static_cast<int>(lines.size());
    if (n != grid.lineCount()) {
        QList<QStringList> rows;
        for (const Line& l : lines)
            rows << toCells(l);
        grid.setLines(rows);
        return;
    }
    // The same lines: only the cells that changed are written, the cursor stays.
    for (int r = 1; r <= n; ++r)
        grid.setRowCells(r, toCells(lines[static_cast<size_t>(r - 1)]));
}

// Where a grid keeps the cells Enter runs a line rule on.
struct RuleCells {
    int qty, price, supply, tax, total, remark;
    // A tax typed into the line stays as typed (the purchase order, whose save
    // keeps it); elsewhere the save computes every tax again, so the line
    // keeps its own tax and says so.
    bool typedTaxKept = false;
};
inline constexpr RuleCells kStatementCells{Cell::Qty, Cell::Price, Cell::Supply, Cell::Tax, Cell::Total, Cell::Remark};

// Enter on a filled cell of line `row`, in any grid whose cells stand at `c`:
// the typed text in display form, the line rules of the column (quantity,
// price and supply price the line again with `procPrice`, the total splits a
// VAT-included amount with `dividePrice`), their messages shown; returns where
// the cursor goes. `read` takes the grid's lines into the document and `show`
// shows the document's lines; `planned` is the grid's own move. After a total
// the cursor goes to `afterTotal` when one is given, otherwise where the rule
// or the grid sends it. The statements, the estimate and the purchase order
// all run their lines through this, so a line shows what its save stores.
template <class Doc, class Read, class Show, class Price, class Divide>
EnterMove enterFilled(Doc& s, LineGrid& grid, int row, int col, EnterMove planned, const RuleCells& c, Read read,
                      Show show, Price procPrice, Divide dividePrice, int afterTotal = -1)
{
    const QString text = grid.cell(col, row).trimmed();
    RuleResult r;
    if (col == c.qty) {
        if (quantityTooFine(text)) {
            Msg::show(QStringLiteral("수량을 확인하십시오."));
            return EnterMove::stay();
        }
        grid.setCell(col, row, displayForm(text));
        read(s);
        r = procPrice(s, row - 1);
    } else if (col == c.price) {
        grid.setCell(col, row, NormaliseDecimalInput(text));
        read(s);
        r = procPrice(s, row - 1);
    } else if (col == c.supply) {
        read(s);
        r = procPrice(s, row - 1);
    } else if (col == c.tax) {
        if (!c.typedTaxKept) {
            const Money typed = Money::fromAmountText(text);
            const std::optional<Money> supply = moneyInCell(grid.cell(c.supply, row));
            const std::optional<Money> total = moneyInCell(grid.cell(c.total, row));
            if (supply && total && typed != *total - *supply) {
                grid.setCell(col, row, FormatAmountText(*total - *supply));
                Msg::show(typedTaxMessage(typed, *total - *supply));
            }
        }
        return EnterMove::to(c.remark);
    } else if (col == c.total) {
        grid.setCell(col, row, displayForm(text));
        read(s);
        r = dividePrice(s, row - 1);
        if (afterTotal >= 0) {
            show(s);
            Msg::showAll(r.messages);
            return EnterMove::to(afterTotal);
        }
    } else {
        return planned;
    }
    show(s);
    Msg::showAll(r.messages);
    // A rule that stopped on a cell keeps the cursor there.
    return r.focusColumn >= 0 ? EnterMove::to(r.focusColumn) : planned;
}

// Enter on a cell of a statement's line `row` (the document's own ProcPrice
// and DividePrice): an empty cell that a rule needs is told, a filled one runs
// enterFilled.
template <class Doc, class Read, class Show>
EnterMove enter(Doc& s, LineGrid& grid, int row, int col, EnterMove planned, Read read, Show show, int afterTotal = -1)
{
    const QString text = grid.cell(col, row).trimmed();
    if (text.isEmpty()) {
        switch (col) {
        case Cell::Qty: Msg::show(QStringLiteral("수량을 확인하십시오.")); return EnterMove::stay();
        case Cell::Price: Msg::show(QStringLiteral("단가를 확인하십시오.")); return EnterMove::stay();
        case Cell::Supply: Msg::show(QStringLiteral("공급가액을 확인하십시오.")); return EnterMove::stay();
        case Cell::Tax: Msg::show(QStringLiteral("세액을 확인하십시오.")); return EnterMove::stay();
        case Cell::Total: Msg::show(QStringLiteral("합계금액을 확인하십시오.")); return EnterMove::stay();
        default: return planned;   // the picker on code and name, the next column, the end of the line
        }
    }
    return enterFilled(
        s, grid, row, col, planned, kStatementCells, read, show, [](Doc& d, int i) { return ProcPrice(d, i); },
        [](Doc& d, int i) { return DividePrice(d, i); }, afterTotal);
}

}
