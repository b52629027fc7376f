#include "FirebirdServer.h"
#include "TestEnv.h"
#include "TwoPcs.h"

#include "books/CollectBook.h"
#include "books/KeptTotals.h"
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"

#include <QFile>
#include <QProcess>
#include <QSet>

namespace {

class SaleKeyRaceTest : public ProgramFolderTest {
protected:
    int count(TfrmDM1& dm, const QString& sql)
    {
        Query q(dm.main(), sql);
        q.open();
        return q.value("n").toInt();
    }
};

}

// Two PCs save statements with a collection for one customer as fast as they
// can, through the server. Their clock keys meet in the same millisecond now and
// then; every save must still succeed, with no statement or money row twice.
TEST_F(SaleKeyRaceTest, TwoPcsSavingAtOnceAllSucceed)
{
    installDatabasesInto(folder());
    FirebirdServer server;
    QString why;
    if (!server.start(&why))
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();

    const int perPc = 100;
    const QString start = file("start");
    QProcess pcs[2];
    ASSERT_NO_FATAL_FAILURE(startTwoPcs(
        pcs, QStringLiteral(SALE_SAVE_CHILD),
        [&](int i) { return QStringList{folder(), QString::number(7 + i), "race", QString::number(perPc), start}; },
        start));

    QSet<QString> keys;
    QStringList failures;
    for (QProcess& pc : pcs) {
        ASSERT_TRUE(pc.waitForFinished(180000));
        EXPECT_EQ(pc.exitCode(), 0) << pc.readAllStandardError().toStdString();
        for (const QByteArray& line : pc.readAllStandardOutput().split('\n')) {
            const QString l = QString::fromUtf8(line.trimmed());
            if (l.startsWith("saved "))
                keys.insert(l.mid(6));
            else if (!l.isEmpty())
                failures << l;
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(keys.size(), 2 * perPc);
    server.stop();

    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
    ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
    EXPECT_EQ(count(dm, "select count(*) as n from TransSale1 where cust_pk = 'C1'"), keys.size());
    // One sale row and one collection row in the money book for each statement.
    EXPECT_EQ(count(dm, "select count(*) as n from CollectBook"), 2 * keys.size());
    EXPECT_EQ(count(dm, "select count(*) as n from TransSale1 h where not exists "
                        "(select 1 from TransSale2 l where l.ts_pk = h.ts_pk)"),
              0);
}

// Two PCs each save a sale that would fit its month's sums alone but not with
// the other's, at the same moment. Each check sees only what was committed, so
// both may be stored: nothing stored is lost, the fold leaves that month as it
// is and records it, and every other month still folds. A later sale that would
// add to the full month is refused in Korean; the next month's is stored.
TEST_F(SaleKeyRaceTest, TwoPcsWhoseSalesFitOnlyAloneLoseNothingAndTheFoldsGoOn)
{
    installDatabasesInto(folder());
    const UserLogContext who{"site", "tester", false, {}, {}};
    {
        // March's sales of PX already 150,000,000,000 won short of what its
        // monthly sum can hold: room for one more full line, not for two.
        TfrmDM1 dm;
        dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
        ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
        Query raw(dm.main());
        raw.add("insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, pd_price, sb_origin)");
        raw.add(" values (:k, '2024-03-02', '2', 'PX', 1, :price, 'TRS')");
        for (int i = 0; i < 10; ++i) {
            raw.param("k", QString::number(20240302000000000LL + i));
            raw.param("price", i < 9 ? "99999999999999.9999" : "22187203685477.5816");
            raw.exec();
        }
        ASSERT_TRUE(TotalsFolder::fold(dm.main(), StockBook::keptSums(), who));
    }
    FirebirdServer server;
    QString why;
    if (!server.start(&why))
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();

    const auto sales = [&](const QString& customers, const QString& date) {
        const QString go = file("go-" + customers);
        QFile(go).open(QIODevice::WriteOnly);
        QProcess pc;
        pc.start(QStringLiteral(SALE_SAVE_CHILD), {folder(), "1", "room", customers, "1", "PX", date, go});
        EXPECT_TRUE(pc.waitForFinished(120000));
        EXPECT_EQ(pc.exitCode(), 0) << pc.readAllStandardError().toStdString();
        return QString::fromUtf8(pc.readAllStandardOutput()).section('\n', 1).trimmed();
    };
    const QString refused = "refused " + QString(TotalsFolder::roomRefusal()).replace('\r', ' ');
    const QString start = file("start");
    QProcess pcs[2];
    ASSERT_NO_FATAL_FAILURE(startTwoPcs(
        pcs, QStringLiteral(SALE_SAVE_CHILD),
        [&](int i) { return QStringList{folder(), "2", "room", i ? "C" : "B", "1", "PX", "2024-03-10", start}; },
        start));
    int saved = 0;
    for (QProcess& pc : pcs) {
        ASSERT_TRUE(pc.waitForFinished(120000));
        EXPECT_EQ(pc.exitCode(), 0) << pc.readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(pc.readAllStandardOutput()).trimmed();
        if (out.startsWith("saved "))
            ++saved;
        else
            EXPECT_EQ(out, refused);
    }
    EXPECT_GE(saved, 1);
    RecordProperty("stored at once", saved);

    // This process through the server too, beside the children.
    const ThroughServer throughServer;
    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("127.0.0.1"), folder()});
    ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
    const auto foldAll = [&] {
        for (const TotalsFolder::Totals* t : KeptTotals::kinds())
            EXPECT_TRUE(TotalsFolder::fold(dm.main(), *t, who));
    };
    foldAll();
    EXPECT_EQ(count(dm, "select count(*) as n from StockBook where pd_pk = 'PX'"), 10 + saved);
    if (saved == 2) {
        EXPECT_EQ(count(dm, "select count(*) as n from UserLog where log_event = '재고 합계 범위 초과'"
                            " and log_eventobj = 'PX'"),
                  1);
    }

    EXPECT_EQ(sales("D", "2024-03-11"), refused);
    EXPECT_TRUE(sales("E", "2024-04-10").startsWith("saved "));
    foldAll();
    EXPECT_EQ(count(dm, "select count(*) as n from StockBook where pd_pk = 'PX'"), 11 + saved);
    // April's sums merged into one kept row, every delta folded or kept with its month.
    EXPECT_EQ(count(dm, "select count(*) as n from StockMonthTotal where smt_kept_pd = 'PX' and smt_kept_key = 'M2024-04'"),
              1);
    EXPECT_EQ(count(dm, "select count(*) as n from StockMonthDelta"), 0);
    EXPECT_EQ(count(dm, "select count(*) as n from LineMonthDelta"), 0);
    server.stop();
}

