/*
 * Repeatedly runs a child process that is killed while writing purchase statements, then checks
 * the database it leaves behind. The fixture reads the tables in different ways: from headers to
 * their dependent rows, from dependent rows back to headers, and from the kept sums to the rows
 * they summarise. The test replays the child's reported commits onto a map of key to version and
 * compares that map with what is stored. What is stored then becomes the baseline for the next
 * round, so rounds build on one another and must run in order. The database connection is open
 * only between two children.
 */
#include "EngineCheck.h"
#include "KilledRound.h"
#include "TestEnv.h"

#include "books/LineMonthTotals.h"
#include "books/StockBook.h"
#include "books/StockMonths.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "documents/PurcStatementStore.h"

#include <QSet>
#include <cstdio>

// The books' kill test on the purchase side: a child saves, changes, returns
// and removes purchase statements and is killed (SIGKILL) at a random moment,
// most often inside a write. After every kill every stored statement is whole
// and as the child last committed it, and nothing of an uncommitted one is left;
// the running totals and the monthly sums beside the rows, as the triggers and
// the child's folds left them, equal the same figures made anew from the rows.
// QVL_KILL_ROUNDS=n for more kills (default 80).

namespace {

// The readers need dm to be connected. They return what they find instead of asserting, so the
// test can put the round and the interrupted operation into the failure message.
class PurcSaveKillTest : public DatabaseTest {
protected:
    // The condition is pasted into the SQL as it stands and must name the header by its alias h.
    QStringList keysWhere(const QString& condition)
    {
        Query q(dm->main());
        q.add("select h.ts_pk from TransPurc1 h where " + condition);
        q.open();
        QStringList keys;
        for (; !q.eof(); q.next())
            keys << q.text("ts_pk");
        return keys;
    }
    QHash<QString, QByteArray> stored()
    {
        QHash<QString, QByteArray> out;
        for (const QString& k : keysWhere("1 = 1"))
            out.insert(k, PurcStatementStore::version(dm->main(), k));
        return out;
    }
    // Each condition is true for a broken header, and a key collects the labels of all it fails,
    // such as "lines;total;". An empty map means every statement passed.
    QMap<QString, QString> notWhole()
    {
        // Worked example: lines of 5,500 and 6,600 with a discount of 100 need a ts_total of
        // 12,000, since 12,000 + 100 = 12,100. In a return all of these are negative and the same
        // sum holds. Two equal lines could both match one stock row in "stock of a line", so
        // "stock rows" compares the count as well. A statement saved without products stores
        // ts_line 1 and would fail "lines", so these checks suit only statements with product
        // lines.
        static const std::pair<const char*, const char*> checks[] = {
            {"lines", "h.ts_line <> (select count(*) from TransPurc2 l where l.ts_pk = h.ts_pk)"},
            {"total", "h.ts_total + h.ts_discount <> (select sum(l.pd_sum) from TransPurc2 l where l.ts_pk = h.ts_pk)"},
            {"supply", "h.ts_supply <> (select sum(l.pd_supply) from TransPurc2 l where l.ts_pk = h.ts_pk)"},
            {"price log", "h.ts_pk not like '%ret' and"
                          " (select count(*) from CPI_Log c where c.ts_pk = h.ts_pk) <> h.ts_line"},
            {"price log of a return", "h.ts_pk like '%ret' and exists (select 1 from CPI_Log c where c.ts_pk = h.ts_pk)"},
            {"payable row", "(select count(*) from CollectBook c where c.cb_pk = h.ts_pk and c.cb_origin = 'TRP'"
                            " and c.cb_io = '1' and c.ts_total = h.ts_total and c.cust_pk = h.cust_pk) <> 1"},
            {"stock rows", "(select count(*) from StockBook b where b.sb_pk = h.ts_pk and b.sb_origin = 'TRP') <> h.ts_line"},
            {"stock of a line", "exists (select 1 from TransPurc2 l where l.ts_pk = h.ts_pk and not exists"
                                " (select 1 from StockBook b where b.sb_pk = l.ts_pk and b.sb_origin = 'TRP'"
                                " and b.pd_pk = l.pd_pk and b.pd_qty = l.pd_qty and b.sb_io = '1'))"},
        };
        QMap<QString, QString> out;
        for (const auto& [what, condition] : checks)
            for (const QString& k : keysWhere(QLatin1String(condition)))
                out[k] += QLatin1String(what) + QLatin1Char(';');
        return out;
    }
    // The products whose running total is not the sum of their rows, each with
    // both figures, the rows summed again without an index (an index that lost
    // a row shows there) and the number of delta rows.
    QStringList stockOff()
    {
        const QHash<QString, Money> kept = StockBook::currentStock(dm->main(), "2099-12-31");
        const QHash<QString, Money> plain = StockBook::plainCurrentStock(dm->main(), "2099-12-31");
        // Both key sets are joined because a product may be missing from either side. A missing
        // one reads as a default Money, so an absent product equals a zero total.
        QSet<QString> products(kept.keyBegin(), kept.keyEnd());
        products.unite(QSet<QString>(plain.keyBegin(), plain.keyEnd()));
        QStringList out;
        for (const QString& p : products) {
            if (kept.value(p) == plain.value(p))
                continue;
            Query q(dm->main());
            // Comparing an expression instead of the bare pd_pk keeps the engine from using an
            // index on that column. Rows of sb_io '1' add to the stock and rows of '2' take from
            // it.
            q.add("select (select cast(sum(case sb_io when '1' then pd_qty when '2' then -pd_qty end) as varchar(30))");
            q.add("from StockBook where pd_pk || '' = :p) as n,");
            q.add("(select count(*) from StockTotal where pd_pk || '' = :p) as deltas from rdb$database");
            q.param("p", p);
            q.open();
            out << QStringLiteral("%1 totals %2, rows %3, rows read in full %4, %5 delta rows")
                       .arg(p, kept.value(p).toString(), plain.value(p).toString(), q.text("n"), q.text("deltas"));
        }
        return out;
    }
    // The sums kept beside the stock book and the lines, one text per group.
    QStringList keptSums()
    {
        // Several delta rows can make up one group, so only their sums are comparable, not the
        // rows themselves. Groups whose row counts cancel out, such as +1 and -1, are dropped
        // because a rebuild from the rows would not produce them. The fixed order lets two results
        // be compared as lists.
        static const char* const sums[] = {
            "select 'W' as t, pd_pk, hq2_pk, cast(sum(sbw_qty) as varchar(30)) as q, sum(sbw_rows) as r"
            " from StockTotalWh group by 2, 3 having sum(sbw_rows) <> 0 order by 2, 3",
            "select 'S' as t, smt_key, pd_pk, sum(smt_rows) as r, cast(sum(smt_qty) as varchar(30)) as q"
            " from StockMonthSums group by 2, 3 having sum(smt_rows) <> 0 order by 2, 3",
            "select 'L' as t, lmt_side, lmt_key, pd_pk, pd_code, pd_name, sum(lmt_rows) as r,"
            " cast(sum(lmt_qty) as varchar(30)) as q, sum(lmt_qty_n) as qn, cast(sum(lmt_supply) as varchar(30)) as s,"
            " sum(lmt_supply_n) as sn, cast(sum(lmt_tax) as varchar(30)) as x, sum(lmt_tax_n) as xn"
            " from LineMonthSums group by 2, 3, 4, 5, 6 having sum(lmt_rows) <> 0 order by 2, 3, 4, 5, 6",
        };
        QStringList out;
        for (const char* sql : sums) {
            Query q(dm->main(), QLatin1String(sql));
            q.open();
            for (; !q.eof(); q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.text(q.record().fieldName(i));
                out << cells.join(QLatin1Char(' '));
            }
        }
        return out;
    }
    // Looks from the dependent rows to the header, which notWhole cannot do because it starts from
    // headers that exist. Tables without orphans are left out of the map.
    QMap<QString, int> orphans()
    {
        static const std::pair<const char*, const char*> checks[] = {
            {"TransPurc2", "select count(*) as n from TransPurc2 l where not exists"
                           " (select 1 from TransPurc1 h where h.ts_pk = l.ts_pk)"},
            {"CPI_Log", "select count(*) as n from CPI_Log l where not exists"
                        " (select 1 from TransPurc1 h where h.ts_pk = l.ts_pk)"},
            {"CollectBook TRP", "select count(*) as n from CollectBook c where c.cb_origin = 'TRP' and not exists"
                                " (select 1 from TransPurc1 h where h.ts_pk = c.cb_pk)"},
            {"StockBook", "select count(*) as n from StockBook b where b.sb_origin = 'TRP' and not exists"
                          " (select 1 from TransPurc1 h where h.ts_pk = b.sb_pk)"},
        };
        QMap<QString, int> out;
        for (const auto& [table, sql] : checks) {
            Query q(dm->main(), QLatin1String(sql));
            q.open();
            if (const int n = q.value("n").toInt())
                out.insert(QLatin1String(table), n);
        }
        return out;
    }
};

}

