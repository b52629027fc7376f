#pragma once
#include "books/UserLogBook.h"

// WriteUserLog unless the log already holds this form, event and object: a
// state met again and again (a kept sum past its type at every fold) is told once.
void WriteUserLogOnce(Transaction& tx, const UserLogContext& ctx, const QString& form, const QString& event,
                      const QString& obj);
