#include "books/KeptTotals.h"

#include "books/CollectBook.h"
#include "books/LineMonthTotals.h"
#include "books/SaleOrgTotals.h"
#include "books/StockBook.h"
#include "books/StockMonths.h"

namespace KeptTotals {

void rebuild(Transaction& tx)
{
    StockBook::rebuildTotals(tx);
    CollectBook::rebuildTotals(tx);
    SaleOrgTotals::rebuild(tx);
    StockMonths::rebuild(tx);
    LineMonthTotals::rebuild(tx);
}

QStringList tables()
{
    return {QStringLiteral("StockTotal"),      QStringLiteral("StockTotalWh"),   QStringLiteral("CollectTotal"),
            QStringLiteral("SaleOrgTotal"),    QStringLiteral("StockMonthSums"), QStringLiteral("LineMonthSums")};
}

}
