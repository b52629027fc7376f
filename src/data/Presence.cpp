/*
 * Counts the attachments to a database other than its own, after asking the engine who is logged
 * in: an account without the full view gets no number at all, never a misleading low one.
 */
#include "data/Presence.h"

#include "data/Query.h"

namespace Presence {

std::optional<int> others(const QSqlDatabase& db)
{
    // A caller's open transaction is reused, since a second one here would throw; one opened here
    // ends by rollback on return.
    std::optional<Transaction> tx;
    if (!Transaction::isOpenOn(db))
        tx.emplace(db);
    Query who(db, QStringLiteral("select current_user as u, current_role as r, d.mon$owner as o from mon$database d"));
    who.open();
    const QString user = who.text(QStringLiteral("u")).trimmed().toUpper();
    if (user != QLatin1String("SYSDBA") && user != who.text(QStringLiteral("o")).trimmed().toUpper()
        && who.text(QStringLiteral("r")).trimmed().toUpper() != QLatin1String("RDB$ADMIN"))
        return std::nullopt;
    Query q(db);
    q.add(QStringLiteral("select count(*) as n from mon$attachments"));
    q.add(QStringLiteral(" where mon$attachment_id <> current_connection and mon$system_flag = 0"));
    q.open();
    return q.value(QStringLiteral("n")).toInt();
}

QString partialViewMessage()
{
    return QStringLiteral("이 데이터베이스 계정으로는 다른 PC의 접속을 모두 확인할 수 없어 작업을 진행하지 않았습니다.\r\r"
                          "qvl.ini의 [Database] User를 SYSDBA 또는 데이터베이스 소유자 계정으로 바꾼 뒤 다시 시도해 주십시오.");
}

}
