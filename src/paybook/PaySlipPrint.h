#pragma once
#include "report/Report.h"

#include <QSqlDatabase>
#include <QString>

// The stored slip on "PayBook.fr3": "frxDB1" the pay lines, "frxDB2" the
// deduction lines, each row the header's columns and one line's, in order.
namespace PaySlipPrint {
// Fills a loaded report; false when no slip is stored under the key.
bool fill(Report& r, const QSqlDatabase& db, const QString& key);
// Prints on the printer named; false (the user told) when nothing was printed.
bool print(const QSqlDatabase& db, const QString& key, const QString& printerName);
}
