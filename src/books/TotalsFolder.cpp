#include "books/TotalsFolder.h"

#include "data/DisconnectHook.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "books/ColumnCheck.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace TotalsFolder {
namespace {

struct Noted {
    QString connection;
    Totals totals;
    bool operator==(const Noted& o) const { return connection == o.connection && totals == o.totals; }
};
size_t qHash(const Noted& n, size_t seed = 0)
{
    return ::qHash(n.connection, seed) ^ static_cast<size_t>(n.totals);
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
    Totals totals = Totals::Collect;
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
            DisconnectHook::set([] { Background::instance().close(); });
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
                fold(db, j.totals, j.who);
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

// Each kind's table, the highest delta id, the fold, a read of the rows the
// fold merged away, and the keys the fold is about to merge with reads of one
// key's kept rows in each table it updates (bound to the key's columns by
// name); constant texts.
struct KeptRead {
    const char* keys;
    std::vector<const char*> rows;
};
struct Kind {
    const char* table;
    const char* top;
    const char* fold;
    const char* visit;
    std::vector<KeptRead> kept;
};
const Kind& kindOf(Totals t)
{
    static const Kind stock{"StockTotal", "select max(sbt_id) as m from StockTotal",
                            "select skipped from fold_stock_totals(:above)",
                            "select (select count(*) from StockTotal where sbt_id > :above)"
                            " + (select count(*) from StockMonthDelta) as n from rdb$database",
                            {{"select distinct pd_pk from StockTotal where sbt_id > :above",
                              {"select count(*) as n from StockTotal where pd_pk = :pd_pk",
                               "select count(*) as n from StockTotalWh where pd_pk = :pd_pk"}},
                             {"select distinct pd_pk, smt_key from StockMonthDelta",
                              {"select count(*) as n from StockMonthTotal where smt_kept_pd = :pd_pk and smt_kept_key = :smt_key"}}}};
    static const Kind collect{"CollectTotal", "select max(cbt_id) as m from CollectTotal",
                              "select skipped from fold_collect_totals(:above)",
                              "select count(*) as n from CollectTotal where cbt_id > :above",
                              {{"select distinct cust_pk, cbt_side, cbt_month from CollectTotal where cbt_id > :above",
                                {"select count(*) as n from CollectTotal where cust_pk = :cust_pk"
                                " and cbt_side = :cbt_side and cbt_month = :cbt_month"}}}};
    static const Kind saleOrg{"SaleOrgTotal", "select max(sot_id) as m from SaleOrgTotal",
                              "select skipped from fold_sale_org_totals(:above)",
                              "select count(*) as n from SaleOrgTotal where sot_id > :above",
                              {{"select distinct sot_key, emo_pk, emp_pk from SaleOrgTotal where sot_id > :above",
                                {"select count(*) as n from SaleOrgTotal where sot_key = :sot_key"
                                " and emo_pk is not distinct from :emo_pk and emp_pk is not distinct from :emp_pk"}}}};
    // The deltas' table holds only what came since the last fold, and is read whole.
    static const Kind lineMonth{"LineMonthTotal", "select max(lmt_id) as m from LineMonthDelta",
                                "select skipped from fold_line_month_totals(:above)",
                                "select count(*) as n from LineMonthDelta where lmt_id > :above",
                                {{"select distinct lmt_side, lmt_key, pd_pk from LineMonthDelta",
                                  {"select count(*) as n from LineMonthTotal where lmt_kept_side = :lmt_side"
                                  " and lmt_kept_key = :lmt_key and lmt_kept_pd is not distinct from :pd_pk"}}}};
    switch (t) {
    case Totals::Stock: return stock;
    case Totals::Collect: return collect;
    case Totals::SaleOrg: return saleOrg;
    case Totals::LineMonth: return lineMonth;
    }
    return stock;
}

const char* tableOf(Totals t)
{
    return kindOf(t).table;
}

QString keyOf(const QSqlDatabase& db, Totals totals)
{
    return db.databaseName() + QLatin1Char('\n') + QLatin1String(tableOf(totals));
}

// The highest delta id (of the unmerged ones for the lines); an index answers it
// at once.
qint64 topId(const QSqlDatabase& db, Totals totals)
{
    Query top(db, QLatin1String(kindOf(totals).top));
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

// Another transaction folding the same rows: the engine's lock and update
// conflicts. Any other failure is the fold's own and is recorded.
bool isAnotherFold(const DbError& e)
{
    if (e.code() == -913)
        return true;
    const QString& m = e.message();
    return e.code() == -901
        && (m.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive)
            || m.contains(QLatin1String("deadlock"), Qt::CaseInsensitive)
            || m.contains(QLatin1String("concurrent"), Qt::CaseInsensitive));
}

const QString kFoldForm = QStringLiteral("합계정리");

// ---- Room for a save's sums

// The sums one transaction reached, each with what was folded when it first
// wrote to them: checked together by the database (one statement, its
// procedures compiled once per connection) before the commit. A sum fits when
// every key above the folded deltas, or every unmerged month of the lines,
// stays inside its column.
struct RoomCheck {
    QSqlDatabase db;
    std::map<Totals, qint64> above;
};

void checkRooms(const RoomCheck& r)
{
    const auto above = [&](Totals t) {
        const auto it = r.above.find(t);
        return it == r.above.end() ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant::fromValue<qlonglong>(it->second);
    };
    Query q(r.db, QStringLiteral("select fits from room_fits(:stock, :collect, :org, :lines)"));
    q.param(QStringLiteral("stock"), above(Totals::Stock));
    q.param(QStringLiteral("collect"), above(Totals::Collect));
    q.param(QStringLiteral("org"), above(Totals::SaleOrg));
    q.param(QStringLiteral("lines"), r.above.count(Totals::LineMonth) ? QVariant(1) : QVariant(QMetaType::fromType<int>()));
    q.open();
    if (q.value(QStringLiteral("fits")).toInt() != 1)
        throw DbError(ColumnCheck::kRefused, roomRefusal());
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

QString roomRefusal()
{
    return QStringLiteral("이 자료를 저장하면 누적 합계가 처리할 수 있는 금액의 범위를 넘습니다.\r\r"
                          "자료를 저장하지 않았습니다. 금액과 수량을 확인해 주십시오.");
}

void checkRoom(const QSqlDatabase& db, Totals totals)
{
    checkRooms(RoomCheck{db, {{totals, foldedValue(keyOf(db, totals))}}});
}

void noteWrite(const QSqlDatabase& db, Totals totals)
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
        roomCheckOf(tx, db)->above.emplace(totals, foldedValue(key));
    noted().insert(Noted{db.connectionName(), totals});
    schedule(0);
}

bool fold(const QSqlDatabase& db, Totals totals, const UserLogContext& who)
{
    const QString key = keyOf(db, totals);
    const qint64 above = foldedValue(key);
    const QString table = QLatin1String(tableOf(totals));
    const Kind& kind = kindOf(totals);
    qint64 upTo = 0;
    // Per kept table: the key columns and the keys the fold merged.
    std::vector<std::pair<QSqlRecord, std::vector<std::vector<QVariant>>>> touched;
    try {
        Transaction tx(db);
        upTo = topId(db, totals);
        if (upTo <= above)
            return true;
        for (const KeptRead& k : kind.kept) {
            Query keys(db, QLatin1String(k.keys));
            if (keys.sql().contains(QLatin1String(":above")))
                keys.param(QStringLiteral("above"), QVariant::fromValue<qlonglong>(above));
            keys.open();
            touched.push_back({keys.record(), keys.takeRows()});
        }
        // A key that would not fit stays as its deltas, which every reader sums
        // exactly; the others are merged all the same.
        Query run(db, QLatin1String(kind.fold));
        run.param(QStringLiteral("above"), QVariant::fromValue<qlonglong>(above));
        run.open();
        for (; !run.eof(); run.next())
            WriteUserLog(tx, who, kFoldForm, table + QStringLiteral(" 합계 범위 초과"), run.text(QStringLiteral("skipped")).left(40));
        tx.commit();
    } catch (const DbError& e) {
        // Another PC folding the same rows at this moment: its fold stands.
        if (isAnotherFold(e))
            return false;
        // Anything else is recorded; the next write folds again.
        try {
            Transaction log(db);
            WriteUserLog(log, who, kFoldForm, table + QStringLiteral(" 합계 정리 실패"), e.message().simplified().left(40));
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
        Query read(db, QLatin1String(kind.visit));
        read.param(QStringLiteral("above"), QVariant::fromValue<qlonglong>(above));
        read.open();
        for (size_t k = 0; k < touched.size() && k < kind.kept.size(); ++k) {
            const QSqlRecord& columns = touched[k].first;
            for (const char* rows : kind.kept[k].rows) {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if (!q.prepare(QLatin1String(rows)))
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
        act(db, n.totals);
    }
    if (!noted().isEmpty())
        schedule(200);
}

// The noted folds whose writers are done go to the background thread; the
// event loop only copies a connection's settings.
void handOver()
{
    forEachReady([](const QSqlDatabase& db, Totals totals) {
        Background::instance().post(Job{db.driverName(), db.databaseName(), db.hostName(), db.userName(), db.password(),
                                        db.connectOptions(), db.port(), totals, currentWho()});
    });
}
}

void waitForFolds()
{
    Background::instance().waitIdle();
}

void foldNoted()
{
    forEachReady([](const QSqlDatabase& db, Totals totals) {
        try {
            fold(db, totals, currentWho());
        } catch (const DbError&) {
            // Only an economy: the figures are exact without it, and the next
            // write folds again.
        }
    });
}

}
