/*
 * Runs reads on worker threads, each on a cloned connection of its own, so the calling thread
 * stays free. A read first waits while a hold is in force, unless a pass lets it through, then
 * opens, works and closes; results come back through post, and done gets the error, if any, on the
 * application's thread. Holds, passes and the list of reads are shared under g_lock, and
 * g_released wakes the waiting reads when a hold ends, a pass is given or a read is cancelled.
 */
#include "data/ReadBeside.h"

#include "data/CancelSet.h"
#include "data/DisconnectHook.h"
#include "data/Query.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace ReadBeside {

namespace {
struct Running {
    QThread* thread;
    std::shared_ptr<CancelSet> cancel;
};
std::mutex g_lock;
std::vector<Running> g_running;
std::condition_variable g_released;
int g_holds = 0;
int g_passes = 0;   // reads let through a hold

void forget(QThread* thread)
{
    const std::lock_guard held(g_lock);
    std::erase_if(g_running, [thread](const Running& r) { return r.thread == thread; });
}
}

void run(QObject* owner, const QSqlDatabase& like, std::function<void(const QSqlDatabase& db, const Post& post)> work,
         std::function<void(const std::optional<DbError>& error)> done)
{
    DisconnectHook::set("reads beside the windows", [] { stopAll(); });
    auto cancel = std::make_shared<CancelSet>();
    auto error = std::make_shared<std::optional<DbError>>();
    const QPointer<QObject> who(owner);
    QThread* thread = QThread::create([cancel, error, who, work = std::move(work), likeName = like.connectionName()] {
        QThread* self = QThread::currentThread();
        // The thread's own object lives on the windows' thread until the read ends.
        const Post post = [self, who](std::function<void()> f) {
            QMetaObject::invokeMethod(self, [who, f = std::move(f)] {
                if (who)
                    f();
            }, Qt::QueuedConnection);
        };
        {
            std::unique_lock held(g_lock);
            g_released.wait(held, [&cancel] { return g_holds == 0 || g_passes > 0 || cancel->cancelled(); });
            // A pass is used up only where a hold is in force: with one hold and one pass, the
            // first read sets g_passes to 0 and goes on, and the next one keeps waiting.
            if (g_holds > 0 && g_passes > 0 && !cancel->cancelled())
                --g_passes;
        }
        if (cancel->cancelled())
            return;
        const QString name = QStringLiteral("qvl-beside-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase c = QSqlDatabase::cloneDatabase(likeName, name);
            try {
                if (!c.open())
                    throwDbError(c.lastError());
                if (cancel->enter(c)) {
                    // Declared inside the try, so leave runs before the connection is closed, also
                    // when work throws.
                    struct Leave {
                        CancelSet& set;
                        const QSqlDatabase& db;
                        ~Leave() { set.leave(db); }
                    } leave{*cancel, c};
                    work(c, post);
                }
            } catch (const DbError& e) {
                *error = e;
            } catch (const std::exception& e) {
                *error = DbError(0, QString::fromUtf8(e.what()));
            }
            c.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    {
        // Listed before the start, so stopAll can reach the read from its first moment.
        const std::lock_guard held(g_lock);
        g_running.push_back({thread, cancel});
    }
    if (owner)
        QObject::connect(owner, &QObject::destroyed, thread, [cancel] {
            cancel->cancel();
            { const std::lock_guard held(g_lock); }
            g_released.notify_all();
        });
    // finished is emitted while the thread is still winding down, hence the wait before it is
    // forgotten and deleted. A cancelled read, or one without a living owner, never reports to
    // done.
    QObject::connect(thread, &QThread::finished, qApp, [thread, cancel, error, who, done = std::move(done)] {
        thread->wait();
        forget(thread);
        thread->deleteLater();
        if (who && !cancel->cancelled() && done)
            done(*error);
    }, Qt::QueuedConnection);
    thread->start();
}

Hold::Hold()
{
    const std::lock_guard held(g_lock);
    ++g_holds;
}

Hold::~Hold()
{
    release();
}

void Hold::release()
{
    if (!m_held)
        return;
    m_held = false;
    {
        const std::lock_guard held(g_lock);
        // Passes end with the last hold; one left over would let a read slip through the next
        // hold.
        if (--g_holds == 0)
            g_passes = 0;
    }
    g_released.notify_all();
}

void Hold::letOneBegin()
{
    {
        const std::lock_guard held(g_lock);
        ++g_passes;
    }
    g_released.notify_all();
}

void stopAll()
{
    std::vector<Running> reads;
    {
        const std::lock_guard held(g_lock);
        reads = g_running;
    }
    for (const Running& r : reads)
        r.cancel->cancel();
    {
        // Under the lock: a read about to wait sees the cancel or hears this.
        const std::lock_guard held(g_lock);
    }
    g_released.notify_all();
    // Waiting is done without g_lock, which a read needs to get past the hold check.
    for (const Running& r : reads)
        r.thread->wait();
}

int running()
{
    const std::lock_guard held(g_lock);
    int n = 0;
    // A finished thread stays listed until its handler runs on the application's thread, so the
    // thread itself is asked.
    for (const Running& r : g_running)
        n += r.thread->isFinished() ? 0 : 1;
    return n;
}

}
