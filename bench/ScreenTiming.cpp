/*
 * Times a report screen from the click to its first painted rows and to its finished totals, and
 * times plain queries painted in a bare grid for comparison. screenMillis repeats screenOnce, and
 * the plain timings go through paintedMillis, each giving a median of three. plainFirstRows and
 * plainToEnd do the same kind of reading untimed, in a view the caller owns. The remaining
 * functions build SQL: productMembers uses keptUnion to join stored sums with single rows, and
 * productRows or productTotals wraps the result. The SQL and the params filled along with it
 * belong together and must be bound together.
 */
#include "ScreenTiming.h"

#include "BenchDb.h"
#include "books/MonthSplit.h"
#include "reportframe/ReportFrame.h"
#include "ui/MaskEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <vector>

namespace ScreenTiming {

// Values whose names do not occur in the SQL are passed over, so one list can serve both a rows
// query and a sums query that uses fewer of them. The query comes back executed, with no row read
// yet.
QSqlQuery plainOpen(const QSqlDatabase& db, const QString& sql, const Params& params)
{
    QSqlQuery q(db);
    // Has to be set before the query is prepared and executed. It frees the driver from keeping
    // rows already passed, and in return callers can only step forwards.
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const auto& [name, value] : params)
        if (sql.contains(name))
            q.bindValue(name, value);
    q.exec();
    return q;
}

QSqlQuery plainOpen(const QSqlDatabase& db, const QString& sql, const QString& d1, const QString& d2)
{
    // The dates may come in either order. As yyyy-MM-dd text they compare in date order, so
    // 2024-06-30 and 2024-01-01 still bind 2024-01-01 to :a.
    return plainOpen(db, sql, Params{{QStringLiteral(":a"), std::min(d1, d2)}, {QStringLiteral(":b"), std::max(d1, d2)}});
}

// The two medians are taken separately and may stem from different passes: first times of 40, 25
// and 30 give 30, whatever the totals did. rows must point to an int and holds the last pass's
// count; totalsMs may be null.
double screenMillis(ReportFrame* f, const std::function<void()>& choose, const QString& d1, const QString& d2, int* rows,
                    double* totalsMs)
{
    std::vector<double> times, totals;
    for (int i = 0; i < 3; ++i) {
        double total = 0;
        times.push_back(screenOnce(f, choose, d1, d2, rows, &total));
        totals.push_back(total);
    }
    if (totalsMs)
        *totalsMs = median(totals);
    return median(times);
}

double plainScreenMillis(const QSqlDatabase& db, const QString& rowsSql, const QString& sumsSql, const QString& d1,
                         const QString& d2)
{
    return plainScreenMillis(db, rowsSql, sumsSql,
                             Params{{QStringLiteral(":a"), std::min(d1, d2)}, {QStringLiteral(":b"), std::max(d1, d2)}});
}

namespace {

// The median of three reads whose first page is painted in a shown grid; `read` fills
// the model and may go on once the grid has been taken from it.
double paintedMillis(const std::function<void(QStandardItemModel&, QTableView&)>& read)
{
    QTableView view;
    view.resize(1100, 500);
    view.show();
    // Lets the window come up before the clock first starts, so that its creation is not charged
    // to the first pass.
    QApplication::processEvents();
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        QStandardItemModel model;
        QElapsedTimer t;
        t.start();
        read(model, view);
        times.push_back(t.nsecsElapsed() / 1e6);
        // The model ends with this pass, so the view lets go of it first; the time has already
        // been taken.
        view.setModel(nullptr);
    }
    return median(times);
}

void paint(QStandardItemModel& model, QTableView& view)
{
    view.setModel(&model);
    // repaint draws at once instead of queueing an update, which keeps the drawing inside the
    // measured time.
    view.viewport()->repaint();
    QApplication::processEvents();
}

}

double plainScreenMillis(const QSqlDatabase& db, const QString& rowsSql, const QString& sumsSql, const Params& params)
{
    return paintedMillis([&](QStandardItemModel& model, QTableView& view) {
        QSqlQuery q = plainOpen(db, rowsSql, params);
        const int n = BenchDb::appendRows(model, q, 500);
        // A full page of 500 may have more rows behind it, so its totals need the second query.
        // With 499 rows everything has been read and the query is skipped; an empty sumsSql leaves
        // it out altogether.
        if (n == 500 && !sumsSql.isEmpty()) {
            QSqlQuery s = plainOpen(db, sumsSql, params);
            BenchDb::readAll(s);
        }
        paint(model, view);
    });
}

