#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Makes new databases from the schema files: "NN_name.sql" for the main database,
// "NN_name.sub.sql" for the reference database, applied in name order.
namespace Schema {
QStringList mainFiles(const QString& schemaDir);
QStringList refFiles(const QString& schemaDir);
// Statements of a script: each ends with ';' at the end of a line; "--" lines are comments.
QStringList splitStatements(const QString& script);
// Creates the database file (never over an existing one) and applies the scripts.
bool createDatabase(const QString& path, const QStringList& scripts, QString* error);
// Brings a database made by an earlier version up to the scripts: a script none
// of whose tables exist runs whole (tables, indexes, shipped rows); of the others
// only the tables and indexes still missing are created. Rows are never touched.
// False with the failing statement in error; what was created before it stays.
bool upgrade(const QSqlDatabase& db, const QStringList& scripts, QString* error);
}
