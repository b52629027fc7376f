#include "EngineCheck.h"
#include "KilledRound.h"
#include "TestEnv.h"

#include "books/StockBook.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "documents/SaleStatementStore.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <cstdio>
#include <ibase.h>

// A child process works on the statements as users do and is killed (SIGKILL)
// at a random moment, most often inside a write; with the embedded engine that
// is an engine crash. After every kill every stored statement is checked whole
// and as the child last committed it.
//
// The program keeps the engine's automatic sweep off and never sweeps: a sweep
// after such a crash damages statements. To see that, run by hand with
//   QVL_KILL_SWEEP=manual  a sweep after every kill, as a user's maintenance would
//   QVL_KILL_SWEEP=auto    the automatic sweep back on (Firebird's default
//                          interval, 20000, or QVL_KILL_SWEEP_INTERVAL); it
//                          starts once that many transactions followed the
//                          oldest one a kill left unfinished
// and QVL_KILL_ROUNDS=n for more kills (default 120); damage shows as failures.

namespace {

int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

QString statusText(const ISC_STATUS* status)
{
    QString text;
    char buf[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p))
        text += QString::fromLocal8Bit(buf) + QLatin1Char(' ');
    return text.trimmed();
}

// The database file and the account that owns it.
struct DbFile {
    QString path, user, password;
};

// Attaches to the database file with `extra` in the attachment request and
// detaches: how a sweep is run and the sweep interval set.
QString attachWith(const DbFile& db, const QByteArray& extra)
{
    QByteArray dpb(1, char(isc_dpb_version1));
    const auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(isc_dpb_user_name, db.user.toUtf8());
    add(isc_dpb_password, db.password.toUtf8());
    dpb += extra;
    const QByteArray path = db.path.toLocal8Bit();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (isc_attach_database(status, 0, path.constData(), &handle, static_cast<short>(dpb.size()), dpb.constData()))
        return statusText(status);
    isc_detach_database(status, &handle);
    return {};
}

QString sweep(const DbFile& db)
{
    const char request[] = {char(isc_dpb_sweep), 1, char(isc_dpb_records)};
    return attachWith(db, QByteArray(request, sizeof request));
}

QString setSweepInterval(const DbFile& db, quint32 interval)
{
    QByteArray v(1, char(isc_dpb_sweep_interval));
    v += char(4);
    for (int i = 0; i < 4; ++i)
        v += char((interval >> (8 * i)) & 0xff);
    return attachWith(db, v);
}

