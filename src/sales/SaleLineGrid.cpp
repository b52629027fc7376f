#include "sales/SaleLineGrid.h"

#include "core/AmountText.h"
#include "ui/Messages.h"

#include <QRegularExpression>

namespace SaleGrid {
namespace {
using C = LineColumn;

const Qt::Alignment kRight = Qt::AlignRight;
// The line remark's column holds 100 characters (TransSale2.ts_etc, Estim2.es_etc).
constexpr int kRemarkLength = 100;

const RowCells kStatementCells{&SaleLine::fromCells, [](const SaleLine& l) { return l.cells(); }};

// The typed amount as the grid shows amounts; throws ConvertError when it is no number.
QString displayForm(const QString& text)
{
    return FormatAmountText(Money::fromAmountText(text));
}
}

namespace {
// Both grids begin alike: the product, its quantity and price, supply and tax.
QList<LineColumn> productColumns()
{
    return {
        C::hidden(QStringLiteral("PK")),
        C::hidden(QStringLiteral("상품그룹")),
        C::text(QStringLiteral("상품코드"), 70).picked(),
        C::text(QStringLiteral("상품명"), 130).picked(),
        C::text(QStringLiteral("규격"), 70).input().aligned(kRight),
        C::quantity(QStringLiteral("수량"), 50).input(),
        C::text(QStringLiteral("단위"), 50).input().aligned(kRight),
        C::money(QStringLiteral("단가"), 80).input(),
        C::money(QStringLiteral("공급가액"), 90).input(),
        C::money(QStringLiteral("세액"), 80).input(),
    };
}
}

LineGridLayout layout()
{
    LineGridLayout l;
    l.columns = productColumns();
    l.columns << QList<LineColumn>{
        C::hidden(QStringLiteral("구매단가"), LineKind::Money),
        C::hidden(QStringLiteral("마진"), LineKind::Money),
        C::hidden(QStringLiteral("마진율"), LineKind::Quantity),
        C::hidden(QStringLiteral("면세")),
        C::money(QStringLiteral("합계"), 90).input(),
        C::hidden(QStringLiteral("포함여부")),
        C::text(QStringLiteral("비고"), 95).input().limited(kRemarkLength),
    };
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
    l.columns = productColumns();
    l.columns << QList<LineColumn>{
        C::money(QStringLiteral("합계"), 89).input(),
        C::hidden(QStringLiteral("면세상품")),
        C::hidden(QStringLiteral("VAT포함")),
        C::text(QStringLiteral("비고"), 109).input().limited(kRemarkLength),
    };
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
    std::vector<SaleLine> out;
    out.reserve(static_cast<size_t>(grid.lineCount()));
    for (int r = 1; r <= grid.lineCount(); ++r)
        out.push_back(map.line(grid.rowCells(r)));
    return out;
}

void showLines(LineGrid& grid, const std::vector<SaleLine>& lines, const RowCells& map)
{
    const int n = static_cast<int>(lines.size());
    if (n != grid.lineCount()) {
        QList<QStringList> rows;
        for (const SaleLine& l : lines)
            rows << map.cells(l);
        grid.setLines(rows);
        return;
    }
    // The same lines: only the cells that changed are written, the cursor stays.
    for (int r = 1; r <= n; ++r)
        grid.setRowCells(r, map.cells(lines[static_cast<size_t>(r - 1)]));
}

bool checkEndedLine(const std::vector<SaleLine>& lines, int row, const QString& productMessage)
{
    if (row < 1 || row > static_cast<int>(lines.size()))
        return false;
    const SaleLine& l = lines[static_cast<size_t>(row - 1)];
    if (l.code.isEmpty() || l.name.isEmpty())
        Msg::show(productMessage);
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
    const QString text = grid.cell(col, row).trimmed();
    if (text.isEmpty()) {
        switch (col) {
        case SaleCol::Qty: Msg::show(QStringLiteral("수량을 확인하십시오.")); return EnterMove::stay();
        case SaleCol::Price: Msg::show(QStringLiteral("단가를 확인하십시오.")); return EnterMove::stay();
        case SaleCol::Supply: Msg::show(QStringLiteral("공급가액을 확인하십시오.")); return EnterMove::stay();
        case SaleCol::Tax: Msg::show(QStringLiteral("세액을 확인하십시오.")); return EnterMove::stay();
        case SaleCol::Total: Msg::show(QStringLiteral("합계금액을 확인하십시오.")); return EnterMove::stay();
        default: return planned;   // the picker on code and name, the next column, the end of the line
        }
    }
    RuleResult r;
    switch (col) {
    case SaleCol::Qty:
        // Finer than the four decimals kept, a quantity would be stored as none at all.
        if (Money::fromAmountText(text).isZero() && text.contains(QRegularExpression(QStringLiteral("[1-9]")))) {
            Msg::show(QStringLiteral("수량을 확인하십시오."));
            return EnterMove::stay();
        }
        grid.setCell(col, row, displayForm(text));
        s.lines = lines(grid);
        r = ProcPrice(s, row - 1);
        break;
    case SaleCol::Price:
        grid.setCell(col, row, NormaliseDecimalInput(text));
        s.lines = lines(grid);
        r = ProcPrice(s, row - 1);
        break;
    case SaleCol::Supply:
        s.lines = lines(grid);
        r = ProcPrice(s, row - 1);
        break;
    case SaleCol::Tax:
        return EnterMove::to(SaleCol::Remark);
    case SaleCol::Total:
        grid.setCell(col, row, displayForm(text));
        s.lines = lines(grid);
        r = DividePrice(s, row - 1);
        break;
    default:
        return planned;
    }
    showLines(grid, s.lines);
    Msg::showAll(r.messages);
    // A rule that stopped on a cell keeps the cursor there.
    return r.focusColumn >= 0 ? EnterMove::to(r.focusColumn) : planned;
}

void lineEnded(SaleStatement& s, LineGrid& grid, int row)
{
    s.lines = lines(grid);
    if (checkEndedLine(s.lines, row, QStringLiteral("상품코드, 상품명을 확인하십시오.")))
        linesChanged(s, grid);
}

void linesChanged(SaleStatement& s, LineGrid& grid)
{
    rerun(s, grid, kStatementCells, [](SaleStatement& d) { return ProcSum(d); });
}

void vatChanged(SaleStatement& s, LineGrid& grid)
{
    rerun(s, grid, kStatementCells, [](SaleStatement& d) { return ProcPriceAll(d); });
}

}
