/*
 * Chooses the unit price for a line that already carries its product's own price, and overwrites
 * it where a special or last price applies. Sales go through ShowProdPrice, which turns the
 * customer's option into a special price, the last logged price or no change. Purchases go through
 * proposePurchasePrice and its own side of the price log. A lookup that finds nothing leaves the
 * price alone, so the caller must set the product's price first.
 */
#include "documents/PriceProposal.h"

#include "books/PriceLog.h"
#include "core/AmountText.h"
#include "data/Query.h"
#include "documents/PurcStatement.h"
#include "documents/SaleStatement.h"
#include "master/PriceStore.h"

namespace PriceProposal {
namespace {

// The last price applied to the line; false when there is none.
bool applyLastPrice(const QSqlDatabase& db, const QString& custPk, SaleLine& line)
{
    const auto last = PriceLog::lastPrice(db, PriceLog::Side::Sale, custPk, line.pdPk);
    if (!last)
        return false;
    line.price = Money::fromAmountText(last->price);
    // A last price without the "T" mark leaves vatIncluded as it was, so a caller that wants it
    // off must clear it beforehand.
    if (last->vat == QLatin1String("T")) {
        line.vatIncluded = true;
        line.typedTotal.reset();
    }
    return true;
}

}

QString ShowLastPrice(const QSqlDatabase& db, const QString& custPk, const QString& pdPk)
{
    const auto last = PriceLog::lastPrice(db, PriceLog::Side::Sale, custPk, pdPk);
    return last ? last->price + QLatin1Char('_') + last->vat : QStringLiteral("N_");
}

QString ShowSPrice(const QSqlDatabase& db, const QString& pdPk, const QString& level)
{
    bool ok = false;
    const int n = level.toInt(&ok);
    // "01" reads pd_sprc1 and "10" reads pd_sprc10; "1" fails on its length, "00" and "99" on the
    // range.
    if (!ok || level.size() != 2 || n < 1 || n > 10)
        return QStringLiteral("N");
    Query q(db);
    // The column name comes from the level number checked above, never from input text.
    q.add(QStringLiteral("select pd_sprc%1 as sprc from Prod1 where pd_pk = :pd_pk").arg(n));
    q.param(QStringLiteral("pd_pk"), pdPk);
    q.open();
    if (q.isEmpty())
        return QStringLiteral("N");
    const QString price = q.text(QStringLiteral("sprc")).trimmed();
    return price.isEmpty() ? QStringLiteral("N") : FormatAmountText(price);
}

void ShowProdPrice(const QSqlDatabase& db, const QString& custPk, const std::optional<QString>& option, SaleLine& line,
                   Rule rule)
{
    if (rule == Rule::SalePrice) {
        if (!option || *option == QLatin1String("00"))
            return;
        if (*option == QLatin1String("99")) {
            applyLastPrice(db, custPk, line);
            return;
        }
        const QString special = ShowSPrice(db, line.pdPk, *option);
        // "N" keeps the product's sale price here; this rule does not fall back to the last price.
        if (special != QLatin1String("N"))
            line.price = Money::fromAmountText(special);
        return;
    }
    // Without an option the function returns before the clearing below, so a VAT-included mark
    // already on the line survives.
    if (!option) {
        applyLastPrice(db, custPk, line);
        return;
    }
    line.vatIncluded = false;
    line.typedTotal.reset();
    if (*option == QLatin1String("00"))
        return;
    if (*option != QLatin1String("99")) {
        const QString special = ShowSPrice(db, line.pdPk, *option);
        if (special != QLatin1String("N")) {
            line.price = Money::fromAmountText(special);
            return;
        }
    }
    // Reached by "99" and by a level without a price: option "03" with an empty pd_sprc3 takes the
    // last price, or keeps the sale price when nothing is logged.
    applyLastPrice(db, custPk, line);
}

void proposePurchasePrice(const QSqlDatabase& db, const QString& custPk, PurcLine& line)
{
    line.vatIncluded = false;
    line.typedTotal.reset();
    if (PriceStore::purchaseOption(db, custPk, line.pdPk) == PriceStore::kBasic)
        return;
    if (const auto last = PriceLog::lastPrice(db, PriceLog::Side::Purchase, custPk, line.pdPk)) {
        line.price = Money::fromAmountText(last->price);
        line.vatIncluded = last->vat == QLatin1String("T");
        // The total is proposed only once a quantity is there: 3 at 1,100 gives 3,300.
        if (line.vatIncluded && line.qty && line.price)
            line.typedTotal = roundedWon(*line.qty, *line.price);
    }
}

}
