#include "FirebirdServer.h"
#include "Print.h"
#include "TestEnv.h"

#include "books/CollectBook.h"
#include "books/KeptSumsCheck.h"
#include "books/KeptTotals.h"
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"

#include <QProcess>
#include <memory>

namespace {
// The main PC's database reached through a server, as another PC reaches it.
class OwedSumsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        installDatabasesInto(folder());
        QString why;
        server = std::make_unique<FirebirdServer>();
        if (!server->start(&why))
            GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
        throughServer = std::make_unique<ThroughServer>();
        dm = std::make_unique<TfrmDM1>();
        dm->configure(DbTarget{QStringLiteral("localhost"), folder()});
        ASSERT_TRUE(dm->connectMain()) << dm->lastError().toStdString();
    }
    void TearDown() override
    {
        dm.reset();
        throughServer.reset();
        server.reset();
        ProgramFolderTest::TearDown();
    }
    std::unique_ptr<FirebirdServer> server;
    std::unique_ptr<ThroughServer> throughServer;
    std::unique_ptr<TfrmDM1> dm;
};
}

// Another PC, through the server, while the main PC owes the comparison of
// its kept sums: it knows it from the database alone, reads the balance from
// the rows and has its saves refused exactly when the rows pass the limit,
// as the main PC's are. T1's kept sum was left high over rows that fit, T2's
// low over rows 477.58 won below the limit.
TEST_F(OwedSumsTest, AnotherPcWhileOwedFollowsTheRows)
{
    const QSqlDatabase db = dm->main();
    {
        Transaction tx(db);
        const QString row = "insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, cb_total, cb_cash)"
                            " values (:k, '2024-03-05', '2', 'CBC', :c, '거래처', cast(:v as varchar(40)), cast(:v as varchar(40)))";
        Query(db, row).param("k", "K1").param("c", "T1").param("v", "1000").exec();
        Query(db, row).param("k", "K2").param("c", "T2").param("v", "922337203685000").exec();
        // What torn pages left in the kept sums: T1 high, T2 low.
        const QString off = "update CollectTotal set cb_total = cb_total + cast(:v as numeric(18, 4)),"
                            " cb_cash = cb_cash + cast(:v as numeric(18, 4)) where cust_pk = :c";
        Query(db, off).param("c", "T1").param("v", "922337203684000").exec();
        Query(db, off).param("c", "T2").param("v", "-500000000000000").exec();
        // Owed as the check after an unclean end owes it, in the database.
        TotalsFolder::distrust(db);
        tx.commit();
    }
    ASSERT_TRUE(KeptSumsCheck::owe(db.databaseName()));

    QProcess pc;
    pc.start(QStringLiteral(OWED_PC_CHILD), {folder(), "T1", "T2", "T2"});
    ASSERT_TRUE(pc.waitForFinished(60000));
    ASSERT_EQ(pc.exitCode(), 0) << pc.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(pc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList({"T1 -1000 stored", "T2 -922337203685000 refused", "T2 -922337203685000 refused"}));

    // This PC alike.
    for (const char* cust : {"T1", "T2"}) {
        bool refused = false;
        try {
            Transaction tx(db);
            TotalsFolder::noteWrite(db, CollectBook::keptSums());
            CollectBook::Party party;
            party.custPk = cust;
            party.custName = "거래처";
            CollectBook::insert(tx, CollectBook::collectionRow(CollectBook::freeKey(db, "20240321000000000"), "2024-03-21",
                                                               party, CollectBook::Receipt{won(1000), {}, {}, {}}, {}));
            tx.commit();
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), TotalsFolder::roomRefusal());
            refused = true;
        }
        EXPECT_EQ(refused, QString(cust) == "T2") << cust;
    }
    // The comparison makes the sums anew: every figure is the rows'.
    EXPECT_EQ(KeptSumsCheck::run(db.connectionName(), db.databaseName(), {}).kind, KeptSumsCheck::Result::Kind::Remade);
    EXPECT_EQ(CollectBook::balanceAsOf(db, CollectBook::Balance::Receivable, "T1", "2024-12-31"), won(-3000));
    EXPECT_EQ(CollectBook::balanceAsOf(db, CollectBook::Balance::Receivable, "T2", "2024-12-31"),
              -Money::fromWon(922337203685000));
}

// Another PC while the stock of each warehouse was found right and the rest of
// the stock sums are still owed: the mark in the database lets its room check
// take the kept warehouse rows (a torn one, which the mark vouches for, shows
// that they decide); owed again, the rows decide for it as for this PC.
TEST_F(OwedSumsTest, AnotherPcFollowsTheWarehousesFoundRight)
{
    const QSqlDatabase db = dm->main();
    const KeptTotals::Kind& stock = StockBook::keptSums();
    {
        Transaction tx(db);
        TotalsFolder::noteWrite(db, stock);
        Query(db, "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin, hq2_pk)"
                  " values ('K1', '2024-05-10', '1', 'P1', 500000000000000, 'SAD', 'W1')").exec();
        tx.commit();
    }
    const auto otherPc = [&](const QStringList& saves) {
        QProcess pc;
        pc.start(QStringLiteral(OWED_PC_CHILD), QStringList{folder()} + saves);
        EXPECT_TRUE(pc.waitForFinished(60000));
        EXPECT_EQ(pc.exitCode(), 0) << pc.readAllStandardError().toStdString();
        return QString::fromUtf8(pc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };
    {
        Transaction tx(db);
        KeptTotals::oweAll(tx);
        KeptTotals::tablePassed(tx, stock, QStringLiteral("StockTotalWh"));
        // W1's kept row torn low after it was found right.
        Query(db, "insert into StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows)"
                  " values ('P1', 'W1', -5000000000000000000, 0)").exec();
        tx.commit();
    }
    // By the kept rows: W1 reads 0, so W2 takes two saves of 400,000,000,000,000.
    EXPECT_EQ(otherPc({"stock:W2:400000000000000", "stock:W2:400000000000000"}),
              QStringList({"stock W2 stored", "stock W2 stored"}));
    // Owed again: the rows (500 + 800 trillion) pass the limit.
    TotalsFolder::distrust(db);
    EXPECT_EQ(otherPc({"stock:W2:1"}), QStringList({"stock W2 refused"}));
    {
        Transaction tx(db);
        Query(db, "delete from StockTotalWh where sbw_qty = -5000000000000000000").exec();
        tx.commit();
    }
}
