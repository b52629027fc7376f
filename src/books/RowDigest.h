#pragma once
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <initializer_list>

// A digest of a document's stored rows: every column of every row the reads
// return, in their order, each read binding the document's key as ":k". A save
// that must not overwrite another PC's change compares it with the digest taken
// when the document was loaded. Empty when the first read (the header) returns no row.
// A read of "select * from T" takes T's money columns as their exact text.
QByteArray rowsDigest(const QSqlDatabase& db, std::initializer_list<const char*> reads, const QString& key);
// The same with reads made at run time from the callers' own table names.
QByteArray rowsDigest(const QSqlDatabase& db, const QStringList& reads, const QString& key);
