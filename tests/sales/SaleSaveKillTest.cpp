#include "TestEnv.h"

#include "books/StockBook.h"
#include "data/DM1.h"
#include "data/Query.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

namespace {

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
};

// One round: the child connects, saves for a few milliseconds and is killed.
// Returns the keys it reported committed.
QStringList killedRound(const QString& folder, quint32 seed, int killAfterMs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QStringLiteral(SALE_SAVE_CHILD), {folder, QString::number(seed)});
    EXPECT_TRUE(child.waitForStarted(10000));
    // Wait until it is connected, so the kill lands among the saves.
    while (!child.canReadLine() && child.state() == QProcess::Running)
        child.waitForReadyRead(10000);
    EXPECT_EQ(child.readLine().trimmed(), "ready") << child.readAllStandardError().toStdString();
    QThread::msleep(static_cast<unsigned long>(killAfterMs));
    child.kill();   // SIGKILL
    child.waitForFinished(10000);
    QStringList keys;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            keys << QString::fromLatin1(line.trimmed());
    return keys;
}

}

TEST_F(SaleSaveKillTest, StatementsSavedByAKilledProcessAreWholeOrAbsent)
{
    // The child opens the file itself; this process lets go of it meanwhile.
    dm->disconnectAll();
    QRandomGenerator rnd(20240305);
    QStringList committed;
    for (int round = 0; round < 100; ++round)
        committed << killedRound(folder(), rnd.generate(), 1 + rnd.bounded(40));
    ASSERT_TRUE(dm->connectMain()) << dm->lastError().toStdString();

    ASSERT_FALSE(committed.isEmpty());
    const QStringList stored = broken("1 = 1");
    const QSet<QString> storedSet(stored.begin(), stored.end());
    for (const QString& k : committed)
        EXPECT_TRUE(storedSet.contains(k)) << "committed but gone: " << k.toStdString();

    // Header against its lines.
    EXPECT_EQ(broken("h.ts_line <> (select count(*) from TransSale2 l where l.ts_pk = h.ts_pk)"), QStringList());
    EXPECT_EQ(broken("h.ts_total + coalesce(h.ts_roundoff, 0) <>"
                     " (select sum(l.pd_sum) from TransSale2 l where l.ts_pk = h.ts_pk)"),
              QStringList());
    EXPECT_EQ(broken("h.ts_supply <> (select sum(l.pd_supply) from TransSale2 l where l.ts_pk = h.ts_pk)"),
              QStringList());
    EXPECT_EQ(broken("(select count(*) from CPO_Log c where c.ts_pk = h.ts_pk) <> h.ts_line"), QStringList());
    // Its money-book rows.
    EXPECT_EQ(broken("not exists (select 1 from CollectBook c where c.cb_pk = h.ts_pk and c.cb_origin = 'TRS'"
                     " and c.ts_total = h.ts_total and c.cust_pk = h.cust_pk)"),
              QStringList());
    EXPECT_EQ(broken("(select count(*) from CollectBook c where c.ts_pk = h.ts_pk and c.cb_origin = 'CBC')"
                     " <> iif(coalesce(h.cb_pk, '') = '', 0, 1)"),
              QStringList());
    EXPECT_EQ(broken("coalesce(h.cb_pk, '') <> '' and not exists (select 1 from CollectBook c"
                     " where c.cb_pk = h.cb_pk and c.ts_pk = h.ts_pk and c.cb_origin = 'CBC')"),
              QStringList());
    // Its stock rows: one per line, same product and quantity.
    EXPECT_EQ(broken("(select count(*) from StockBook b where b.sb_pk = h.ts_pk and b.sb_origin = 'TRS') <> h.ts_line"),
              QStringList());
    EXPECT_EQ(broken("exists (select 1 from TransSale2 l where l.ts_pk = h.ts_pk and not exists"
                     " (select 1 from StockBook b where b.sb_pk = l.ts_pk and b.sb_origin = 'TRS'"
                     " and b.pd_pk = l.pd_pk and b.pd_qty = l.pd_qty and b.sb_io = '2'))"),
              QStringList());

    // Nothing of a statement that is not stored.
    EXPECT_EQ(count("select count(*) as n from TransSale2 l where not exists"
                    " (select 1 from TransSale1 h where h.ts_pk = l.ts_pk)"), 0);
    EXPECT_EQ(count("select count(*) as n from CPO_Log l where not exists"
                    " (select 1 from TransSale1 h where h.ts_pk = l.ts_pk)"), 0);
    EXPECT_EQ(count("select count(*) as n from CollectBook c where c.cb_origin = 'TRS' and not exists"
                    " (select 1 from TransSale1 h where h.ts_pk = c.cb_pk)"), 0);
    EXPECT_EQ(count("select count(*) as n from CollectBook c where c.cb_origin = 'CBC' and not exists"
                    " (select 1 from TransSale1 h where h.ts_pk = c.ts_pk)"), 0);
    EXPECT_EQ(count("select count(*) as n from StockBook b where b.sb_origin = 'TRS' and not exists"
                    " (select 1 from TransSale1 h where h.ts_pk = b.sb_pk)"), 0);
    // The running stock totals moved with the rows, no more, no less.
    EXPECT_EQ(StockBook::currentStock(dm->main(), "2099-12-31"), StockBook::plainCurrentStock(dm->main(), "2099-12-31"));
    std::printf("%d statements stored, %d reported committed\n", int(stored.size()), int(committed.size()));
}
