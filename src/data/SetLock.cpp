#include "data/SetLock.h"

#include "data/Query.h"

namespace SetLock {

void hold(Transaction& tx, const QString& set)
{
    // A rewrite of the row, not a read: it waits for any other holder and
    // conflicts with one that committed after this transaction began.
    Query q(tx.db(), QStringLiteral("update SetLock set sl_count = sl_count + 1 where sl_name = :n"));
    q.param(QStringLiteral("n"), set);
    if (q.exec() > 0)
        return;
    Query ins(tx.db(), QStringLiteral("insert into SetLock (sl_name, sl_count) values (:n, 1)"));
    ins.param(QStringLiteral("n"), set);
    ins.exec();
}

}
