/*
 * Stores the unit prices of saved statements and finds the latest one for a party and product, in
 * one of two tables picked by the side. Writing and removing go through RowWriter in the caller's
 * transaction, with ts_pk tying rows to their statement; the lookup runs its own select on a plain
 * connection.
 */
#include "books/PriceLog.h"

#include "books/RowWriter.h"
#include "core/AmountText.h"
#include "data/Query.h"

namespace PriceLog {
namespace {

// The table is chosen here from the side, never from a caller's text.
QString table(Side side)
{
    return side == Side::Sale ? QStringLiteral("CPO_Log") : QStringLiteral("CPI_Log");
}

}

void write(Transaction& tx, Side side, const QString& key, const QString& date, const QString& custPk,
           const std::vector<Line>& lines)
{
    std::vector<RowWriter::Columns> rows;
    rows.reserve(lines.size());
    for (const Line& l : lines)
        rows.push_back({{QStringLiteral("ts_pk"), key},
                        {QStringLiteral("cp_date"), date},
                        {QStringLiteral("cust_pk"), custPk},
                        {QStringLiteral("pd_pk"), l.pdPk},
                        {QStringLiteral("pd_code"), l.code},
                        {QStringLiteral("cp_price"), l.price},
                        {QStringLiteral("pd_vat"), l.vatIncluded ? QStringLiteral("T") : QString()}});
    // Rows already stored under the key are not cleared here; that is the part of remove. An empty
    // list of lines writes nothing, as insertMany returns at once.
    RowWriter::insertMany(tx, table(side), rows);
}

int remove(Transaction& tx, Side side, const QString& key)
{
    return RowWriter::remove(tx, table(side), {{QStringLiteral("ts_pk"), key}});
}

std::optional<LastPrice> lastPrice(const QSqlDatabase& db, Side side, const QString& custPk, const QString& pdPk)
{
    Query q(db);
    q.add(QStringLiteral("select first 1 cp_price, pd_vat from ") + table(side));
    q.add(QStringLiteral(" where cust_pk = :cust_pk and pd_pk = :pd_pk"));
    // Ordered along the descending (cust_pk, pd_pk, cp_date, ts_pk) index, so
    // the answer is its first entry whatever the log's size.
    q.add(QStringLiteral(" order by cust_pk desc, pd_pk desc, cp_date desc, ts_pk desc"));
    q.param(QStringLiteral("cust_pk"), custPk).param(QStringLiteral("pd_pk"), pdPk);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // The trim makes the flag compare equal to "T" or empty even when the column comes back padded
    // with blanks.
    return LastPrice{FormatAmountText(q.text(QStringLiteral("cp_price"))), q.text(QStringLiteral("pd_vat")).trimmed()};
}

}
