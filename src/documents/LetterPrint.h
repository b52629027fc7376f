#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

class Query;
class Report;

// The printed estimate and purchase order: a letter made from the stored rows,
// never from a screen, the lines in their order at most 27 a sheet with the
// header on every sheet, and the signed-in user's stamp.
namespace LetterPrint {

constexpr int kLinesPerPage = 27;

enum class Result { Prepared, NoLines, NoTemplate };
// True when sheets were prepared; a letter without lines says so
// ("인쇄할 상품 내역이 없습니다."), a missing template has been reported.
bool ready(Result r);

// Sheets for n lines: n / 27 rounded up.
int pageCount(int lines);

// The user's stamp picture for estimates and orders: the path, or empty when
// none is set or it names no picture file (by its extension; a path without
// one is kept).
QString stampPath(const QSqlDatabase& db, const QString& userKey);

// Loads the template, puts the stamp into "esStamp" (hidden when no stamp is
// set or its file is missing), lets `fill` set the letter's own values, and
// prepares the rows of the open query under `source`, 27 a sheet. False when
// the template cannot be loaded (the user has been told).
bool prepare(Report& r, Query& rows, const QString& templateName, const QString& source, const QString& stamp,
             const std::function<void(Report&)>& fill = {});

}
