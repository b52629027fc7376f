#include "DocumentKinds.h"
#include "FirebirdServer.h"
#include "TestEnv.h"

#include "books/KeptSumsCheck.h"
#include "books/KeptTotals.h"
#include "data/DM1.h"
#include "data/Query.h"

#include <QFile>
#include <QProcess>

namespace {
using KeptSumsRaceTest = ProgramFolderTest;
}

// The main PC compares the kept sums with the rows and makes a table that
// differs anew while another PC saves documents of every kind through the
// server and folds its sums after each: the remake and the folds meet on the
// same kept rows, and in the end every sum is what the rows give, with every
// document the other PC stored counted.
TEST_F(KeptSumsRaceTest, AComparisonWhileAnotherPcSavesAndFoldsLosesNothing)
{
    installDatabasesInto(folder());
    FirebirdServer server;
    QString why;
    if (!server.start(&why))
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
    // Through the server, as the other PC.
    const ThroughServer throughServer;
    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
    ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
    const QSqlDatabase db = dm.main();

    const QString start = file("start");
    QProcess pc;
    pc.start(QStringLiteral(SUMS_WRITER_CHILD), {folder(), QStringLiteral("2"), start});
    ASSERT_TRUE(pc.waitForStarted(10000));
    while (!pc.canReadLine() && pc.state() == QProcess::Running)
        pc.waitForReadyRead(10000);
    ASSERT_EQ(pc.readLine().trimmed(), "ready") << pc.readAllStandardError().toStdString();
    QFile(start).open(QIODevice::WriteOnly);

    // A kept sum off (what a torn page leaves) before every comparison.
    int runs = 0;
    // (The process's state is learnt only through a wait: no event loop runs here.)
    while (runs == 0 || !pc.waitForFinished(0)) {
        {
            Transaction tx(db);
            Query(db, QStringLiteral("insert into StockTotal (pd_pk, sbt_qty) values ('P-NONE', 10000)")).exec();
            tx.commit();
        }
        const KeptSumsCheck::Result r = KeptSumsCheck::run(db.connectionName(), {}, {});
        ASSERT_EQ(r.kind, KeptSumsCheck::Result::Kind::Remade) << r.engineText.toStdString();
        EXPECT_TRUE(r.tables.contains(QStringLiteral("StockTotal")));
        ++runs;
    }
    ASSERT_EQ(pc.state(), QProcess::NotRunning);
    EXPECT_EQ(pc.exitCode(), 0) << pc.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(pc.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const std::vector<DocumentKinds::Kind> kinds = DocumentKinds::all();
    int made = 0;
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char(' '));
        ASSERT_EQ(f.value(0), QStringLiteral("new")) << line.toStdString();
        EXPECT_EQ(DocumentKinds::marked(db, kinds[size_t(f[1].toInt())], f[2]), 1) << line.toStdString();
        ++made;
    }
    EXPECT_EQ(made, 2 * int(kinds.size()));
    EXPECT_TRUE(KeptTotals::differingKinds(db).empty());
    std::printf("comparisons while the other PC saved: %d\n", runs);
}
