/*
 * Builds a sales statement's stock-book rows with the shared TradeLineRow::stockRows, whose
 * callback adds the purchase price as text, blank when absent, and margins, zero when absent.
 */
#include "documents/StatementStock.h"

#include "core/AmountText.h"
#include "documents/TradeLineRow.h"
#include "documents/SaleStatement.h"

std::vector<StockRow> saleStockRows(const SaleStatement& s)
{
    return TradeLineRow::stockRows(s, StockBook::stockDate(s.date, s.shipDate), [](StockRow& r, const SaleLine& l) {
        r.prcIn = l.purchasePrice ? FormatAmountText(*l.purchasePrice) : QString();
        r.mgAmt = l.margin.value_or(Money());
        r.mgRate = Money::fromWon(l.marginRate.value_or(0));
    });
}
