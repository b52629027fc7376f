#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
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

// The machine's load averages, "load 1.23 0.98 0.75", for the line beside a figure
// (the benches run on a shared machine).
QString load();

// Writes flushed at every commit (the program's setting for its databases) or not
// (a bulk fill's); the connection is closed for the change and opened again.
bool setFlushed(TfrmDM1& dm, const QString& folder, bool flushed);

// Runs one statement; false, with the statement and the engine's text printed,
// when it failed.
bool exec(const QSqlDatabase& db, const QString& sql);
// One statement that runs `body` `count` times on the server, :i from 0: a
// bulk fill without a round trip a row.
QString serverLoop(int count, const QString& body);

// The engine's plan of a statement, as one line.
QString planOf(const QSqlDatabase& db, const QString& sql);

// Screens are measured offscreen unless a platform was chosen; before the QApplication.
void preferOffscreen();
// Reads every value of every row, as a screen would; the rows read.
int readAll(QSqlQuery& q);

// A plain save's inserts: each table's statement prepared once, inside the
// save's transaction, and run for every row, as a careful hand-written save
// does. Columns in the same order on every row of a table. Failures exit.
class PreparedInserts {
public:
    using Columns = std::vector<std::pair<const char*, QVariant>>;
    explicit PreparedInserts(const QSqlDatabase& db) : m_db(db) {}
    void operator()(const char* table, const Columns& cols);

private:
    QSqlDatabase m_db;
    std::map<std::string, QSqlQuery> m_prepared;
};

// A document save measured the way the program runs it: the store's save, the
// event loop's turn after it (which hands the running totals' fold to its
// thread) and that fold until done, next to the floor, the same rows written plainly (PreparedInserts, one transaction, the
// same triggers). Store and floor take turns; microseconds, medians.
struct SaveFigures {
    double store = 0, fold = 0, plain = 0;
    double loop = 0;   // the event loop's turn after the save
};
SaveFigures measureSaves(int saves, const std::function<void()>& store, const std::function<void()>& plain);
// measureSaves at both write settings, printed: not flushed (the work itself, as
// the fill runs) and flushed at each commit (the program's own setting); the
// database is left not flushed for the next fill. Failures exit.
void measureSavesBothWays(TfrmDM1& dm, const QString& folder, int saves, const char* rows, SaveFigures out[2],
                          const std::function<void(const QSqlDatabase&)>& store,
                          const std::function<void(const QSqlDatabase&)>& plain);
void printSaveHeader();
void printSaveFigures(const char* label, const SaveFigures& f);
void printSaveGrowth(const SaveFigures& small, const SaveFigures& big);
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
