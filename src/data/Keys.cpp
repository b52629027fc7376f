/*
 * Makes keys of 17 digits from the local clock and handles them as numbers, raising them by one
 * past a key already given or found in a table. A key found free is not reserved: another
 * connection can insert it first.
 */
#include "data/Keys.h"
#include "data/Query.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>

namespace Keys {

QString timeKey()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));   // a key, not today
}

QString nextTimeKey()
{
    static std::atomic<qint64> last{0};
    qint64 key = timeKey().toLongLong();
    qint64 before = last.load();
    // A failed exchange reloads before, so the next try compares with the newest key; with last
    // and the clock both at 7, 8 is stored and returned.
    while (!last.compare_exchange_weak(before, std::max(key, before + 1)))
        ;
    return QString::number(std::max(key, before + 1));
}

QString freeTimeKey(const QSqlDatabase& db, const char* table, const char* column)
{
    return freeKeyFrom(db, table, column, timeKey());
}

QString freeKeyFrom(const QSqlDatabase& db, const char* table, const char* column, const QString& start)
{
    qint64 key = start.toLongLong();
    Query q(db);
    q.add(QStringLiteral("select count(*) as n from %1 where %2 = :k").arg(QLatin1String(table), QLatin1String(column)));
    for (;;) {
        q.param(QStringLiteral("k"), QString::number(key));
        q.open();
        if (q.value(QStringLiteral("n")).toInt() == 0)
            return QString::number(key);
        // Plain counting, so a key need not stay a valid time: 235959999 at the end becomes
        // 235960000.
        ++key;
    }
}

}
