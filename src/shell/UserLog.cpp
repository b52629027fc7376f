/*
 * Fills in who is acting from the signed-in session, read afresh at each call, and passes the row
 * on to the overloads that take a context.
 */
#include "shell/UserLog.h"
#include "shell/SessionState.h"

#include "books/UserLogBook.h"


UserLogContext userLogContext()
{
    const SessionState& s = Session::state();
    return UserLogContext{s.siteId, s.userId, s.mainPc, s.pip, s.ip};
}

void WriteUserLog(Transaction& tx, const QString& form, const QString& event, const QString& obj)
{
    WriteUserLog(tx, userLogContext(), form, event, obj);
}

void WriteUserLog(const QString& form, const QString& event, const QString& obj)
{
    WriteUserLog(userLogContext(), form, event, obj);
}