double plainAllMillis(const QSqlDatabase& db, const QString& rowsSql, const Params& params)
{
    return paintedMillis([&](QStandardItemModel& model, QTableView& view) {
        QSqlQuery q = plainOpen(db, rowsSql, params);
        BenchDb::appendRows(model, q, 500);
        paint(model, view);
        view.setModel(nullptr);   // the rest read into the model alone, the floor at its lowest
        // Goes on from where the first page stopped, in the same query. All of this counts, since
        // paintedMillis stops its clock when the callback returns.
        BenchDb::appendRows(model, q);
        // The count and the sums of the numeric columns, over the rows read.
        std::vector<double> sums(static_cast<size_t>(model.columnCount()));
        // Covers the first page and the rest alike; text that is not a number adds 0.
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                sums[static_cast<size_t>(c)] += model.item(r, c)->text().toDouble();
    });
}

// Choices and dates are set before the clock starts, so only the work from the click on is timed.
// Both results count from that click, so the totals time includes the first one. rows and totalsMs
// are written without a check and must not be null.
double screenOnce(ReportFrame* f, const std::function<void()>& choose, const QString& d1, const QString& d2, int* rows,
                  double* totalsMs)
{
    choose();
    f->dpDate1->setMaskedText(d1);
    f->dpDate2->setMaskedText(d2);
    QElapsedTimer t;
    t.start();
    f->sbDate->click();
    f->stList->viewport()->repaint();
    // Events are handled within the first time only when no totals are pending. Otherwise handling
    // them here could run the totals and count them as part of the first page.
    if (!f->totalsDue(0))
        QApplication::processEvents();
    const double first = t.nsecsElapsed() / 1e6;
    while (f->totalsDue(0))
        QApplication::processEvents();
    *totalsMs = t.nsecsElapsed() / 1e6;
    *rows = f->model(0)->rowCount();
    return first;
}

void plainFirstRows(const QSqlDatabase& db, const QString& rowsSql, const Params& params, QTableView& view)
{
    QStandardItemModel model;
    QSqlQuery q = plainOpen(db, rowsSql, params);
    BenchDb::appendRows(model, q, 500);
    paint(model, view);
    // The model is local while the view belongs to the caller, so the view must drop it before it
    // is destroyed.
    view.setModel(nullptr);
}

// Unlike plainAllMillis, rows after the first 500 never become model items; they are kept as bare
// values and summed as they arrive.
void plainToEnd(const QSqlDatabase& db, const QString& rowsSql, const Params& params, QTableView& view)
{
    QStandardItemModel model;
    QSqlQuery q = plainOpen(db, rowsSql, params);
    BenchDb::appendRows(model, q, 500);
    paint(model, view);
    view.setModel(nullptr);
    const int columns = q.record().count();
    std::vector<double> sums(static_cast<size_t>(columns));
    // The first page is summed from the model, because the forward-only query cannot go back to
    // it.
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < columns; ++c)
            sums[static_cast<size_t>(c)] += model.item(r, c)->text().toDouble();
    std::vector<QVariant> rest;
    while (q.next())
        for (int c = 0; c < columns; ++c) {
            rest.push_back(q.value(c));
            sums[static_cast<size_t>(c)] += rest.back().toDouble();
        }
}

