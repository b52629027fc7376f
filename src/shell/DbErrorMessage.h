#pragma once
#include "data/DbError.h"
#include "ui/Messages.h"

#include <QString>

// The one way a screen reports a database error it caught itself: the lead
// line, then the database's own text. A lost connection (-902) goes to the
// program's error handler instead, which reconnects, and so do pages the
// engine cannot read, which it tells as damage.
void showDbError(const QString& lead, const DbError& e, Msg::Kind kind = Msg::Kind::Error);
