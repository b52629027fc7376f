#pragma once
#include "documents/LetterPrint.h"

#include <QSqlDatabase>
#include <QString>

class Report;

// The printed estimate ("Estim.fr3"), made from the stored rows, never from a
// screen: the lines in their order, at most 27 a sheet, the header on every sheet.
namespace EstimPrint {


// Sheets for n lines: n / 27 rounded up.
int pageCount(int lines);

using Result = LetterPrint::Result;
// Prepares the estimate's sheets into r; the stamp path (already checked for its
// kind) goes into "esStamp" when its file exists and hides it otherwise.
Result prepare(Report& r, const QSqlDatabase& db, const QString& key, const QString& stampPath);

}
