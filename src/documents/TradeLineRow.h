#pragma once
#include "books/MoneySql.h"
#include "books/RowWriter.h"
#include "books/StockBook.h"
#include "data/Query.h"

#include <QStringList>
#include <vector>

// A sales or purchase line as a row of Estim2, TransSale2 or TransPurc2: the
// product, amount and flag columns the tables share, and the document's parties
// each line repeats. Each table keeps its own key, order, date and remark
// columns; the sales tables add their purchase price and margin.
namespace TradeLineRow {

// A price as the books keep it: amount text, empty for none.
QString priceText(const std::optional<Money>& m);

template <class Line>
void appendColumns(RowWriter::Columns& c, const Line& l, const QString& remarkColumn)
{
    c.push_back({QStringLiteral("pd_pk"), l.pdPk});
    c.push_back({QStringLiteral("pdo_org_pk"), l.orgPk});
    c.push_back({QStringLiteral("pd_code"), l.code});
    c.push_back({QStringLiteral("pd_name"), l.name});
    c.push_back({QStringLiteral("pd_size"), l.size});
    c.push_back({QStringLiteral("pd_qty"), MoneySql::quantity(l.qty)});
    c.push_back({QStringLiteral("pd_unit"), l.unit});
    c.push_back({QStringLiteral("pd_price"), l.shownPrice()});
    c.push_back(RowWriter::moneyColumn(QStringLiteral("pd_supply"), l.supply));
    c.push_back(RowWriter::moneyColumn(QStringLiteral("pd_tax"), l.tax));
    c.push_back(RowWriter::moneyColumn(QStringLiteral("pd_sum"), l.total));
    c.push_back({QStringLiteral("pd_duty"), l.duty});
    c.push_back({QStringLiteral("pd_vat"), l.vatIncluded ? QStringLiteral("T") : QString()});
    c.push_back({remarkColumn, l.remark});
}

template <class Doc>
void appendParties(RowWriter::Columns& c, const Doc& d)
{
    c.push_back({QStringLiteral("hq_pk"), d.hqPk});
    c.push_back({QStringLiteral("hq_ein"), d.hqEin});
    c.push_back({QStringLiteral("cust_pk"), d.custPk});
    c.push_back({QStringLiteral("cust_name"), d.custName});
    c.push_back({QStringLiteral("emo_pk"), d.emoPk});
    c.push_back({QStringLiteral("emp_pk"), d.empPk});
    c.push_back({QStringLiteral("emp_name"), d.empName});
}

// The select list that read() takes back.
QStringList selectList(const QString& remarkColumn);

template <class Line>
Line read(const Query& q, const QString& remarkColumn)
{
    Line l;
    l.pdPk = q.text(QStringLiteral("pd_pk"));
    l.orgPk = q.text(QStringLiteral("pdo_org_pk"));
    l.code = q.text(QStringLiteral("pd_code"));
    l.name = q.text(QStringLiteral("pd_name"));
    l.size = q.text(QStringLiteral("pd_size"));
    l.unit = q.text(QStringLiteral("pd_unit"));
    l.qty = MoneySql::readQuantity(q.value(QStringLiteral("pd_qty")));
    const QString price = q.text(QStringLiteral("pd_price"));
    if (!price.trimmed().isEmpty())
        l.price = Money::fromAmountText(price);
    l.supply = MoneySql::read(q.value(QStringLiteral("pd_supply")));
    l.tax = MoneySql::read(q.value(QStringLiteral("pd_tax")));
    l.total = MoneySql::read(q.value(QStringLiteral("pd_sum")));
    l.duty = q.text(QStringLiteral("pd_duty"));
    l.vatIncluded = q.text(QStringLiteral("pd_vat")).trimmed() == QLatin1String("T");
    l.remark = q.text(remarkColumn);
    return l;
}

// The statement's stock-book rows dated `date`, one per line with a product,
// in line order; `more` fills what one side adds to a row.
template <class Doc, class More>
std::vector<StockRow> stockRows(const Doc& s, const QString& date, More more)
{
    std::vector<StockRow> rows;
    for (const auto& l : s.lines) {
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
        more(r, l);
        r.duty = l.duty;
        r.remark = l.remark;
        rows.push_back(std::move(r));
    }
    return rows;
}

}