TEST_F(PurcSaveKillTest, AfterEveryKillEveryPurchaseStatementIsWholeAndAsLastCommitted)
{
    bool ok = false;
    int rounds = qEnvironmentVariableIntValue("QVL_KILL_ROUNDS", &ok);
    // A value that is not a number falls back to the default just as an unset one does.
    if (!ok)
        rounds = 80;
    // Statements already in the database before the first child count as committed.
    QHash<QString, QByteArray> expected = stored();
    dm->disconnectAll();
    QRandomGenerator rnd(20241213);
    int kills = 0, insideWrite = 0, committed = 0;
    QSet<QString> reported;
    QMap<QString, int> orphansSeen;
    for (int round = 0; round < rounds && !HasFatalFailure(); ++round) {
        const Round r = killedRound(QStringLiteral(PURC_SAVE_CHILD), rnd.generate(), folder(), rnd);
        ASSERT_TRUE(r.failure.isEmpty()) << "round " << round << ": " << r.failure.toStdString();
        ++kills;
        committed += int(r.done.size());
        // An empty operation name means the kill fell between writes, so nothing may differ from
        // the reported commits.
        const bool inside = !r.inFlightOp.isEmpty();
        insideWrite += inside;
        ASSERT_TRUE(dm->connectMain()) << dm->lastError().toStdString();
        // Applied in the reported order, because a later write to the same key replaces the
        // earlier one and a removal must win over the save before it.
        for (const QList<QByteArray>& d : r.done) {
            if (d[1] == "remove")
                expected.remove(QString::fromLatin1(d[2]));
            else
                expected.insert(QString::fromLatin1(d[2]), d[3]);
        }
        // Held in an optional so that it can be ended by hand, before the rebuilds open their own
        // transaction on this connection.
        std::optional<Transaction> reading(std::in_place, dm->main());
        const QHash<QString, QByteArray> now = stored();
        const QString flightKey = QString::fromLatin1(r.inFlightKey);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // The interrupted write may or may not have committed before the kill, so either
            // version of this statement is accepted here. notWhole still checks it if it is
            // stored.
            if (inside && it.key() == flightKey)
                continue;
            EXPECT_EQ(now.value(it.key()).toStdString(), it.value().toStdString())
                << "round " << round << ": " << it.key().toStdString() << (now.contains(it.key()) ? " differs" : " gone");
        }
        QStringList added;
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (!expected.contains(it.key()))
                added << it.key();
        // Only a save or a return can create a key, and the child may die after the commit but
        // before reporting it. One unknown key is therefore allowed then, and none otherwise.
        const bool mayAdd = inside && (r.inFlightOp == "save" || r.inFlightOp == "return");
        EXPECT_LE(added.size(), mayAdd ? 1 : 0) << "round " << round << ": not committed yet stored: "
                                                 << added.join(' ').toStdString();
        // Takes over the outcome of the interrupted write, and keeps one difference from being
        // reported again in later rounds.
        expected = now;
        const QMap<QString, QString> bad = notWhole();
        for (auto it = bad.cbegin(); it != bad.cend(); ++it)
            if (!reported.contains(it.key())) {
                // A broken statement stays in the database, so it is reported only in the round
                // that first shows it.
                reported.insert(it.key());
                ADD_FAILURE() << "round " << round << " (" << r.inFlightOp.toStdString() << "): "
                              << it.key().toStdString() << " not whole: " << it.value().toStdString();
            }
        const QMap<QString, int> left = orphans();
        // Only growth fails: after a round that left 3 orphans, 3 pass and 4 do not.
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            EXPECT_LE(it.value(), orphansSeen.value(it.key()))
                << "round " << round << ": rows of " << it.key().toStdString() << " without their statement";
        orphansSeen = left;
        reading.reset();
        const QStringList off = stockOff();
        EXPECT_TRUE(off.isEmpty()) << "round " << round << " (" << r.inFlightOp.toStdString()
                                   << "): running stock totals differ from the rows: " << off.join("; ").toStdString();
        {
            // Must be read before the rebuilds, which replace the very sums that keptSums reads.
            const QStringList kept = keptSums();
            Transaction remade(dm->main());
            StockMonths::rebuild(remade);
            LineMonthTotals::rebuild(remade);
            StockBook::rebuildTotals(remade);
            EXPECT_EQ(keptSums(), kept) << "round " << round << ": kept sums differ from the rows";
        }
        dm->disconnectAll();
    }
    ASSERT_TRUE(dm->connectMain());
    std::printf("%d kills, %d inside a write, %d writes committed\n", kills, insideWrite, committed);
    EXPECT_TRUE(engineFindsNoDamage(dm->main()));
    // At least half of the kills must hit a write, 40 of 80 by default; otherwise the rounds would
    // prove little about interrupted writes. The connection handle and file name are taken while
    // the database is still connected.
    EXPECT_GE(insideWrite * 2, kills);    const QSqlDatabase like = dm->main();
    const QString file = like.databaseName();
    dm->disconnectAll();
    EXPECT_TRUE(killsLeaveNoDamage(like, file));
}
