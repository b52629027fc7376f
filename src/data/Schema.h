#pragma once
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
}
