/*
 * Turns invoice lines into the text cells of a grid row and back, for the taxed and the tax-free
 * column sets. columns() holds the positions, and the layout, both conversions and the key filter
 * all take theirs from it, so a column moved there must also move in the order in which layout()
 * appends it. One cell past the last column, at index `count`, carries the reference to the line
 * an amendment changes, so the reference survives the trip through the grid.
 */
#include "taxinvoice/InvoiceLineGrid.h"

#include "core/AmountText.h"

namespace InvoiceGrid {
namespace {
using C = LineColumn;

// A blank cell gives none, which keeps "nothing entered" apart from a typed 0; any other text must
// read as an amount.
std::optional<Money> amount(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return Money::fromAmountText(t);
}

QString shown(const std::optional<Money>& m)
{
    return m ? shownWon(*m) : QString();
}
}

QString shownWon(Money m)
{
    return FormatAmountText(m);
}

Columns columns(InvoiceKind kind)
{
    Columns c;
    if (kind == InvoiceKind::Taxed) {
        // The calc and tax columns exist here alone, so memo sits at 8 on a taxed invoice and at 6
        // on a tax-free one.
        c.calc = 5;
        c.supply = 6;
        c.tax = 7;
        c.memo = 8;
        c.pdPk = 9;
        c.count = 10;
    } else {
        c.supply = 5;
        c.memo = 6;
        c.pdPk = 7;
        c.count = 8;
    }
    return c;
}

LineGridLayout layout(InvoiceKind kind)
{
    const Qt::Alignment left = Qt::AlignLeft;
    LineGridLayout l;
    l.columns = {
        C::text(QStringLiteral("날짜"), 60).input(),
        // A product is picked on Enter, or its name typed.
        C::text(QStringLiteral("상품명"), 100).input(),
        C::text(QStringLiteral("규격"), 114).input(),
        C::quantity(QStringLiteral("수량"), 80).input().keptAsTyped(),
        C::money(QStringLiteral("단가"), 64).input().keptAsTyped(),
    };
    if (kind == InvoiceKind::Taxed) {
        l.columns << C::text(QStringLiteral("합계"), 58).aligned(left)
                  << C::money(QStringLiteral("공급가액"), 90).input()
                  << C::money(QStringLiteral("세액"), 88).input();
    } else {
        l.columns << C::money(QStringLiteral("공급가액"), 90).input();
    }
    l.columns << C::text(QStringLiteral("비고"), 64).input() << C::hidden(QStringLiteral("prod_pk"));
    const Columns c = columns(kind);
    l.keyColumn = c.name;
    l.startColumn = c.date;
    l.afterProductColumn = c.qty;
    l.product.key = c.pdPk;
    l.product.name = c.name;
    l.product.size = c.size;
    l.product.price = c.price;
    // The line an amendment's line changes, kept with the line, never shown.
    l.extraCells = 1;
    return l;
}

InvoiceLine lineOf(const QStringList& cells, InvoiceKind kind)
{
    const Columns c = columns(kind);
    // A column of -1, or a row shorter than expected, reads as an empty string instead of indexing
    // outside the list.
    const auto at = [&](int i) { return i >= 0 && i < cells.size() ? cells[i] : QString(); };
    InvoiceLine l;
    l.date = at(c.date);
    l.name = at(c.name);
    l.size = at(c.size);
    // A refused quantity stays as typed; the save says so after the amounts it asks first.
    const std::optional<Money> qty = Money::tryParse(QString(at(c.qty)).remove(QLatin1Char(',')));
    // Text that does not parse sets the flag and leaves the quantity none, so amount() is not run
    // on it and cannot throw, as it can for supply and tax. Commas are dropped before the test:
    // "1,200" is tried as 1200.
    l.qtyUnread = !at(c.qty).trimmed().isEmpty() && !qty;
    l.qty = l.qtyUnread ? std::nullopt : amount(at(c.qty));
    l.price = at(c.price).trimmed();
    l.supply = amount(at(c.supply));
    if (c.tax >= 0)
        l.tax = amount(at(c.tax));
    l.memo = at(c.memo);
    l.pdPk = at(c.pdPk);
    // The cell holds "pk/ord". An empty cell splits into one piece, so a line with no reference
    // keeps both fields empty.
    const QStringList ref = at(c.count).split(QLatin1Char('/'));
    if (ref.size() == 2) {
        l.refPk = ref[0];
        l.refOrd = ref[1];
    }
    return l;
}

QStringList cellsOf(const InvoiceLine& l, InvoiceKind kind)
{
    const Columns c = columns(kind);
    QStringList cells;
    // The bound includes `count` itself, the reference's cell: 11 cells on a taxed invoice, 9 on a
    // tax-free one.
    for (int i = 0; i <= c.count; ++i)
        cells << QString();
    cells[c.date] = l.date;
    cells[c.name] = l.name;
    cells[c.size] = l.size;
    cells[c.qty] = l.qty ? FormatAmountText(*l.qty) : QString();
    cells[c.price] = l.price;
    cells[c.supply] = shown(l.supply);
    if (c.tax >= 0)
        cells[c.tax] = shown(l.tax);
    cells[c.memo] = l.memo;
    cells[c.pdPk] = l.pdPk;
    if (!l.refPk.isEmpty())
        cells[c.count] = l.refPk + QLatin1Char('/') + l.refOrd;
    return cells;
}

std::vector<InvoiceLine> lines(const LineGrid& grid, InvoiceKind kind)
{
    std::vector<InvoiceLine> out;
    // Grid rows count from 1. An amount that cannot be read in one row throws out of the whole
    // call, so the caller gets no partial list.
    for (int r = 1; r <= grid.lineCount(); ++r)
        out.push_back(lineOf(grid.rowCells(r), kind));
    return out;
}

void showLines(LineGrid& grid, const std::vector<InvoiceLine>& lines, InvoiceKind kind)
{
    QList<QStringList> rows;
    for (const InvoiceLine& l : lines)
        rows << cellsOf(l, kind);
    // With an equal number of lines the rows are overwritten in place; setLines() runs only when
    // the number differs. `rows` counts from 0 and the grid from 1, hence r - 1.
    if (rows.size() == grid.lineCount()) {
        for (int r = 1; r <= rows.size(); ++r)
            grid.setRowCells(r, rows[r - 1]);
        return;
    }
    grid.setLines(rows);
}

bool accepts(InvoiceKind kind, int col, bool zeroRate, QChar ch)
{
    const Columns c = columns(kind);
    const bool digitOrMinus = ch.isDigit() || ch == QLatin1Char('-');
    // Must come before the general test, which would let the digits 1 to 9 and a minus into the
    // tax cell. On a tax-free invoice c.tax is -1, which matches no real column.
    if (col == c.tax && zeroRate)
        return ch == QLatin1Char('0');
    if (col == c.date || col == c.supply || col == c.tax)
        return digitOrMinus;
    // Quantity and unit price may have a fraction, so a point is accepted here and not in the won
    // amounts above.
    if (col == c.qty || col == c.price)
        return digitOrMinus || ch == QLatin1Char('.');
    return true;
}

}
