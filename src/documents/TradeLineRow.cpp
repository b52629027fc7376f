/*
 * Supplies the price text and the select list for trade lines; the list must keep naming the
 * columns that TradeLineRow::read looks up by name.
 */
#include "documents/TradeLineRow.h"

#include "core/AmountText.h"

namespace TradeLineRow {

QString priceText(const std::optional<Money>& m)
{
    return m ? FormatAmountText(*m) : QString();
}

QStringList selectList(const QString& remarkColumn)
{
    QStringList out{QStringLiteral("pd_pk"),   QStringLiteral("pdo_org_pk"), QStringLiteral("pd_code"),
                    QStringLiteral("pd_name"), QStringLiteral("pd_size"),    QStringLiteral("pd_unit"),
                    QStringLiteral("pd_qty"),  QStringLiteral("pd_price"),   QStringLiteral("pd_duty"),
                    QStringLiteral("pd_vat"),  remarkColumn};
    // Each amount passes its own name twice, since read asks for it under that name.
    for (const char* m : {"pd_supply", "pd_tax", "pd_sum"})
        out << MoneySql::column(QLatin1String(m), QLatin1String(m));
    return out;
}

}
