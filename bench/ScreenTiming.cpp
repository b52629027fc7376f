#include "ScreenTiming.h"

#include "BenchDb.h"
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

QSqlQuery plainOpen(const QSqlDatabase& db, const QString& sql, const Params& params)
{
    QSqlQuery q(db);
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
    return plainOpen(db, sql, Params{{QStringLiteral(":a"), std::min(d1, d2)}, {QStringLiteral(":b"), std::max(d1, d2)}});
}

double screenMillis(ReportFrame* f, const std::function<void()>& choose, const QString& d1, const QString& d2, int* rows,
                    double* totalsMs)
{
    std::vector<double> times, totals;
    for (int i = 0; i < 3; ++i) {
        choose();
        f->dpDate1->setMaskedText(d1);
        f->dpDate2->setMaskedText(d2);
        QElapsedTimer t;
        t.start();
        f->sbDate->click();
        f->stList->viewport()->repaint();
        if (!f->totalsDue(0))
            QApplication::processEvents();
        times.push_back(t.nsecsElapsed() / 1e6);
        // The count and totals that follow the rows, in place.
        while (f->totalsDue(0))
            QApplication::processEvents();
        totals.push_back(t.nsecsElapsed() / 1e6);
        *rows = f->model(0)->rowCount();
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

double plainScreenMillis(const QSqlDatabase& db, const QString& rowsSql, const QString& sumsSql, const Params& params)
{
    QTableView view;
    view.resize(1100, 500);
    view.show();
    QApplication::processEvents();
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        QStandardItemModel model;
        QElapsedTimer t;
        t.start();
        QSqlQuery q = plainOpen(db, rowsSql, params);
        const int n = BenchDb::appendRows(model, q, 500);
        if (n == 500 && !sumsSql.isEmpty()) {
            QSqlQuery s = plainOpen(db, sumsSql, params);
            BenchDb::readAll(s);
        }
        view.setModel(&model);
        view.viewport()->repaint();
        QApplication::processEvents();
        times.push_back(t.nsecsElapsed() / 1e6);
        view.setModel(nullptr);
    }
    return median(times);
}

} // namespace ScreenTiming
