#pragma once
#include <QSqlDatabase>
#include <QString>

namespace Keys {
// The local time as "yyyymmddhhmmsszzz".
QString timeKey();
// A time key that no row of table.column holds yet: while taken it is increased by one.
// table and column are names from the program's own code, never from input.
QString freeTimeKey(const QSqlDatabase& db, const char* table, const char* column);
// The same from a given numeric key on.
QString freeKeyFrom(const QSqlDatabase& db, const char* table, const char* column, const QString& start);
}
