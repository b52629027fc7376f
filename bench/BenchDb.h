#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

class QSqlQuery;
class TfrmDM1;

// A benchmark's own program folder: the databases made by the set-up from the
// source tree's schema, opened directly (no server). Failures are printed.
namespace BenchDb {
bool prepare(const QString& folder);
bool connect(TfrmDM1& dm, const QString& folder, bool withRef = false);
// prepare, then connect.
bool open(TfrmDM1& dm, const QString& folder, bool withRef = false);
// Bulk fills run with a larger page cache and asynchronous writes.
void tuneForFilling(const QString& dbFile);
// open, with the main database tuned for filling before the connection.
bool openForFilling(TfrmDM1& dm, const QString& folder);
QString mainFile(const QString& folder);

// Screens are measured offscreen unless a platform was chosen; before the QApplication.
void preferOffscreen();
// Reads every value of every row, as a screen would; the rows read.
int readAll(QSqlQuery& q);
}

// Waits until a list's page has read its last row.
template <class List>
void readToEnd(List* list, int page)
{
    while (list->model(page)->hasMoreRows())
        QCoreApplication::processEvents();
}

template <class T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds per call: the median of `calls` calls after one warm-up call.
inline double medianMicros(int calls, const std::function<void()>& f)
{
    f();
    std::vector<double> times;
    times.reserve(static_cast<size_t>(calls));
    for (int i = 0; i < calls; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(t.nsecsElapsed() / 1000.0);
    }
    return median(times);
}

// Milliseconds: the best of `runs` runs.
inline double bestMillis(int runs, const std::function<void()>& f)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}
