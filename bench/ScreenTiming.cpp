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

QSqlQuery plainOpen(const QSqlDatabase& db, const QString& sql, const QString& d1, const QString& d2)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":a"), std::min(d1, d2));
    q.bindValue(QStringLiteral(":b"), std::max(d1, d2));
    q.exec();
    return q;
}

double screenMillis(ReportFrame* f, const std::function<void()>& choose, const QString& d1, const QString& d2, int* rows)
{
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        choose();
        f->dpDate1->setMaskedText(d1);
        f->dpDate2->setMaskedText(d2);
        QElapsedTimer t;
        t.start();
        f->sbDate->click();
        f->stList->viewport()->repaint();
        QApplication::processEvents();
        times.push_back(t.nsecsElapsed() / 1e6);
        *rows = f->model(0)->rowCount();
    }
    return median(times);
}

double plainScreenMillis(const QSqlDatabase& db, const QString& rowsSql, const QString& sumsSql, const QString& d1,
                         const QString& d2)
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
        QSqlQuery q = plainOpen(db, rowsSql, d1, d2);
        const int n = BenchDb::appendRows(model, q, 500);
        if (n == 500 && !sumsSql.isEmpty()) {
            QSqlQuery s = plainOpen(db, sumsSql, d1, d2);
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
