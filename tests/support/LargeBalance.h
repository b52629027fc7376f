#pragma once
#include "Print.h"

#include "books/CollectBook.h"
#include "books/TotalsFolder.h"
#include "data/Query.h"

// A party whose balance is 1,000 won while its statements and its receipts
// each pass the money type: five statements of the largest amount a row holds
// in January of `year` and five in February, receipts 1,000 won less than both.
// Each month's kept sum fits. Without receipts the balance itself passes.
// Parties planted in one book each take a series of their own (0-9) for their keys.
namespace LargeBalance {

inline Money largest()
{
    return Money::parse(u"99999999999999.9999");
}

inline void plant(const QSqlDatabase& db, CollectBook::Balance side, const CollectBook::Party& party, int year,
                  bool receipts = true, int series = 0)
{
    using namespace CollectBook;
    const bool sales = side == Balance::Receivable;
    Transaction tx(db);
    for (int month : {1, 2})
        for (int i = 0; i < 5; ++i) {
            const QString date = QStringLiteral("%1-%2-10").arg(year).arg(month, 2, 10, QLatin1Char('0'));
            const QString key = QString(date).remove(QLatin1Char('-')) + QStringLiteral("00000%1%2").arg(series).arg(i, 3, 10, QLatin1Char('0'));
            StatementAmounts a;
            a.total = a.supply = largest();
            insert(tx, sales ? saleRow(key, date, party, a) : purchaseRow(key, date, party, a));
            if (!receipts)
                continue;
            Receipt r;
            r.cash = month == 2 && i == 4 ? largest() - won(1000) : largest();
            const QString receiptKey = QString(key).replace(14, 1, QLatin1Char('1'));
            insert(tx, sales ? collectionRow(receiptKey, date, party, r, QString())
                             : paymentRow(receiptKey, date, party, r, QString()));
        }
    tx.commit();
    TotalsFolder::foldNoted();
}

}
