#pragma once
#include <QString>
#include <QStringList>

// CSV records as RFC 4180 writes them: a field holding a comma, a double quote
// or a line break is enclosed in double quotes, its quotes doubled, so amounts
// with thousands separators ("12,500") stay one field.
namespace CsvText {
QString field(const QString& text);
QString line(const QStringList& fields);
}