class SaleSaveKillTest : public DatabaseTest {
protected:
    // The keys of the statements that break `condition`, a condition on header h.
    QStringList broken(const QString& condition)
    {
        Query q(dm->main());
        q.add("select h.ts_pk from TransSale1 h where " + condition);
        q.open();
        QStringList keys;
        for (; !q.eof(); q.next())
            keys << q.text("ts_pk");
        return keys;
    }
    int count(const QString& sql)
    {
        Query q(dm->main(), sql);
        q.open();
        return q.value("n").toInt();
    }
    // Every stored statement with the digest of its rows.
    QHash<QString, QByteArray> stored()
    {
        QHash<QString, QByteArray> out;
        for (const QString& k : broken("1 = 1"))
            out.insert(k, SaleStatementStore::version(dm->main(), k));
        return out;
    }
    // Statements that are not whole: header against its lines, price log,
    // money-book rows and stock rows (a change must not leave both the old and
    // the new rows), each with what is wrong.
    QMap<QString, QString> notWhole()
    {
        static const std::pair<const char*, const char*> checks[] = {
            {"lines", "h.ts_line <> (select count(*) from TransSale2 l where l.ts_pk = h.ts_pk)"},
            {"total", "h.ts_total + coalesce(h.ts_roundoff, 0) <>"
                      " (select sum(l.pd_sum) from TransSale2 l where l.ts_pk = h.ts_pk)"},
            {"supply", "h.ts_supply <> (select sum(l.pd_supply) from TransSale2 l where l.ts_pk = h.ts_pk)"},
            {"price log", "h.ts_pk not like '%ret' and"
                          " (select count(*) from CPO_Log c where c.ts_pk = h.ts_pk) <> h.ts_line"},
            {"price log of a return", "h.ts_pk like '%ret' and exists (select 1 from CPO_Log c where c.ts_pk = h.ts_pk)"},
            {"sale row", "(select count(*) from CollectBook c where c.cb_pk = h.ts_pk and c.cb_origin = 'TRS'"
                         " and c.ts_total = h.ts_total and c.cust_pk = h.cust_pk) <> 1"},
            {"collection row", "(select count(*) from CollectBook c where c.ts_pk = h.ts_pk and c.cb_origin = 'CBC')"
                               " <> iif(coalesce(h.cb_pk, '') = '', 0, 1)"},
            {"collection key", "coalesce(h.cb_pk, '') <> '' and not exists (select 1 from CollectBook c"
                               " where c.cb_pk = h.cb_pk and c.ts_pk = h.ts_pk and c.cb_origin = 'CBC')"},
            {"stock rows", "(select count(*) from StockBook b where b.sb_pk = h.ts_pk and b.sb_origin = 'TRS') <> h.ts_line"},
            {"stock of a line", "exists (select 1 from TransSale2 l where l.ts_pk = h.ts_pk and not exists"
                                " (select 1 from StockBook b where b.sb_pk = l.ts_pk and b.sb_origin = 'TRS'"
                                " and b.pd_pk = l.pd_pk and b.pd_qty = l.pd_qty and b.sb_io = '2'))"},
        };
        QMap<QString, QString> out;
        for (const auto& [what, condition] : checks)
            for (const QString& k : broken(QLatin1String(condition)))
                out[k] += QLatin1String(what) + QLatin1Char(';');
        return out;
    }
    // Rows of statements that are not stored, by table.
    QMap<QString, int> orphans()
    {
        static const std::pair<const char*, const char*> checks[] = {
            {"TransSale2", "select count(*) as n from TransSale2 l where not exists"
                           " (select 1 from TransSale1 h where h.ts_pk = l.ts_pk)"},
            {"CPO_Log", "select count(*) as n from CPO_Log l where not exists"
                        " (select 1 from TransSale1 h where h.ts_pk = l.ts_pk)"},
            {"CollectBook TRS", "select count(*) as n from CollectBook c where c.cb_origin = 'TRS' and not exists"
                                " (select 1 from TransSale1 h where h.ts_pk = c.cb_pk)"},
            {"CollectBook CBC", "select count(*) as n from CollectBook c where c.cb_origin = 'CBC' and not exists"
                                " (select 1 from TransSale1 h where h.ts_pk = c.ts_pk)"},
            {"StockBook", "select count(*) as n from StockBook b where b.sb_origin = 'TRS' and not exists"
                          " (select 1 from TransSale1 h where h.ts_pk = b.sb_pk)"},
        };
        QMap<QString, int> out;
        for (const auto& [table, sql] : checks)
            if (const int n = count(QLatin1String(sql)))
                out.insert(QLatin1String(table), n);
        return out;
    }
};

}

