/*
 * Adds rows to the UserLog table through one shared insert. Given a Transaction, the row is
 * written on that transaction's connection and stands or falls with the caller's other work.
 * Without one, it goes to the data module's main connection. The once variant first searches for
 * an equal row and inserts only when it finds none.
 */
#include "books/UserLogBook.h"
#include "books/UserLogOnce.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"

#include <QDateTime>

namespace {
// Checked at every call, so a log attempt before the data module exists ends in a DbError the
// caller can catch, not in a null dereference.
QSqlDatabase loggedDb()
{
    if (!frmDM1)
        throw DbError(-902, QStringLiteral("데이터 모듈이 없습니다."));
    return frmDM1->main();
}

void writeUserLog(const QSqlDatabase& db, const UserLogContext& ctx, const QString& form, const QString& event,
                  const QString& obj)
{
    // Read once: the key and the date below come from the same instant and cannot disagree around
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();   // the log's moment, not today
    Query q(db);
    q.add(QStringLiteral("Insert into UserLog"));
    q.add(QStringLiteral("(log_pk, log_date, home_id, user_id, user_type, user_pip, user_ip, log_form, log_event, log_eventobj)"));
    q.add(QStringLiteral("values (:log_pk, :log_date, :home_id, :user_id, :user_type, :user_pip, :user_ip, :log_form, :log_event, :log_eventobj)"));
    // Date and time down to the millisecond, fixed width, so keys sort by time as text:
    // 09:05:07.042 ends the key with 090507042.
    q.param(QStringLiteral("log_pk"), now.toString(QStringLiteral("yyyyMMddHHmmsszzz")));
    q.param(QStringLiteral("log_date"), now.toString(QStringLiteral("yyyy-MM-dd")));
    q.param(QStringLiteral("home_id"), ctx.homeId.trimmed());
    q.param(QStringLiteral("user_id"), ctx.userId.trimmed());
    q.param(QStringLiteral("user_type"), ctx.mainPc ? QStringLiteral("S") : QStringLiteral("C"));
    q.param(QStringLiteral("user_pip"), ctx.pip.trimmed());
    q.param(QStringLiteral("user_ip"), ctx.ip.trimmed());
    q.param(QStringLiteral("log_form"), form);
    q.param(QStringLiteral("log_event"), event);
    q.param(QStringLiteral("log_eventobj"), obj);
    q.exec();
}
}

void WriteUserLog(Transaction& tx, const UserLogContext& ctx, const QString& form, const QString& event,
                  const QString& obj)
{
    writeUserLog(tx.db(), ctx, form, event, obj);
}

void WriteUserLogOnce(Transaction& tx, const UserLogContext& ctx, const QString& form, const QString& event,
                      const QString& obj)
{
    Query q(tx.db());
    q.add(QStringLiteral("select first 1 1 as n from UserLog"));
    q.add(QStringLiteral(" where log_form = :log_form and log_event = :log_event and log_eventobj = :log_eventobj"));
    q.param(QStringLiteral("log_form"), form).param(QStringLiteral("log_event"), event).param(QStringLiteral("log_eventobj"), obj);
    q.open();
    // User and PC are not compared: a state one user's session logged is not logged again for
    // another.
    if (q.isEmpty())
        writeUserLog(tx.db(), ctx, form, event, obj);
}

void WriteUserLog(const UserLogContext& ctx, const QString& form, const QString& event, const QString& obj)
{
    writeUserLog(loggedDb(), ctx, form, event, obj);
}

