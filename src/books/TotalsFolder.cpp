#include "books/TotalsFolder.h"

#include "data/DisconnectHook.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "books/ColumnCheck.h"
#include "books/MoneySql.h"
#include "books/UserLogOnce.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace TotalsFolder {
namespace {

struct Noted {
    QString connection;
    const Totals* totals;
    bool operator==(const Noted& o) const { return connection == o.connection && totals == o.totals; }
};
size_t qHash(const Noted& n, size_t seed = 0)
{
    return ::qHash(n.connection, seed) ^ ::qHash(quintptr(n.totals), seed);
}

QSet<Noted>& noted()
{
    static QSet<Noted> s;
    return s;
}

// The highest delta id folded, per database file and kind of totals; the
// background fold writes it from its own thread.
QHash<QString, qint64>& foldedUpTo()
{
    static QHash<QString, qint64> h;
    return h;
}
QMutex& foldedLock()
{
    static QMutex m;
    return m;
}
qint64 foldedValue(const QString& key, bool* known = nullptr)
{
    QMutexLocker held(&foldedLock());
    if (known)
        *known = foldedUpTo().contains(key);
    return foldedUpTo().value(key, 0);
}
void setFolded(const QString& key, qint64 id)
{
    QMutexLocker held(&foldedLock());
    foldedUpTo().insert(key, id);
}

// What the background fold needs to reach a database: a connection's settings,
// copied on the thread that owns the connection.
struct Job {
    QString driver, database, host, user, password, options;
    int port = -1;
    const Totals* totals = nullptr;
    UserLogContext who;
};

// One thread folds, on a connection of its own that stays open while the
// program's own connections are (an attachment costs more than a fold), so
// that the event loop never waits on a fold. The connection is closed before
// the program closes its own (backup, restore, sign-out, exit).
class Background {
public:
    static Background& instance()
    {
        static Background b;
        return b;
    }
    void post(Job job)
    {
        std::lock_guard held(m_lock);
        if (!m_thread.joinable()) {
            m_stop = false;
            m_thread = std::thread([this] { loop(); });
            DisconnectHook::set("folds", [] { Background::instance().close(); });
            qAddPostRoutine([] { Background::instance().stop(); });
        }
        m_jobs.push_back(std::move(job));
        m_wake.notify_all();
    }
    void waitIdle()
    {
        std::unique_lock held(m_lock);
        m_idle.wait(held, [this] { return m_jobs.empty() && !m_busy; });
    }
    // Drops the folds still waiting (the figures are exact without them, and a
    // lost server would make each one wait for its connect), waits for the one
    // in hand, then closes the thread's connection.
    void close()
    {
        std::unique_lock held(m_lock);
        if (!m_thread.joinable())
            return;
        m_jobs.clear();
        m_idle.wait(held, [this] { return !m_busy; });
        m_closing = true;
        m_wake.notify_all();
        m_idle.wait(held, [this] { return !m_closing; });
    }
    void stop()
    {
        {
            std::lock_guard held(m_lock);
            m_stop = true;
            m_wake.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }
    ~Background() { stop(); }

private:
    void loop()
    {
        const QString name = QStringLiteral("TotalsFolder-background");
        QString opened;   // host and file of the open connection
        std::unique_lock held(m_lock);
        for (;;) {
            m_wake.wait(held, [this] { return m_stop || m_closing || !m_jobs.empty(); });
            if (m_stop || m_closing) {
                if (!opened.isEmpty()) {
                    QSqlDatabase::database(name, false).close();
                    opened.clear();
                }
                QSqlDatabase::removeDatabase(name);
                m_closing = false;
                m_idle.notify_all();
                if (m_stop)
                    return;
                continue;
            }
            m_busy = true;
            std::deque<Job> round = std::exchange(m_jobs, {});
            held.unlock();
            run(name, round, opened);
            held.lock();
            m_busy = false;
            if (m_jobs.empty())
                m_idle.notify_all();
        }
    }
    static void run(const QString& name, const std::deque<Job>& round, QString& opened)
    {
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                       : QSqlDatabase::addDatabase(round.front().driver, name);
        QString unreachable;
        for (const Job& j : round) {
            const QString target = j.host + QLatin1Char('\n') + j.database;
            if (target == unreachable)
                continue;
            if (opened != target || !db.isOpen()) {
                db.close();
                db.setDatabaseName(j.database);
                db.setHostName(j.host);
                db.setPort(j.port);
                db.setUserName(j.user);
                db.setPassword(j.password);
                db.setConnectOptions(j.options);
                opened = db.open() ? target : QString();
            }
            if (opened.isEmpty()) {
                unreachable = target;
                continue;
            }
            try {
                fold(db, *j.totals, j.who);
            } catch (...) {
                // Only an economy: the figures are exact without it; what
                // failed is in the user log.
            }
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake, m_idle;
    std::deque<Job> m_jobs;
    std::thread m_thread;
    bool m_busy = false;
    bool m_closing = false;
    bool m_stop = false;
};

}

namespace {
bool& scheduled()
{
    static bool s = false;
    return s;
}

void handOver();

void schedule(int ms)
{
    if (scheduled() || !QCoreApplication::instance())
        return;
    scheduled() = true;
    QTimer::singleShot(ms, QCoreApplication::instance(), [] {
        scheduled() = false;
        handOver();
    });
}

QString keyOf(const QSqlDatabase& db, const Totals& totals)
{
    return db.databaseName() + QLatin1Char('\n') + totals.name;
}

// The highest delta id (of the unmerged ones for the lines); an index answers it
// at once.
qint64 topId(const QSqlDatabase& db, const Totals& totals)
{
    Query top(db, totals.top);
    top.open();
    return top.value(QStringLiteral("m")).toLongLong();
}

std::function<UserLogContext()>& logContext()
{
    static std::function<UserLogContext()> f;
    return f;
}

UserLogContext currentWho()
{
    return logContext() ? logContext()() : UserLogContext{};
}


const QString kFoldForm = QStringLiteral("합계정리");

// ---- A bench's view of the room check (QVL_ROOM_STEPS)

bool stepsWanted()
{
    static const bool wanted = qEnvironmentVariableIsSet("QVL_ROOM_STEPS");
    return wanted;
}

std::vector<RoomStep>& steps()
{
    thread_local std::vector<RoomStep> s;
    return s;
}

class Timed {
public:
    explicit Timed(QString what) : m_on(stepsWanted())
    {
        if (!m_on)
            return;
        m_what = std::move(what);
        m_clock.start();
    }
    void row() { ++m_rows; }
    ~Timed()
    {
        if (m_on)
            steps().push_back(RoomStep{m_what, m_clock.nsecsElapsed() / 1e6, m_rows});
    }

private:
    bool m_on;
    QString m_what;
    QElapsedTimer m_clock;
    int m_rows = 0;
};

// ---- Room for a save's sums

// The kinds one transaction wrote, each with what was folded when it first
// wrote to them: checked together by the database before the commit, in one
// statement of each kind's room procedure (compiled once per connection). A
// kind fits when every key the transaction wrote, with all the kept rows and
// deltas of that key, stays inside its columns.
struct RoomCheck {
    QSqlDatabase db;
    std::map<const Totals*, qint64> above;
    // The save runs from its first write until its room check has run (or
    // the transaction ended without it).
    std::shared_ptr<KeptTotals::SaveRunning> running = std::make_shared<KeptTotals::SaveRunning>();
};


// No sum over any of the rows is further from nothing than their absolute
// values added up: when those, over every row of the keys the transaction
// wrote, stay below each column's limit, no key can pass it, and the rows
// need no sort into keys. Added up in floating point, far below the limit for
// its rounding; anything else (or a value no number) leaves it to the exact
// sums.
bool surelyInside(const QSqlDatabase& db, const KeptTotals::Fill& f, const QString& written, qint64 above)
{
    // The money type's and the units' limits, a quarter percent short.
    constexpr double kMoney = 9.2e14, kUnits = 9.2e18;
    QStringList columns;
    for (int i = 0; i < f.money.size(); ++i)
        columns << QStringLiteral("sum(abs(cast(%1 as double precision))) as bm%2").arg(f.money[i]).arg(i);
    for (int i = 0; i < f.units.size(); ++i)
        columns << QStringLiteral("sum(abs(cast(%1 as double precision))) as bu%2").arg(f.units[i]).arg(i);
    Query q(db, QStringLiteral("select %1 from %2 r").arg(columns.join(QStringLiteral(", ")), written));
    if (written.contains(QLatin1String(":above")))
        q.param(QStringLiteral("above"), QVariant::fromValue<qlonglong>(above));
    q.open();
    const auto inside = [&q](const QString& column, double limit) {
        const QVariant v = q.value(column);
        return v.isNull() || v.toDouble() < limit;
    };
    for (int i = 0; i < f.money.size(); ++i)
        if (!inside(QStringLiteral("bm%1").arg(i), kMoney))
            return false;
    for (int i = 0; i < f.units.size(); ++i)
        if (!inside(QStringLiteral("bu%1").arg(i), kUnits))
            return false;
    return true;
}

// The rows of every key the transaction wrote, added up per key as the remake
// groups them: exact whatever the kept sums hold. Each sum in two parts that
// never leave the engine's numbers on the way. A fill whose sums are another
// fill's groups added up by fewer keys (Fill::writtenOf) is added up here from
// that fill's groups, so that the rows are read once. Unless the rows'
// absolute values leave every key inside its columns (surelyInside), which
// spares the sort into keys, and covers the coarser fills too.
bool rowsFit(const QSqlDatabase& db, const Totals& kind, qint64 above, const QStringList& owed)
{
    for (const KeptTotals::Fill& f : kind.fills) {
        if ((f.money.isEmpty() && f.units.isEmpty()) || !f.writtenOf.isEmpty())
            continue;
        // The coarser fills summed from this one's groups: each of their keys
        // by its place among this fill's keys.
        struct Coarser {
            std::vector<int> keyAt;
            std::map<QStringList, KeptTotals::ExactSums> sums;
        };
        std::vector<Coarser> coarser;
        for (const KeptTotals::Fill& g : kind.fills) {
            if (g.writtenOf != f.table)
                continue;
            Coarser c;
            for (const QString& k : g.keys)
                c.keyAt.push_back(int(f.keys.indexOf(k)));
            coarser.push_back(std::move(c));
        }
        QStringList sums;
        for (int i = 0; i < f.keys.size() && !coarser.empty(); ++i)
            sums << f.keys[i] + QStringLiteral(" as k%1").arg(i);
        sums << KeptTotals::exactSumColumns(f);
        // A table found right already: its kept rows of those keys.
        const QString& written = !f.writtenKept.isEmpty() && owed.contains(KeptTotals::passedMark(kind, f.table))
            ? f.writtenKept
            : f.written;
        const QString step = kind.name + QLatin1Char('/') + f.table + (&written == &f.writtenKept ? QStringLiteral(" (kept)") : QString());
        {
            Timed timed(step + QStringLiteral(" bound"));
            if (surelyInside(db, f, written, above))
                continue;
        }
        Timed timed(step);
        Query q(db, QStringLiteral("select %1 from %2 r group by %3")
                        .arg(sums.join(QStringLiteral(", ")), written, f.keys.join(QStringLiteral(", "))));
        if (written.contains(QLatin1String(":above")))
            q.param(QStringLiteral("above"), QVariant::fromValue<qlonglong>(above));
        for (q.open(); !q.eof(); q.next()) {
            timed.row();
            const KeptTotals::ExactSums row = KeptTotals::ExactSums::read(q, f);
            if (!row.fits())
                return false;
            for (Coarser& c : coarser) {
                QStringList key;
                for (const int at : c.keyAt)
                    key << (at < 0 ? QString() : q.value(QStringLiteral("k%1").arg(at)).toString());
                c.sums[key] += row;
            }
        }
        for (const Coarser& c : coarser)
            for (const auto& [key, total] : c.sums)
                if (!total.fits())
                    return false;
    }
    return true;
}

// A kind whose every summed table says how to reach the rows a transaction wrote.
bool rowsKnown(const Totals& kind)
{
    for (const KeptTotals::Fill& f : kind.fills)
        if (f.written.isEmpty() && f.writtenOf.isEmpty() && !(f.money.isEmpty() && f.units.isEmpty()))
            return false;
    return true;
}

// Whether every key the kinds wrote fits, by their room procedures (the kept
// sums and deltas of those keys), in one statement; with it the kinds owed a
// comparison, as the transaction sees them.
struct KeptRoom {
    bool fits = true;
    QStringList owed;
};
KeptRoom keptRoom(const QSqlDatabase& db, const std::map<const Totals*, qint64>& kinds)
{
    QStringList parts;
    int i = 0;
    for (const auto& [kind, above] : kinds)
        parts << QStringLiteral("select fits from %1(:a%2)").arg(kind->room).arg(i++);
    Timed timed(QStringLiteral("kept sums and kinds owed"));
    Query q(db, QStringLiteral("select (select min(fits) from (") + parts.join(QStringLiteral(" union all "))
                    + QStringLiteral(") r) as fits, (select list(trim(kso_kind), ',') from KeptSumsOwed"
                                     // A value's mark (a warehouse's) names a text of the user's.
                                     " where kso_kind not like '%/%/%') as owed"
                                     " from rdb$database"));
    i = 0;
    for (const auto& [kind, above] : kinds)
        q.param(QStringLiteral("a%1").arg(i++), QVariant::fromValue<qlonglong>(above));
    q.open();
    KeptRoom r;
    r.fits = q.value(QStringLiteral("fits")).toInt() == 1;
    const QString owed = q.text(QStringLiteral("owed"));
    if (!owed.isEmpty())
        r.owed = owed.split(QLatin1Char(','));
    return r;
}
bool keptFit(const QSqlDatabase& db, const std::map<const Totals*, qint64>& kinds)
{
    return keptRoom(db, kinds).fits;
}

void checkRooms(const RoomCheck& r)
{
    if (stepsWanted())
        steps().clear();
    if (r.above.empty())
        return;
    const KeptRoom kept = keptRoom(r.db, r.above);
    if (kept.owed.isEmpty()) {
        if (!kept.fits)
            throw DbError(ColumnCheck::kRefused, roomRefusal());
        return;
    }
    // Kept sums owed a comparison may hold what a torn page left, high or
    // low: the save of such a kind is refused exactly when the rows of the
    // keys it wrote pass the limit. The other kinds' kept sums decide alone.
    for (const auto& [kind, above] : r.above) {
        bool fits = true;
        if (kept.owed.contains(kind->name) && rowsKnown(*kind))
            fits = rowsFit(r.db, *kind, above, kept.owed);
        else if (!kept.fits)
            fits = keptFit(r.db, {{kind, above}});
        if (!fits)
            throw DbError(ColumnCheck::kRefused, roomRefusal());
    }
}

// The check of each open transaction, as long as the transaction holds it.
std::shared_ptr<RoomCheck> roomCheckOf(Transaction* tx, const QSqlDatabase& db)
{
    static std::mutex lock;
    static std::map<const Transaction*, std::weak_ptr<RoomCheck>> checks;
    std::lock_guard<std::mutex> held(lock);
    for (auto it = checks.begin(); it != checks.end();)
        it = it->second.expired() ? checks.erase(it) : std::next(it);
    std::weak_ptr<RoomCheck>& slot = checks[tx];
    std::shared_ptr<RoomCheck> check = slot.lock();
    if (!check) {
        check = std::make_shared<RoomCheck>(RoomCheck{db, {}});
        slot = check;
        tx->beforeCommit(QStringLiteral("room"), [check] { checkRooms(*check); });
    }
    return check;
}

}

void setLogContext(std::function<UserLogContext()> who)
{
    logContext() = std::move(who);
}

std::vector<RoomStep> lastRoomSteps()
{
    return steps();
}

QString roomRefusal()
{
    return QStringLiteral("이 자료를 저장하면 누적 합계가 처리할 수 있는 금액의 범위를 넘습니다.\r\r"
                          "자료를 저장하지 않았습니다. 금액과 수량을 확인해 주십시오.");
}

void checkRoom(const QSqlDatabase& db, const Totals& totals)
{
    checkRooms(RoomCheck{db, {{&totals, foldedValue(keyOf(db, totals))}}});
}

namespace {
std::atomic<bool>& theHold()
{
    static std::atomic<bool> h{false};
    return h;
}

}

void hold()
{
    theHold() = true;
}

void release()
{
    theHold() = false;
}

bool held()
{
    return theHold();
}

void distrust(const QSqlDatabase& db)
{
    if (Transaction* open = Transaction::openOn(db)) {
        KeptTotals::oweAll(*open);
        return;
    }
    Transaction tx(db);
    KeptTotals::oweAll(tx);
    tx.commit();
}

void trust(const QSqlDatabase& db)
{
    Transaction tx(db);
    for (const Totals* kind : KeptTotals::kinds())
        KeptTotals::passed(tx, *kind);
    tx.commit();
}

bool trusted(const QSqlDatabase& db)
{
    return !KeptTotals::anyOwed(db);
}

void noteWrite(const QSqlDatabase& db, const Totals& totals)
{
    // The first write of this process starts the folds at what was there before
    // it, so that they cost what the writes added and never the whole history.
    // Deltas below that (another process stopped before it folded) are merged
    // whenever a later write adds to the same sums.
    const QString key = keyOf(db, totals);
    bool known = false;
    foldedValue(key, &known);
    if (!known)
        setFolded(key, topId(db, totals));
    // The save is refused before its commit when a sum it reaches would not fit:
    // its rows are those above what was folded when it first wrote.
    if (Transaction* tx = Transaction::openOn(db))
        roomCheckOf(tx, db)->above.emplace(&totals, foldedValue(key));
    noted().insert(Noted{db.connectionName(), &totals});
    schedule(0);
}

bool fold(const QSqlDatabase& db, const Totals& totals, const UserLogContext& who)
{
    const QString key = keyOf(db, totals);
    const qint64 above = foldedValue(key);
    const Totals& kind = totals;
    qint64 upTo = 0;
    // Per kept table: the key columns and the keys the fold merged.
    std::vector<std::pair<QSqlRecord, std::vector<std::vector<QVariant>>>> touched;
    try {
        Transaction tx(db);
        upTo = topId(db, totals);
        if (upTo <= above)
            return true;
        for (const KeptTotals::KeptRead& k : kind.kept) {
            Query keys(db, k.keys);
            if (keys.sql().contains(QLatin1String(":above")))
                keys.param(QStringLiteral("above"), QVariant::fromValue<qlonglong>(above));
            keys.open();
            touched.push_back({keys.record(), keys.takeRows()});
        }
        // A key that would not fit stays as its deltas, which every reader sums
        // exactly; the others are merged all the same. While the kind owes a
        // comparison its kept sums may be what a torn page left, and a key
        // left that way says nothing of its rows: the comparison's remake
        // tells the keys whose rows pass their columns.
        const bool owed = KeptTotals::owed(db, kind);
        Query run(db, QStringLiteral("select skipped from %1(:above)").arg(kind.fold));
        run.param(QStringLiteral("above"), QVariant::fromValue<qlonglong>(above));
        run.open();
        for (; !run.eof(); run.next())
            if (!owed)
                WriteUserLogOnce(tx, who, kFoldForm, kind.words + QStringLiteral(" 범위 초과"),
                                 run.text(QStringLiteral("skipped")).simplified().left(40));
        tx.commit();
    } catch (const DbError& e) {
        // Another PC folding the same rows at this moment: its fold stands.
        if (isConcurrentWrite(e))
            return false;
        // Anything else is recorded; the next write folds again.
        try {
            Transaction log(db);
            WriteUserLog(log, who, kFoldForm, kind.words + QStringLiteral(" 정리 실패"), e.message().simplified().left(40));
            log.commit();
        } catch (const DbError&) {
        }
        return false;
    }
    setFolded(key, upTo);
    // The next save of these keys reads them in its room check; it would also
    // write out, page by page, what this fold left behind on them (the deltas
    // merged away, the kept rows' earlier copies), and the user would wait for
    // it. Read them here instead, so that this fold, off the typing path,
    // carries that work. Only an economy: a failure changes nothing.
    try {
        Transaction visit(db);
        Query read(db, kind.visit);
        read.param(QStringLiteral("above"), QVariant::fromValue<qlonglong>(above));
        read.open();
        for (size_t k = 0; k < touched.size() && k < kind.kept.size(); ++k) {
            const QSqlRecord& columns = touched[k].first;
            for (const QString& rows : kind.kept[k].rows) {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if (!q.prepare(rows))
                    continue;
                for (const std::vector<QVariant>& row : touched[k].second) {
                    for (int i = 0; i < columns.count() && i < int(row.size()); ++i)
                        q.bindValue(QLatin1Char(':') + columns.fieldName(i).toLower(), row[size_t(i)]);
                    if (q.exec())
                        q.next();
                }
            }
        }
        visit.commit();
    } catch (const DbError&) {
    }
    return true;
}

namespace {
// Runs `act` on every noted fold whose connection is open and outside a unit of
// work; the others wait for a later turn.
template <class Act>
void forEachReady(const Act& act)
{
    if (held()) {
        if (!noted().isEmpty())
            schedule(500);
        return;
    }
    const QSet<Noted> todo = std::exchange(noted(), {});
    for (const Noted& n : todo) {
        if (!QSqlDatabase::contains(n.connection))
            continue;
        const QSqlDatabase db = QSqlDatabase::database(n.connection, false);
        if (!db.isOpen())
            continue;
        if (Transaction::isOpenOn(db)) {
            noted().insert(n);
            continue;
        }
        act(db, *n.totals);
    }
    if (!noted().isEmpty())
        schedule(200);
}

// The noted folds whose writers are done go to the background thread; the
// event loop only copies a connection's settings.
void handOver()
{
    forEachReady([](const QSqlDatabase& db, const Totals& totals) {
        Background::instance().post(Job{db.driverName(), db.databaseName(), db.hostName(), db.userName(), db.password(),
                                        db.connectOptions(), db.port(), &totals, currentWho()});
    });
}
}

void waitForFolds()
{
    Background::instance().waitIdle();
}

void foldNoted()
{
    forEachReady([](const QSqlDatabase& db, const Totals& totals) {
        try {
            fold(db, totals, currentWho());
        } catch (const DbError&) {
            // Only an economy: the figures are exact without it, and the next
            // write folds again.
        }
    });
}

}
