#include "sales/StatementStock.h"

#include "core/AmountText.h"
#include "books/StockBook.h"
#include "sales/SaleStatement.h"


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

namespace {

// Statement rows go through the one stock-book unit, like every other writer.
class StockBookWriter : public StatementStockWriter {
public:
    void removeDocument(Transaction& tx, const QString& key, const QString& origin) override
    {
        StockBook::removeDocument(tx, origin == QLatin1String("TRP") ? StockKind::Purchase : StockKind::Sale, key);
    }
    void insert(Transaction& tx, const StatementStockRow& row) override
    {
        StockRow r;
        r.key = row.sbPk;
        r.date = row.sbDate;
        r.shipDate = row.sbShipDate;
        r.pdPk = row.pdPk;
        r.orgPk = row.orgPk;
        r.code = row.code;
        r.name = row.name;
        r.size = row.size;
        r.unit = row.unit;
        r.qty = row.qty;
        r.price = row.price;
        r.hq2Pk = row.hq2Pk;
        r.hq2Name = row.hq2Name;
        r.prcIn = row.purchasePrice;
        r.mgAmt = row.margin;
        r.mgRate = Money::fromWon(row.marginRate);
        r.duty = row.duty;
        r.remark = row.remark;
        const StockKind kind = row.origin == QLatin1String("TRP") ? StockKind::Purchase : StockKind::Sale;
        StockBook::insertRows(tx, kind, {r});
    }
};

}

StatementStockWriter& stockBookWriter()
{
    static StockBookWriter writer;
    return writer;
}
