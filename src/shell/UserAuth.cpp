#include "shell/UserAuth.h"
#include "data/PasswordHash.h"
#include "data/DbError.h"
#include "data/Query.h"

namespace UserAuth {
namespace {

// The hash made again with today's costs, unless the row changed meanwhile (a
// new password typed on another PC). Sign-in never fails on it: the old hash
// still opens the account.
void rehash(const QSqlDatabase& db, const QString& pk, const QString& stored, const QString& password)
{
    const QString fresh = PasswordHash::make(password);
    if (fresh.isEmpty() || Transaction::isOpenOn(db))
        return;
    try {
        Transaction tx(db);
        Query q(db);
        q.add(QStringLiteral("update UserData set ud_pw = :fresh"));
        q.add(QStringLiteral(" where ud_pk = :ud_pk and ud_pw = :stored"));
        q.param(QStringLiteral("fresh"), fresh).param(QStringLiteral("ud_pk"), pk).param(QStringLiteral("stored"), stored);
        q.exec();
        tx.commit();
    } catch (const DbError&) {
    }
}

}

QString verify(const QSqlDatabase& db, const QString& id, const QString& password, const QString& cls)
{
    Query q(db);
    q.add(QStringLiteral("select ud_pk, ud_pw from UserData"));
    q.add(QStringLiteral(" where ud_id = :ud_id"));
    q.add(QStringLiteral("   and ud_class = :ud_class"));
    q.param(QStringLiteral("ud_id"), id).param(QStringLiteral("ud_class"), cls);
    q.open();
    for (; !q.eof(); q.next()) {
        const QString stored = q.text(QStringLiteral("ud_pw"));
        if (!PasswordHash::verify(stored, password))
            continue;
        const QString pk = q.text(QStringLiteral("ud_pk"));
        if (PasswordHash::needsRehash(stored))
            rehash(db, pk, stored, password);
        return pk;
    }
    return {};
}

}
