/*
 * Maps a sales line to the columns that the estimate and statement line tables share, and back.
 * appendColumns supplies the values for writing, selectList names the columns to query and read()
 * picks them out of the result by name. The three have to agree on names; the remark column is
 * passed in because it differs by table.
 */
#include "sales/SaleLineRow.h"

#include "core/AmountText.h"
#include "books/MoneySql.h"

namespace SaleLineRow {

QString priceText(const std::optional<Money>& m)
{
    // No price gives empty text while a price of zero is formatted as an amount, so the two stay
    // apart in the table.
    return m ? FormatAmountText(*m) : QString();
}

void appendColumns(RowWriter::Columns& c, const SaleLine& l, const QString& remarkColumn)
{
    c.push_back({QStringLiteral("pd_pk"), l.pdPk});
    c.push_back({QStringLiteral("pdo_org_pk"), l.orgPk});
    c.push_back({QStringLiteral("pd_code"), l.code});
    c.push_back({QStringLiteral("pd_name"), l.name});
    c.push_back({QStringLiteral("pd_size"), l.size});
    c.push_back({QStringLiteral("pd_qty"), MoneySql::quantity(l.qty)});
    c.push_back({QStringLiteral("pd_unit"), l.unit});
    // The price is written as text, unlike the supply, tax and sum below, which go through
    // moneyColumn.
    c.push_back({QStringLiteral("pd_price"), priceText(l.price)});
    c.push_back(RowWriter::moneyColumn(QStringLiteral("pd_supply"), l.supply));
    c.push_back(RowWriter::moneyColumn(QStringLiteral("pd_tax"), l.tax));
    c.push_back(RowWriter::moneyColumn(QStringLiteral("pd_sum"), l.total));
    c.push_back({QStringLiteral("pd_duty"), l.duty});
    // The flag is "T" or empty, and read() takes anything but "T" as not included.
    c.push_back({QStringLiteral("pd_vat"), l.vatIncluded ? QStringLiteral("T") : QString()});
    c.push_back({remarkColumn, l.remark});
}

QStringList selectList(const QString& remarkColumn)
{
    // read() finds columns by name, so the order here is free, but a name dropped from this list
    // is no longer there for read() to find.
    QStringList out{QStringLiteral("pd_pk"),   QStringLiteral("pdo_org_pk"), QStringLiteral("pd_code"),
                    QStringLiteral("pd_name"), QStringLiteral("pd_size"),    QStringLiteral("pd_unit"),
                    QStringLiteral("pd_qty"),  QStringLiteral("pd_price"),   QStringLiteral("pd_duty"),
                    QStringLiteral("pd_vat"),  remarkColumn};
    // The amounts are selected through MoneySql::column under their own names, so read() can still
    // ask for pd_supply, pd_tax and pd_sum.
    for (const char* m : {"pd_supply", "pd_tax", "pd_sum"})
        out << MoneySql::column(QLatin1String(m), QLatin1String(m));
    return out;
}

SaleLine read(const Query& q, const QString& remarkColumn)
{
    SaleLine l;
    l.pdPk = q.text(QStringLiteral("pd_pk"));
    l.orgPk = q.text(QStringLiteral("pdo_org_pk"));
    l.code = q.text(QStringLiteral("pd_code"));
    l.name = q.text(QStringLiteral("pd_name"));
    l.size = q.text(QStringLiteral("pd_size"));
    l.unit = q.text(QStringLiteral("pd_unit"));
    l.qty = MoneySql::readQuantity(q.value(QStringLiteral("pd_qty")));
    const QString price = q.text(QStringLiteral("pd_price"));
    // Blank text means no price and is not parsed, which undoes what priceText() writes for a
    // missing one. Purchase price, margins and typed total have no column here and are not filled.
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

}
