#include "purchase/PurcLineGrid.h"

#include "core/AmountText.h"
#include "ui/Messages.h"

#include <QRegularExpression>

namespace PurcGrid {
namespace {
using C = LineColumn;

const Qt::Alignment kRight = Qt::AlignRight;
constexpr int kRemarkLength = 100;   // TransPurc2.ts_etc

QString displayForm(const QString& text)
{
    return FormatAmountText(Money::fromAmountText(text));
}

template <class Rule>
void rerun(PurcStatement& s, LineGrid& grid, Rule rule)
{
    s.lines = lines(grid);
    const RuleResult r = rule(s);
    showLines(grid, s.lines);
    Msg::showAll(r.messages);
}
}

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
    l.columns = productColumns();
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
    std::vector<PurcLine> out;
    out.reserve(static_cast<size_t>(grid.lineCount()));
    for (int r = 1; r <= grid.lineCount(); ++r)
        out.push_back(PurcLine::fromCells(grid.rowCells(r)));
    return out;
}

void showLines(LineGrid& grid, const std::vector<PurcLine>& lines)
{
    const int n = static_cast<int>(lines.size());
    if (n != grid.lineCount()) {
        QList<QStringList> rows;
        for (const PurcLine& l : lines)
            rows << l.cells();
        grid.setLines(rows);
        return;
    }
    for (int r = 1; r <= n; ++r)
        grid.setRowCells(r, lines[static_cast<size_t>(r - 1)].cells());
}

EnterMove enter(PurcStatement& s, LineGrid& grid, int row, int col, EnterMove planned)
{
    const QString text = grid.cell(col, row).trimmed();
    if (text.isEmpty()) {
        switch (col) {
        case PurcCol::Qty: Msg::show(QStringLiteral("수량을 확인하십시오.")); return EnterMove::stay();
        case PurcCol::Price: Msg::show(QStringLiteral("단가를 확인하십시오.")); return EnterMove::stay();
        case PurcCol::Supply: Msg::show(QStringLiteral("공급가액을 확인하십시오.")); return EnterMove::stay();
        case PurcCol::Tax: Msg::show(QStringLiteral("세액을 확인하십시오.")); return EnterMove::stay();
        case PurcCol::Total: Msg::show(QStringLiteral("합계금액을 확인하십시오.")); return EnterMove::stay();
        default: return planned;
        }
    }
    RuleResult r;
    switch (col) {
    case PurcCol::Qty:
        // Finer than the four decimals kept, a quantity would be stored as none at all.
        if (Money::fromAmountText(text).isZero() && text.contains(QRegularExpression(QStringLiteral("[1-9]")))) {
            Msg::show(QStringLiteral("수량을 확인하십시오."));
            return EnterMove::stay();
        }
        grid.setCell(col, row, displayForm(text));
        s.lines = lines(grid);
        r = ProcPrice(s, row - 1);
        break;
    case PurcCol::Price:
        grid.setCell(col, row, NormaliseDecimalInput(text));
        s.lines = lines(grid);
        r = ProcPrice(s, row - 1);
        break;
    case PurcCol::Supply:
        s.lines = lines(grid);
        r = ProcPrice(s, row - 1);
        break;
    case PurcCol::Tax:
        return EnterMove::to(PurcCol::Remark);
    case PurcCol::Total:
        grid.setCell(col, row, displayForm(text));
        s.lines = lines(grid);
        r = DividePrice(s, row - 1);
        showLines(grid, s.lines);
        Msg::showAll(r.messages);
        return EnterMove::to(PurcCol::Remark);
    default:
        return planned;
    }
    showLines(grid, s.lines);
    Msg::showAll(r.messages);
    return r.focusColumn >= 0 ? EnterMove::to(r.focusColumn) : planned;
}

void lineEnded(PurcStatement& s, LineGrid& grid, int row)
{
    s.lines = lines(grid);
    if (row < 1 || row > static_cast<int>(s.lines.size()))
        return;
    const PurcLine& l = s.lines[static_cast<size_t>(row - 1)];
    if (l.code.isEmpty() || l.name.isEmpty())
        Msg::show(QStringLiteral("상품코드, 상품명을 확인하십시오."));
    if (!l.qty)
        Msg::show(QStringLiteral("수량을 확인하십시오."));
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
