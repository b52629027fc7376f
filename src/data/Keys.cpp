#include "data/Keys.h"
#include "data/Query.h"

#include <QDateTime>

namespace Keys {

QString timeKey()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

QString freeTimeKey(const QSqlDatabase& db, const char* table, const char* column)
{
    qint64 key = timeKey().toLongLong();
    Query q(db);
    q.add(QStringLiteral("select count(*) as n from %1 where %2 = :k").arg(QLatin1String(table), QLatin1String(column)));
    for (;;) {
        q.param(QStringLiteral("k"), QString::number(key));
        q.open();
        if (q.value(QStringLiteral("n")).toInt() == 0)
            return QString::number(key);
        ++key;
    }
}

}
