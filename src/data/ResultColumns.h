#pragma once
#include <QSqlRecord>

class QSqlQuery;

// The names of an executed query's columns, types and sizes left out: the
// driver's full record looks up every scaled numeric column in the system
// tables, one query per column each time it is asked.
QSqlRecord resultColumns(const QSqlQuery& q);
