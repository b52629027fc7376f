#include "FirebirdServer.h"
#include "TestEnv.h"
#include "TwoPcs.h"

#include "books/TotalsFolder.h"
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
        ASSERT_TRUE(TotalsFolder::fold(dm.main(), TotalsFolder::Totals::Stock, who));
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
    TfrmDM1::setForceEmbedded(false);
    struct Embedded {
        ~Embedded() { TfrmDM1::setForceEmbedded(true); }
    } embeddedAgain;
    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("127.0.0.1"), folder()});
    ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
    const auto foldAll = [&] {
        for (const auto t : {TotalsFolder::Totals::Stock, TotalsFolder::Totals::Collect, TotalsFolder::Totals::SaleOrg,
                             TotalsFolder::Totals::LineMonth})
            EXPECT_TRUE(TotalsFolder::fold(dm.main(), t, who));
    };
    foldAll();
    EXPECT_EQ(count(dm, "select count(*) as n from StockBook where pd_pk = 'PX'"), 10 + saved);
    if (saved == 2) {
        EXPECT_EQ(count(dm, "select count(*) as n from UserLog where log_event = 'StockTotal 합계 범위 초과'"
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
