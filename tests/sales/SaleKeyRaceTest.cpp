#include "FirebirdServer.h"
#include "TestEnv.h"
#include "TwoPcs.h"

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
