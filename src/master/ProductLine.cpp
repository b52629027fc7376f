/*
 * Copies a chosen product into one grid line, taking the target columns from the grid's layout and
 * passing the prices through shownPrice first.
 */
#include "master/ProductLine.h"

#include "core/AmountText.h"
#include "data/DbError.h"
#include "frames/LineGrid.h"

namespace {
QString shownPrice(const QString& text)
{
    try {
        return FormatAmountText(text.trimmed());
    } catch (const ConvertError&) {
        return text;   // not an amount: shown as the product holds it
    }
}
}

bool writeProductLine(LineGrid& grid, int row, const ProductChoice& p, LinePrice price)
{
    if (!grid.hasLine(row))
        return false;
    const ProductColumns& c = grid.gridLayout().product;
    // A negative column number means the layout has no such column, and the value is dropped.
    const auto put = [&](int col, const QString& text) {
        if (col >= 0)
            grid.setCell(col, row, text);
    };
    put(c.key, p.key);
    put(c.group, p.groupKey);
    put(c.code, p.code);
    put(c.name, p.name);
    put(c.size, p.size);
    put(c.unit, p.unit);
    put(c.price, shownPrice(price == LinePrice::Sale ? p.salePrice : p.purchasePrice));
    // Gets the purchase price whichever price the line takes.
    put(c.purchasePrice, shownPrice(p.purchasePrice));
    put(c.taxFree, p.taxFree);
    return true;
}
