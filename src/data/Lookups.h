#pragma once
#include <QString>

// The tables whose emptiness the program asks about. The statement is fixed per
// table; no table name ever comes from a caller's text.
enum class KnownTable { HQ1 };
// "T" when the table has no row, else "F"; reads at most one row.
QString IsTableEmpty(KnownTable table);
// The same by name; a name outside the known tables throws std::invalid_argument.
QString IsTableEmpty(const QString& table);

// The country name of a three-letter code, or empty.
QString CountryName(const QString& code);
// The name of a stay-status code, or empty.
QString StayStatusName(const QString& code);
