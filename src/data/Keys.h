#pragma once
#include <QSqlDatabase>
#include <QString>

namespace Keys {
// The local time as "yyyymmddhhmmsszzz".
QString timeKey();
// The same, above every key this call gave before in this process, so that two
// saves of one millisecond here never take one key.
QString nextTimeKey();
// A time key that no row of table.column holds yet: while taken it is increased by one.
// table and column are names from the program's own code, never from input.
QString freeTimeKey(const QSqlDatabase& db, const char* table, const char* column);
// The same from a given numeric key on.
QString freeKeyFrom(const QSqlDatabase& db, const char* table, const char* column, const QString& start);
}
