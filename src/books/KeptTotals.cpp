#include "books/KeptTotals.h"

#include "books/CollectBook.h"
#include "books/LineMonthTotals.h"
#include "books/SaleOrgTotals.h"
#include "books/StockBook.h"
#include "books/StockMonths.h"

#include "data/DbError.h"

namespace KeptTotals {

void fillByKeyOrRow(const std::function<void(bool byRow)>& fill)
{
    try {
        fill(false);
    } catch (const DbError& e) {
        if (!FirebirdStatus::isOverflow(e.status()))
            throw;
        // The refused statement wrote nothing; the transaction goes on.
        fill(true);
    }
}

QString rowGroup(bool byRow)
{
    return byRow ? QStringLiteral(", row_id") : QString();
}

void rebuild(Transaction& tx)
{
    StockBook::rebuildTotals(tx);
    CollectBook::rebuildTotals(tx);
    SaleOrgTotals::rebuild(tx);
    StockMonths::rebuild(tx);
    LineMonthTotals::rebuild(tx);
}

QString stepName()
{
    return QStringLiteral("재고와 잔액 등의 집계 다시 계산");
}

QStringList tables()
{
    return {QStringLiteral("StockTotal"),      QStringLiteral("StockTotalWh"),   QStringLiteral("CollectTotal"),
            QStringLiteral("SaleOrgTotal"),    QStringLiteral("StockMonthSums"), QStringLiteral("LineMonthSums")};
}

}
