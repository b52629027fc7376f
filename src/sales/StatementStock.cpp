/*
 * Turns a sales statement into stock-book rows, repeating the statement's key, dates and hq2
 * fields on every row.
 */
#include "sales/StatementStock.h"

#include "core/AmountText.h"
#include "sales/SaleStatement.h"

std::vector<StockRow> saleStockRows(const SaleStatement& s)
{
    std::vector<StockRow> rows;
    const QString date = StockBook::stockDate(s.date, s.shipDate);
    for (const SaleLine& l : s.lines) {
        // Of three lines with one lacking a product, two rows result, still in line order.
        if (!l.hasProduct())
            continue;
        StockRow r;
        r.key = s.pk;
        r.date = date;
        r.shipDate = s.shipDate;
        r.pdPk = l.pdPk;
        r.orgPk = l.orgPk;
        r.code = l.code;
        r.name = l.name;
        r.size = l.size;
        r.unit = l.unit;
        r.qty = l.qty.value_or(Money());
        r.price = l.price.value_or(Money());
        r.hq2Pk = s.hq2Pk;
        r.hq2Name = s.hq2Name;
        // An absent purchase price gives a null text; absent quantity, price and margin become a
        // default Money.
        r.prcIn = l.purchasePrice ? FormatAmountText(*l.purchasePrice) : QString();
        r.mgAmt = l.margin.value_or(Money());
        r.mgRate = Money::fromWon(l.marginRate.value_or(0));
        r.duty = l.duty;
        r.remark = l.remark;
        rows.push_back(std::move(r));
    }
    return rows;
}
