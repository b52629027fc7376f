/*
 * Finds free keys for statements and checks or locks a statement's header row, for sales and
 * purchases alike. freeKey and returnKey count up from a start number until neither the statement
 * table nor CollectBook holds the key. They only look and reserve nothing, so another PC can still
 * take the same key before the insert.
 */
#include "documents/StatementKeys.h"

#include "books/CollectBook.h"
#include "core/ConvertError.h"
#include "data/Query.h"

namespace StatementKeys {

bool exists(const QSqlDatabase& db, TradeSide side, const QString& key)
{
    Query q(db, side == TradeSide::Sale ? QStringLiteral("select ts_pk from TransSale1 where ts_pk = :ts_pk")
                                        : QStringLiteral("select ts_pk from TransPurc1 where ts_pk = :ts_pk"));
    q.param(QStringLiteral("ts_pk"), key);
    q.open();
    return !q.isEmpty();
}

bool lockHeader(Transaction& tx, TradeSide side, const QString& key)
{
    // Setting the key to itself changes no value but makes the database hold the row for this
    // transaction until it ends. No row updated means there is no such header.
    Query q(tx.db(), side == TradeSide::Sale ? QStringLiteral("update TransSale1 set ts_pk = ts_pk where ts_pk = :ts_pk")
                                             : QStringLiteral("update TransPurc1 set ts_pk = ts_pk where ts_pk = :ts_pk"));
    q.param(QStringLiteral("ts_pk"), key);
    return q.exec() > 0;
}

QString freeKey(const QSqlDatabase& db, TradeSide side, const QString& start)
{
    bool ok = false;
    qint64 k = start.toLongLong(&ok);
    if (!ok)
        throw ConvertError(QStringLiteral("'%1'은(는) 올바른 키가 아닙니다.").arg(start));
    // Both books asked in one statement: a save asks this for every new statement.
    Query q(db, side == TradeSide::Sale
                    ? QStringLiteral("select 1 as taken from rdb$database where exists (select 1 from TransSale1 where"
                                     " ts_pk = :k) or exists (select 1 from CollectBook where cb_pk = :k)")
                    : QStringLiteral("select 1 as taken from rdb$database where exists (select 1 from TransPurc1 where"
                                     " ts_pk = :k) or exists (select 1 from CollectBook where cb_pk = :k)"));
    // The one-row rdb$database yields a row only while the key is taken. If 100 and 101 are taken,
    // a start of 100 gives 102.
    for (;; ++k) {
        q.param(QStringLiteral("k"), QString::number(k));
        q.open();
        if (q.isEmpty())
            return QString::number(k);
    }
}

QString returnKey(const QSqlDatabase& db, TradeSide side, const QString& stamp)
{
    bool ok = false;
    qint64 k = stamp.left(14).toLongLong(&ok);
    if (!ok)
        throw ConvertError(QStringLiteral("'%1'은(는) 올바른 키가 아닙니다.").arg(stamp));
    // Counts as a plain number, not as a clock: a stamp ending in 59 seconds is followed by one
    // ending in 60.
    for (;; ++k) {
        const QString key = QString::number(k) + QStringLiteral("ret");
        if (!exists(db, side, key) && !CollectBook::keyTaken(db, key))
            return key;
    }
}

}