// Two PCs' sales that each fitted alone leave one customer's March past the
// money type, as deltas. A PC that wrote before and has not folded since
// stores a 100-won collection for another customer all the same: a save's
// check reads the keys that save writes. So it does after the kept sums are
// made anew, which keeps only that month a row for each book row; a write to
// that month itself is still refused.
TEST_F(SaleKeyRaceTest, AMonthLeftPastTheMoneyTypeRefusesNoSaveOfAnotherCustomer)
{
    installDatabasesInto(folder());
    FirebirdServer server;
    QString why;
    if (!server.start(&why))
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
    const ThroughServer throughServer;
    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("127.0.0.1"), folder()});
    ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
    const UserLogContext who{"site", "tester", false, {}, {}};

    // Customer CX0's March sales 150,000,000,000 won short of what its monthly
    // sum can hold: room for one more full statement, not for two.
    Query raw(dm.main());
    raw.add("insert into CollectBook (cb_pk, cb_date, cb_origin, cust_pk, cust_name, ts_total)");
    raw.add(" values (:k, '2024-03-02', 'TRS', 'CX0', '가나상사', :t)");
    for (int i = 0; i < 10; ++i) {
        raw.param("k", QString::number(20240302000000000LL + i));
        raw.param("t", i < 9 ? "99999999999999.9999" : "22187203685477.5816");
        raw.exec();
    }
    ASSERT_TRUE(TotalsFolder::fold(dm.main(), CollectBook::keptSums(), who));
    int collected = 0;
    const auto collect = [&](const QString& customer, const QString& name = "다라상사") {
        CollectBook::Row r;
        r.cbPk = QString::number(20240320000000000LL + ++collected);
        r.origin = CollectBook::Origin::Collection;
        r.cbDate = "2024-03-20";
        r.party.custPk = customer;
        r.party.custName = name;
        r.cbTotal = r.cbCash = Money::fromWon(100);
        Transaction tx(dm.main());
        CollectBook::insert(tx, r);
        tx.commit();
    };
    // This PC's first write; its fold does not run before the end.
    ASSERT_NO_THROW(collect("CY"));

    const QString start = file("start");
    QProcess pcs[2];
    ASSERT_NO_FATAL_FAILURE(startTwoPcs(
        pcs, QStringLiteral(SALE_SAVE_CHILD),
        [&](int i) { return QStringList{folder(), QString::number(3 + i), "room", "CX", "1", "PX", "2024-03-10", start}; },
        start));
    const int saved = finishedSaying(pcs, "saved ");
    EXPECT_GE(saved, 1);
    RecordProperty("stored at once", saved);
    // When the two saves did not meet, the month is taken past the type as
    // another program would, so that it is past it in any case.
    if (saved < 2) {
        raw.param("k", "20240302000000099").param("t", "200000000000");
        raw.exec();
    }
    const auto marchOfCx = [&] {
        return count(dm, "select count(*) as n from CollectTotal where cust_pk = 'CX0' and cbt_month = '2024-03'");
    };
    ASSERT_GE(marchOfCx(), 2);

    EXPECT_NO_THROW(collect("CZ"));
    EXPECT_THROW(collect("CX0", "가나상사"), DbError);
    {
        Transaction tx(dm.main());
        KeptTotals::rebuild(tx, who);
        tx.commit();
    }
    EXPECT_GE(marchOfCx(), 2);
    EXPECT_EQ(count(dm, "select count(*) as n from (select cust_pk, cust_name, cbt_side, cbt_month from CollectTotal"
                        " where cust_pk <> 'CX0' group by 1, 2, 3, 4 having count(*) > 1)"),
              0);
    EXPECT_NO_THROW(collect("CW"));
    EXPECT_THROW(collect("CX0", "가나상사"), DbError);
    EXPECT_EQ(count(dm, "select count(*) as n from CollectBook where cb_origin = 'CBC' and cust_pk in ('CY', 'CZ', 'CW')"),
              3);
    server.stop();
}
