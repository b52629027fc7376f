#include "sales/StatementStock.h"

#include "common/AmountText.h"
#include "sales/SaleStatement.h"

#include <stdexcept>

std::vector<StatementStockRow> saleStockRows(const SaleStatement& s)
{
    std::vector<StatementStockRow> rows;
    const QString stockDate = isCompleteDate(s.shipDate) ? s.shipDate : s.date;
    for (const SaleLine& l : s.lines) {
        if (!l.hasProduct())
            continue;
        StatementStockRow r;
        r.sbPk = s.pk;
        r.sbDate = stockDate;
        r.sbShipDate = s.shipDate;
        r.sbIo = QStringLiteral("2");
        r.pdPk = l.pdPk;
        r.orgPk = l.orgPk;
        r.code = l.code;
        r.name = l.name;
        r.size = l.size;
        r.unit = l.unit;
        r.qty = l.qty.value_or(Money());
        r.price = l.price.value_or(Money());
        r.origin = QStringLiteral("TRS");
        r.hq2Pk = s.hq2Pk;
        r.hq2Name = s.hq2Name;
        r.purchasePrice = l.purchasePrice ? FormatAmountText(*l.purchasePrice) : QString();
        r.margin = l.margin.value_or(Money());
        r.marginRate = l.marginRate.value_or(0);
        r.duty = l.duty;
        r.remark = l.remark;
        rows.push_back(std::move(r));
    }
    return rows;
}

StatementStockWriter& stockBookWriter()
{
    throw std::logic_error("The stock book is not connected to the statement store yet.");
}
