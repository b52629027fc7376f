#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

class ReportFrame;
class QTableView;

// A report screen's search timed as the user waits for it, beside the floor of
// the same first rows in a plain model; both medians of 3, in milliseconds.
namespace ScreenTiming {

// A forward cursor on `sql` with :a and :b bound to the period (earlier date first).
QSqlQuery plainOpen(const QSqlDatabase& db, const QString& sql, const QString& d1, const QString& d2);

// Named values bound to a plain statement.
using Params = std::vector<std::pair<QString, QVariant>>;
QSqlQuery plainOpen(const QSqlDatabase& db, const QString& sql, const Params& params);

// The click on 조회 until the first rows painted (with the totals from the
// database, unless the screen shows them after the rows); `choose` runs before
// each search; the rows shown in *rows. With totalsMs: the click until the
// count and totals stand in place as well.
double screenMillis(ReportFrame* f, const std::function<void()>& choose, const QString& d1, const QString& d2, int* rows,
                    double* totalsMs = nullptr);

// A plain model of the first 500 rows of `rowsSql` painted in a plain table
// view, after `sumsSql` (the count and sums the screen also runs) when given.
double plainScreenMillis(const QSqlDatabase& db, const QString& rowsSql, const QString& sumsSql, const QString& d1,
                         const QString& d2);
// The same with the values given bound to both statements.
double plainScreenMillis(const QSqlDatabase& db, const QString& rowsSql, const QString& sumsSql, const Params& params);

// A plain model of the first 500 rows of `rowsSql` painted, then every row read
// into it and its money columns summed there: what a grouped screen waits for
// until its count and totals stand, done plainly.
double plainAllMillis(const QSqlDatabase& db, const QString& rowsSql, const Params& params);

// Single runs, for benches that take turns between a screen and its floors.
// The screen's search once: the milliseconds to its first rows, and in
// *totalsMs to its count and totals in place.
double screenOnce(ReportFrame* f, const std::function<void()>& choose, const QString& d1, const QString& d2, int* rows,
                  double* totalsMs);
// The first 500 rows of `rowsSql` painted in `view` from a plain model.
void plainFirstRows(const QSqlDatabase& db, const QString& rowsSql, const Params& params, QTableView& view);
// The same, then every later row read into plain values (no model) and the
// numeric columns summed over all the rows: the count and totals done plainly.
void plainToEnd(const QSqlDatabase& db, const QString& rowsSql, const Params& params, QTableView& view);

// Like-for-like floors of the screens that read the kept monthly sums: the
// period's whole months from the kept sums and its broken ends from the rows,
// as one plain union whose members `months` and `rows` make from a condition;
// as the screens split a period (an empty start takes every month before the
// end). The values to bind are added to params.
QString keptUnion(const QString& from, const QString& to, const std::function<QString(const QString&)>& months,
                  const std::function<QString(const QString&)>& rows, const QString& keyColumn, const QString& dateColumn,
                  Params& params);
// 상품별 합계's members of one side ("S" sales, "P" purchases): lines,
// quantity, supply and tax per product from the lines' monthly sums and lines.
QString productMembers(const QString& side, const QString& from, const QString& to, Params& params);
// Its rows in the screen's order (the product's size, unit and price column
// joined), and its count and sums.
QString productRows(const QString& members, const QString& priceColumn);
QString productTotals(const QString& members);

} // namespace ScreenTiming
