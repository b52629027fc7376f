#include "DocumentKinds.h"
#include "FirebirdServer.h"
#include "TestEnv.h"

#include "books/KeptSumsCheck.h"
#include "books/KeptTotals.h"
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "data/Query.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <memory>

namespace {
using KeptSumsRaceTest = ProgramFolderTest;
}

// The main PC compares the kept sums with the rows behind its own saves and
// folds, as its main window does, and makes a table that differs anew, while
// another PC saves documents of every kind through the server and folds its
// sums after each: the remake meets both PCs' saves and folds on the same kept
// rows, and in the end every sum is what the rows give, with every document
// either PC stored counted once.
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
    QStringList mine;
    // (The process's state is learnt only through a wait: no event loop runs here.)
    while (runs == 0 || !pc.waitForFinished(0)) {
        {
            Transaction tx(db);
            Query(db, QStringLiteral("insert into StockTotal (pd_pk, sbt_qty) values ('P-NONE', 10000)")).exec();
            tx.commit();
        }
        KeptSumsCheck::Result r;
        std::unique_ptr<QThread> behind(QThread::create(
            [&r, name = db.connectionName()] { r = KeptSumsCheck::run(name, {}, {}, nullptr, true); }));
        behind->start();
        // This PC saves all the while; its saves never wait for the comparison.
        do {
            Transaction tx(db);
            StockRow row;
            row.key = QStringLiteral("M%1").arg(mine.size(), 6, 10, QLatin1Char('0'));
            row.pdPk = QStringLiteral("P%1").arg(mine.size() % 5);
            row.date = QStringLiteral("2024-03-15");
            row.qty = Money::fromWon(1 + mine.size() % 4);
            StockBook::insertRows(tx, StockKind::Purchase, {row});
            tx.commit();
            mine << row.key;
            // and folds after each, as its event loop would (not while the remake holds the folds).
            TotalsFolder::foldNoted();
        } while (!behind->isFinished());
        behind->wait();
        EXPECT_FALSE(TotalsFolder::held());
        TotalsFolder::foldNoted();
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
    Query saved(db, QStringLiteral("select count(*) as n from StockBook where sb_pk starting with 'M'"));
    saved.open();
    EXPECT_EQ(saved.value("n").toInt(), mine.size());
    EXPECT_TRUE(KeptTotals::differingKinds(db).empty());
    EXPECT_EQ(StockBook::currentStock(db, "2099-12-31"), StockBook::plainCurrentStock(db, "2099-12-31"));
    std::printf("comparisons while the other PC saved: %d\n", runs);
}