TEST_F(SaleSaveKillTest, AfterEveryKillEveryStatementIsWholeAndAsLastCommitted)
{
    const int rounds = envInt("QVL_KILL_ROUNDS", 120);
    const QByteArray sweepMode = qgetenv("QVL_KILL_SWEEP");
    const bool autoSweep = sweepMode == "auto";
    const bool sweepAfterKill = sweepMode == "manual";
    const DbFile db{dm->main().databaseName(), dm->main().userName(), dm->main().password()};
    QHash<QString, QByteArray> expected = stored();
    // The child opens the file itself; this process lets go of it meanwhile.
    dm->disconnectAll();
    if (autoSweep) {
        ASSERT_EQ(setSweepInterval(db, quint32(envInt("QVL_KILL_SWEEP_INTERVAL", 20000))), QString());
    }

    QRandomGenerator rnd(20240305);
    int kills = 0, insideWrite = 0, committed = 0, checked = 0, damaged = 0;
    QSet<QString> reported;
    QMap<QString, int> orphansSeen;
    for (int round = 0; round < rounds && !HasFatalFailure(); ++round) {
        const Round r = killedRound(QStringLiteral(SALE_SAVE_CHILD), rnd.generate(), folder(), rnd);
        ASSERT_TRUE(r.failure.isEmpty()) << "round " << round << ": " << r.failure.toStdString();
        ++kills;
        committed += int(r.done.size());
        const bool inside = !r.inFlightOp.isEmpty();
        insideWrite += inside;
        if (sweepAfterKill) {
            ASSERT_EQ(sweep(db), QString()) << "round " << round;
        }
        ASSERT_TRUE(dm->connectMain()) << dm->lastError().toStdString();

        // What the child committed is stored as it committed it; the write the
        // kill landed in is there whole or not at all.
        for (const QList<QByteArray>& d : r.done) {
            if (d[1] == "remove")
                expected.remove(QString::fromLatin1(d[2]));
            else
                expected.insert(QString::fromLatin1(d[2]), d[3]);
        }
        // The checks read in one transaction: one snapshot, and far faster.
        std::optional<Transaction> reading(std::in_place, dm->main());
        const QHash<QString, QByteArray> now = stored();
        checked += int(now.size());
        const QString flightKey = QString::fromLatin1(r.inFlightKey);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            if (inside && it.key() == flightKey)
                continue;   // old or new (update), there or gone (remove)
            EXPECT_EQ(now.value(it.key()).toStdString(), it.value().toStdString()) << "round " << round << ": " << it.key().toStdString()
                                                       << (now.contains(it.key()) ? " differs" : " gone");
        }
        QStringList added;
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (!expected.contains(it.key()))
                added << it.key();
        const bool mayAdd = inside && (r.inFlightOp == "save" || r.inFlightOp == "return");
        EXPECT_LE(added.size(), mayAdd ? 1 : 0) << "round " << round << ": not committed yet stored: "
                                                 << added.join(' ').toStdString();
        expected = now;

        const QMap<QString, QString> bad = notWhole();
        for (auto it = bad.cbegin(); it != bad.cend(); ++it) {
            if (reported.contains(it.key()))
                continue;
            reported.insert(it.key());
            ++damaged;
            ADD_FAILURE() << "round " << round << " (" << r.inFlightOp.toStdString() << ' '
                          << r.inFlightKey.toStdString() << "): " << it.key().toStdString() << " not whole: "
                          << it.value().toStdString();
        }
        const QMap<QString, int> left = orphans();
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            if (it.value() > orphansSeen.value(it.key())) {
                ++damaged;
                ADD_FAILURE() << "round " << round << " (" << r.inFlightOp.toStdString() << ' '
                              << r.inFlightKey.toStdString() << "): " << it.value() << " rows of " << it.key().toStdString()
                              << " without their statement";
            }
        orphansSeen = left;
        reading.reset();
        // The running stock totals moved with the rows, no more, no less.
        const auto totals = StockBook::currentStock(dm->main(), "2099-12-31");
        if (totals != StockBook::plainCurrentStock(dm->main(), "2099-12-31")) {
            ++damaged;
            ADD_FAILURE() << "round " << round << " (" << r.inFlightOp.toStdString() << ' '
                          << r.inFlightKey.toStdString() << "): running stock totals differ from the rows";
            Transaction tx(dm->main());
            StockBook::rebuildTotals(tx);
            tx.commit();
        }
        dm->disconnectAll();
    }
    ASSERT_TRUE(dm->connectMain()) << dm->lastError().toStdString();
    EXPECT_TRUE(engineFindsNoDamage(dm->main()));
    Query mon(dm->main(), QStringLiteral("select mon$sweep_interval as sweep, mon$oldest_transaction as oit,"
                                         " mon$next_transaction as nxt from mon$database"));
    mon.open();
    std::printf("sweep interval %d (oldest interesting transaction %lld, next %lld), sweep after every kill %s:"
                " %d kills, %d inside a write, %d writes committed, %d statements checked, %d damaged\n",
                mon.value("sweep").toInt(), mon.value("oit").toLongLong(), mon.value("nxt").toLongLong(),
                sweepAfterKill ? "yes" : "no", kills, insideWrite, committed, checked, damaged);
    // Most kills must land inside a write, or the test shows nothing.
    EXPECT_GE(insideWrite * 2, kills);    const QSqlDatabase like = dm->main();
    const QString file = like.databaseName();
    dm->disconnectAll();
    EXPECT_TRUE(killsLeaveNoDamage(like, file));
}
