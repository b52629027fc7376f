#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QSqlQuery;
class QStandardItemModel;
class TfrmDM1;

// A benchmark's own program folder: the databases made by the set-up from the
// source tree's schema, opened directly (no server). Failures are printed.
namespace BenchDb {
bool prepare(const QString& folder);
bool connect(TfrmDM1& dm, const QString& folder, bool withRef = false);
// prepare, then connect.
bool open(TfrmDM1& dm, const QString& folder, bool withRef = false);
// Bulk fills run with a larger page cache and asynchronous writes; nothing is
// measured so: useProgramSettings undoes it before the figures.
void tuneForFilling(const QString& dbFile);
// open, with the main database tuned for filling before the connection.
bool openForFilling(TfrmDM1& dm, const QString& folder);
// How a kept database is brought to this source's schema (db open on its file).
enum class Forward {
    // As the sign-in on the main PC (the PC holding the file) brings it: the
    // steps, the gate's check of the file, and the kept sums' comparison the
    // main window runs behind the user's work, waited for here (its progress
    // on stderr): the book as a user meets it once an update has settled.
    Settled,
    // As another PC brings it: what a step owed stays owed until the main PC
    // compares (a bench that measures that window).
    Owed,
};
// The steps applied; the state of the kept sums printed once. Exits on a
// failed step or damage.
QStringList bringForward(const QSqlDatabase& db, Forward how = Forward::Settled);
// The kinds whose kept sums owe a comparison, as one line: "kept sums owed: none".
QString owedState(const QSqlDatabase& db);
QString mainFile(const QString& folder);

// The machine's load averages, "load 1.23 0.98 0.75", for the line beside a figure
// (the benches run on a shared machine).
QString load();
// A figure beside its floor measured in the same run, with their ratio and the
// machine's load, as one line: every bench's figure is read so.
//   "  label   12.3 ms   floor 10.0 ms (what the floor is)   1.23x   (load ...)"
void printBeside(const QString& label, double value, double floor, const QString& floorIs, const char* unit = "ms");

// The main database back to the program's own settings (writes flushed at every
// commit, the cache the program's connection asks for), the connections opened
// again through the program's own connect path; false (printed) on failure.
bool useProgramSettings(TfrmDM1& dm, const QString& folder, bool withRef = false);
// The fill's settings again, for the next fill.
bool useFillSettings(TfrmDM1& dm, const QString& folder, bool withRef = false);
// What the engine runs the main connection with, from its monitoring tables:
// "cache 2048 pages of 8 KB (16.0 MB), writes flushed"; printed beside figures.
QString engineSettings(const QSqlDatabase& db);

// Runs one statement; false, with the statement and the engine's text printed,
// when it failed.
bool exec(const QSqlDatabase& db, const QString& sql);
// One statement that runs `body` `count` times on the server, :i from 0: a
// bulk fill without a round trip a row.
QString serverLoop(int count, const QString& body);

// The stock book's insert with every column, the values as %1, for serverLoop.
QString stockBookInsert();
// The warehouses the stock fills spread their rows over, 'W0' to 'W2', in place
// of any the set-up made; false (printed) on failure.
bool fillWarehouses(const QSqlDatabase& db);
// The office's people the big books share: 120 product groups, 50 departments,
// 200 employees and 5,000 customers; false (printed) on failure.
bool fillPeople(const QSqlDatabase& db);

// The engine's plan of a statement, as one line.
QString planOf(const QSqlDatabase& db, const QString& sql);

// This process's resident size now and its highest since the last resetPeak, in MB.
double residentMb();
double peakMb();
void resetPeak();

// The built program put into `folder` as it is installed: the executable, its
// module libraries and its engine probe beside it; the executable's path, or
// empty with *why said.
QString installProgram(const QString& program, const QString& probe, const QString& folder, QString* why);

// Screens are measured offscreen unless a platform was chosen; before the QApplication.
void preferOffscreen();
// Up to `most` rows (every row when negative) of an open statement put into a
// plain model as text, as a plain screen would; the rows put in.
int appendRows(QStandardItemModel& model, QSqlQuery& q, int most = -1);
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
// thread) and that fold until done, next to the floor, the same rows written
// plainly (PreparedInserts, one transaction, the same triggers). Store and floor
// take turns; microseconds, medians.
struct SaveFigures {
    double store = 0, fold = 0, plain = 0;
    double loop = 0;   // the event loop's turn after the save
    // The floor without the monthly sums' triggers (measureSavesAsProgram): the
    // same plain rows with those triggers inactive; 0 when not measured.
    double bare = 0;
};
// The triggers that keep the monthly sums per product (stock book, sales and
// purchase lines) made active or inactive; failures exit.
void setMonthTriggers(const QSqlDatabase& db, bool active);
// Writes a bench's books in one transaction with every kept sum's trigger
// inactive, then makes the kept sums anew from the books. The program folds its
// deltas after every save, so its delta tables never hold more than a few
// saves' rows; a fill that left millions there (emptied again by the rebuild)
// would leave those tables spread over pages every later scan of them walks.
// With oneTransaction false the fill commits as it goes (its own statements
// each in one) and only the rebuild is one transaction: a book of millions of
// rows, which one transaction would hold in the engine's memory and undo log.
void fillWithoutDeltas(const QSqlDatabase& db, const std::function<void()>& fill, bool oneTransaction = true);
SaveFigures measureSaves(int saves, const std::function<void()>& store, const std::function<void()>& plain);
// The page cache sizes a bench measures with: QVL_BENCH_CACHE_PAGES="2048,256",
// or the program's own alone.
std::vector<int> cacheSizes();

// A key of the form the program gives a new statement (its clock to the
// millisecond), each above the last: the floor's rows go where the program's
// go in every key index.
QString nextTimeKey();
// Saves measured in `rounds` rounds with the program's own settings, each round
// printed and each figure's median over the rounds returned; store, floor and
// the bare floor (the floor with the monthly sums' triggers inactive) take
// turns save by save; once for every
// cache size of cacheSizes() (the program's own returned). The database is left
// with the fill's settings for the next fill. Failures exit.
SaveFigures measureSavesAsProgram(TfrmDM1& dm, const QString& folder, int saves, int rounds, const char* rows,
                                  const std::function<void(const QSqlDatabase&)>& store,
                                  const std::function<void(const QSqlDatabase&)>& plain);
// The engine's work counters of this connection (monitoring tables): pages
// fetched, read from disk, written, marked; records read by index and in order.
struct EngineWork {
    qint64 fetches = 0, reads = 0, writes = 0, marks = 0, idxReads = 0, seqReads = 0, transactions = 0;
    qint64 cleaned = 0;   // old record versions removed (purged, expunged, backed out)
    EngineWork operator-(const EngineWork& o) const
    {
        return {fetches - o.fetches, reads - o.reads,       writes - o.writes,
                marks - o.marks,     idxReads - o.idxReads, seqReads - o.seqReads,
                transactions - o.transactions, cleaned - o.cleaned};
    }
    EngineWork& operator+=(const EngineWork& o)
    {
        fetches += o.fetches, reads += o.reads, writes += o.writes, marks += o.marks;
        idxReads += o.idxReads, seqReads += o.seqReads, transactions += o.transactions, cleaned += o.cleaned;
        return *this;
    }
};
EngineWork engineWork(const QSqlDatabase& db);
// What one call of f costs the engine on db, printed as one line.
void printEngineWork(const char* label, const QSqlDatabase& db, const std::function<void()>& f);
// The same for work summed over `times` calls, printed per call.
void printEngineWork(const char* label, const EngineWork& w, int times);
void printSaveHeader();
void printSaveFigures(const char* label, const SaveFigures& f);
void printSaveGrowth(const SaveFigures& small, const SaveFigures& big);
}

