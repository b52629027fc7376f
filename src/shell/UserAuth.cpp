#include "shell/UserAuth.h"
#include "data/PasswordHash.h"
#include "data/Query.h"

namespace UserAuth {

QString verify(const QSqlDatabase& db, const QString& id, const QString& password, const QString& cls)
{
    Query q(db);
    q.add(QStringLiteral("select * from UserData"));
    q.add(QStringLiteral(" where ud_id = :ud_id"));
    q.add(QStringLiteral("   and ud_class = :ud_class"));
    q.param(QStringLiteral("ud_id"), id).param(QStringLiteral("ud_class"), cls);
    q.open();
    for (; !q.eof(); q.next())
        if (PasswordHash::verify(q.text(QStringLiteral("ud_pw")), password))
            return q.text(QStringLiteral("ud_pk"));
    return {};
}

}
