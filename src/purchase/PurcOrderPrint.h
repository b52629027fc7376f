#pragma once
#include "documents/LetterPrint.h"

#include <QSqlDatabase>
#include <QString>

class Report;

// The printed purchase order ("PurcOrder.fr3", data source "frxOrderDB"),
// made from the stored rows: every line once, in its order, at most 27 a sheet.
namespace PurcOrderPrint {

using Result = LetterPrint::Result;
// The stamp path (already checked for its kind) goes into "esStamp"; none set
// or a missing file hides it.
Result prepare(Report& r, const QSqlDatabase& db, const QString& key, const QString& stampPath);

}
