/*
 * Ties the sales line grid to the statement value. The layouts fix which column holds what, the
 * RowCells maps turn grid rows into SaleLine values and back, and the rule functions read the
 * lines from the grid, compute on the statement and show the result again. The grid is read afresh
 * for each rule, so whatever is in s.lines beforehand is overwritten by what the cells say.
 */
#include "sales/SaleLineGrid.h"

#include "core/AmountText.h"
#include "documents/TradeLineGrid.h"
#include "ui/Messages.h"

namespace SaleGrid {
namespace {
using C = LineColumn;

// The line remark's column holds 100 characters (TransSale2.ts_etc, Estim2.es_etc).
constexpr int kRemarkLength = 100;

// RowCells holds plain function pointers; the lambda wraps the member function and converts to one
// because it captures nothing.
const RowCells kStatementCells{&SaleLine::fromCells, [](const SaleLine& l) { return l.cells(); }};

// The shared grid code and this one number the same columns separately. If either numbering
// shifts, the build stops here instead of amounts landing in a neighbouring column.
static_assert(int(SaleCol::Qty) == int(TradeLineGrid::Cell::Qty) && int(SaleCol::Price) == int(TradeLineGrid::Cell::Price)
              && int(SaleCol::Supply) == int(TradeLineGrid::Cell::Supply) && int(SaleCol::Tax) == int(TradeLineGrid::Cell::Tax)
              && int(SaleCol::Total) == int(TradeLineGrid::Cell::Total)
              && int(SaleCol::Remark) == int(TradeLineGrid::Cell::Remark));
}

LineGridLayout layout()
{
    LineGridLayout l;
    l.columns = TradeLineGrid::productColumns();
    // These follow the product columns, and their order has to be that of SaleCol, because
    // SaleLine::cells() writes a row by position.
    l.columns << QList<LineColumn>{
        C::hidden(QStringLiteral("구매단가"), LineKind::Money),
        C::hidden(QStringLiteral("마진"), LineKind::Money),
        C::hidden(QStringLiteral("마진율"), LineKind::Quantity),
        C::hidden(QStringLiteral("면세")),
        C::money(QStringLiteral("합계"), 90).input(),
        C::hidden(QStringLiteral("포함여부")),
        C::text(QStringLiteral("비고"), 95).input().limited(kRemarkLength),
    };
    // The 17 columns use indexes 0 to 16, so the typed total sits at 17, carried with the row but
    // not shown as a column.
    l.extraCells = 1;   // SaleCol::TypedTotal
    l.keyColumn = SaleCol::Pk;
    l.startColumn = SaleCol::Code;
    l.afterProductColumn = SaleCol::Qty;
    l.product.key = SaleCol::Pk;
    l.product.group = SaleCol::Org;
    l.product.code = SaleCol::Code;
    l.product.name = SaleCol::Name;
    l.product.size = SaleCol::Size;
    l.product.unit = SaleCol::Unit;
    l.product.price = SaleCol::Price;
    l.product.purchasePrice = SaleCol::PrcIn;
    l.product.taxFree = SaleCol::Duty;
    return l;
}

LineGridLayout estimateLayout()
{
    LineGridLayout l;
    l.columns = TradeLineGrid::productColumns();
    l.columns << QList<LineColumn>{
        C::money(QStringLiteral("합계"), 89).input(),
        C::hidden(QStringLiteral("면세상품")),
        C::hidden(QStringLiteral("VAT포함")),
        C::text(QStringLiteral("비고"), 109).input().limited(kRemarkLength),
    };
    l.extraCells = 1;   // EstimCol::TypedTotal
    // The estimate numbers its columns itself, so SaleCol does not apply from the sixth column's
    // neighbours on: the sum is 10 here and 14 in the statement. No purchase price is set since
    // this grid has no column for it.
    l.keyColumn = 0;
    l.startColumn = 2;
    l.afterProductColumn = 5;
    l.product.key = 0;
    l.product.group = 1;
    l.product.code = 2;
    l.product.name = 3;
    l.product.size = 4;
    l.product.unit = 6;
    l.product.price = 7;
    l.product.taxFree = 11;
    return l;
}

std::vector<SaleLine> lines(const LineGrid& grid, const RowCells& map)
{
    return TradeLineGrid::lines<SaleLine>(grid, map.line);
}

void showLines(LineGrid& grid, const std::vector<SaleLine>& lines, const RowCells& map)
{
    TradeLineGrid::showLines(grid, lines, map.cells);
}

bool checkEndedLine(const std::vector<SaleLine>& lines, int row, const QString& productMessage)
{
    // Rows count from 1 here: with two lines, rows 1 and 2 pass, 0 and 3 do not.
    if (row < 1 || row > static_cast<int>(lines.size()))
        return false;
    const SaleLine& l = lines[static_cast<size_t>(row - 1)];
    if (l.code.isEmpty() || l.name.isEmpty())
        Msg::show(productMessage);
    // Tests for a missing quantity, not for zero; it can follow the product message, so one line
    // may bring up both.
    if (!l.qty)
        Msg::show(QStringLiteral("수량을 기록하지 않았습니다."));
    return true;
}

std::vector<SaleLine> lines(const LineGrid& grid)
{
    return lines(grid, kStatementCells);
}

void showLines(LineGrid& grid, const std::vector<SaleLine>& lines)
{
    showLines(grid, lines, kStatementCells);
}

EnterMove enter(SaleStatement& s, LineGrid& grid, int row, int col, EnterMove planned)
{
    return TradeLineGrid::enter(
        s, grid, row, col, planned, [&grid](SaleStatement& d) { d.lines = lines(grid); },
        [&grid](const SaleStatement& d) { showLines(grid, d.lines); });
}

void lineEnded(SaleStatement& s, LineGrid& grid, int row)
{
    // The lines are taken over even if the row turns out not to exist; only the totals are then
    // left alone.
    s.lines = lines(grid);
    if (checkEndedLine(s.lines, row, QStringLiteral("상품코드, 상품명을 확인하십시오.")))
        linesChanged(s, grid);
}

void linesChanged(SaleStatement& s, LineGrid& grid)
{
    // Runs the totals only; line amounts change here just when ProcSum has to switch VAT off.
    rerun(s, grid, kStatementCells, [](SaleStatement& d) { return ProcSum(d); });
}

void vatChanged(SaleStatement& s, LineGrid& grid)
{
    // Unlike linesChanged, this recomputes the line amounts before the totals, because each
    // taxable line's tax depends on the VAT box.
    rerun(s, grid, kStatementCells, [](SaleStatement& d) { return ProcPriceAll(d); });
}

}
