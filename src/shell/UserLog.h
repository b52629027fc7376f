#pragma once
#include "books/UserLogBook.h"

#include <QString>

// Who writes user-log rows: the signed-in session.
UserLogContext userLogContext();
// A user-log row for the signed-in session, as part of the caller's save.
void WriteUserLog(Transaction& tx, const QString& form, const QString& event, const QString& obj);
// The same on its own (printing, sign-in).
void WriteUserLog(const QString& form, const QString& event, const QString& obj);