// Covers from to to, both included, without counting a day twice: stored sums for the whole
// months, single rows for the days at either end. months and rows each turn a condition into a
// select, and their columns must match for the union. With wholeFrom 2024-02-01 and wholeTo
// 2024-04-01, the month keys taken are M2024-02 and M2024-03. Values are appended to params, which
// is not cleared.
QString keptUnion(const QString& from, const QString& to, const std::function<QString(const QString&)>& months,
                  const std::function<QString(const QString&)>& rows, const QString& keyColumn, const QString& dateColumn,
                  Params& params)
{
    const MonthSplit m = splitByMonth(from, to);
    // Without a whole month in the range there are no stored sums to use, and a single select over
    // the rows does.
    if (!m.whole) {
        params.push_back({QStringLiteral(":k_from"), m.from});
        params.push_back({QStringLiteral(":k_to"), m.to});
        return rows(dateColumn + QStringLiteral(" >= :k_from and ") + dateColumn + QStringLiteral(" <= :k_to"));
    }
    // The D keys carry a full date and have two upper bounds, because wholeTo may lie beyond to;
    // the lower of them then holds.
    QString sql = months(QStringLiteral("%1 >= :k_first_month and %1 < :k_after_month").arg(keyColumn))
        + QStringLiteral(" union all ")
        + months(QStringLiteral("%1 >= :k_first_odd and %1 < :k_after_odd and %1 <= :k_last_odd").arg(keyColumn));
    params.push_back({QStringLiteral(":k_first_month"), QStringLiteral("M") + m.wholeFrom.left(7)});
    params.push_back({QStringLiteral(":k_after_month"), QStringLiteral("M") + m.wholeTo.left(7)});
    params.push_back({QStringLiteral(":k_first_odd"), QStringLiteral("D") + m.wholeFrom});
    params.push_back({QStringLiteral(":k_after_odd"), QStringLiteral("D") + m.wholeTo});
    params.push_back({QStringLiteral(":k_last_odd"), QStringLiteral("D") + m.to});
    // The upper bound is exclusive, as wholeFrom itself already belongs to the stored sums.
    if (m.from < m.wholeFrom) {
        sql += QStringLiteral(" union all ") + rows(QStringLiteral("%1 >= :k_from_date and %1 < :k_whole_from").arg(dateColumn));
        params.push_back({QStringLiteral(":k_from_date"), m.from});
        params.push_back({QStringLiteral(":k_whole_from"), m.wholeFrom});
    }
    // wholeTo is the first day the sums leave out, so equality still means one day to read: with
    // both at 2024-04-01, that day alone.
    if (m.wholeTo <= m.to) {
        sql += QStringLiteral(" union all ") + rows(QStringLiteral("%1 >= :k_whole_to and %1 <= :k_to_date").arg(dateColumn));
        params.push_back({QStringLiteral(":k_whole_to"), m.wholeTo});
        params.push_back({QStringLiteral(":k_to_date"), m.to});
    }
    return sql;
}

// S picks sales, and any other side purchases. Both selects give the same seven columns in the
// same order, as union all requires.
QString productMembers(const QString& side, const QString& from, const QString& to, Params& params)
{
    const bool sales = side == QLatin1String("S");
    const QString table = sales ? QStringLiteral("TransSale2") : QStringLiteral("TransPurc2");
    return keptUnion(
        from, to,
        [sales](const QString& c) {
            return QStringLiteral("select pd_pk, pd_code, pd_name, lmt_rows as n, lmt_qty as q, lmt_supply as s, lmt_tax as t"
                                  " from LineMonthSums where lmt_side = '%1' and ").arg(sales ? QLatin1Char('S') : QLatin1Char('P')) + c;
        },
        [table](const QString& c) {
            // Each row counts as one in n, and its quantity is multiplied by 10000 to add up with
            // lmt_qty: 2.5 becomes 25000.
            return QStringLiteral("select pd_pk, pd_code, pd_name, 1 as n, pd_qty * 10000 as q, pd_supply as s, pd_tax as t"
                                  " from %1 where ").arg(table) + c;
        },
        QStringLiteral("lmt_key"), QStringLiteral("ts_date"), params);
}

// A product that appears under two names gives two rows, since code and name are part of the
// grouping. Groups whose row counts add up to zero are dropped, and the left join keeps products
// that Prod1 lacks. q stays multiplied by 10000. priceColumn is put into the SQL as text and must
// name a column of Prod1.
QString productRows(const QString& members, const QString& priceColumn)
{
    return QStringLiteral("select a.*, p.pd_size, p.pd_unit, p.%1 from (select pd_pk, pd_code, pd_name, sum(q) as q,"
                          " sum(s) as s, sum(t) as t from (").arg(priceColumn)
        + members + QStringLiteral(") group by pd_pk, pd_code, pd_name having sum(n) > 0) a left join Prod1 p on p.pd_pk = a.pd_pk"
                                   " order by a.pd_name, a.pd_code, a.pd_pk");
}

// Repeats the grouping and the having of productRows, so that count(*) counts product groups, not
// sale lines; a change to one must be made in the other.
QString productTotals(const QString& members)
{
    return QStringLiteral("select count(*), sum(s), sum(t) from (select sum(s) as s, sum(t) as t from (") + members
        + QStringLiteral(") group by pd_pk, pd_code, pd_name having sum(n) > 0)");
}

} // namespace ScreenTiming