// The longest the windows' thread stood still since start() (or restart()),
// as a 10 ms timer on it sees it; longest() counts the stop up to now too.
class LongestStop {
public:
    LongestStop()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
    }
    void start()
    {
        m_longest = 0;
        m_tick.start();
        m_timer.start();
    }
    void restart() { start(); }
    double longest()
    {
        note();
        return m_longest;
    }

private:
    void note()
    {
        m_longest = std::max(m_longest, m_tick.nsecsElapsed() / 1e6);
        m_tick.restart();
    }
    QTimer m_timer;
    QElapsedTimer m_tick;
    double m_longest = 0;
};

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

// Milliseconds: the median of `runs` runs.
inline double medianMillis(int runs, const std::function<void()>& f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// Milliseconds: the median of `runs` runs of each of fs, after one untimed run
// of each; the runs take turns (f0, f1, ..., f0, f1, ...) so that each meets
// the caches the others leave.
inline std::vector<double> alternatingMedians(int runs, const std::vector<std::function<void()>>& fs)
{
    for (const auto& f : fs)
        f();
    std::vector<std::vector<double>> times(fs.size());
    for (int i = 0; i < runs; ++i)
        for (size_t k = 0; k < fs.size(); ++k) {
            QElapsedTimer t;
            t.start();
            fs[k]();
            times[k].push_back(t.nsecsElapsed() / 1e6);
        }
    std::vector<double> out;
    for (auto& t : times)
        out.push_back(median(t));
    return out;
}
