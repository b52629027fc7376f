// The running totals' fold works on its own thread: it must never touch a
// connection of the event loop's thread, and it must go on beside a list read
// and a backup on the main connection.
#include "SignedInFixture.h"

#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "core/Money.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "platform/AppPaths.h"
#include "shell/Backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>
#include <thread>

namespace {

class FoldThreadTest : public SignedInTest {
protected:
    QSqlDatabase db() const { return dm->main(); }
    // A few stock rows in one transaction, noted for the fold as a book writer does.
    void write(int round)
    {
        Transaction tx(db());
        TotalsFolder::noteWrite(db(), StockBook::keptSums());
        for (int i = 0; i < 20; ++i) {
            Query q(db(), "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin)"
                          " values (:k, '2024-01-01', '1', :pd, 1, 'SAI')");
            q.param("k", QStringLiteral("F%1_%2").arg(round, 4, 10, QLatin1Char('0')).arg(i, 2, 10, QLatin1Char('0')));
            q.param("pd", QStringLiteral("P%1").arg(i % 5));
            q.exec();
        }
        tx.commit();
    }
};

}

// A connection is used only on the thread that made it; any other use is
// refused before it reaches the engine, which would answer a second thread on
// one attachment with a "request synchronization error".
TEST_F(FoldThreadTest, TheMainConnectionIsRefusedOnAnotherThread)
{
    const QSqlDatabase main = db();
    std::string refused;
    std::thread other([&] {
        try {
            Query(main, "select 1 as n from rdb$database").open();
        } catch (const std::logic_error& e) {
            refused = e.what();
        } catch (...) {
            refused = "another error";
        }
    });
    other.join();
    EXPECT_NE(refused.find("ZConnection1"), std::string::npos) << refused;
}

// Each round hands a fold to the thread and at once reads a list through a
// cursor and, every other round, writes a backup as the exit does, all on the
// main connection. No fold may fail (a failed fold is written to the user
// log), and the kept sums equal the rows at the end.
TEST_F(FoldThreadTest, FoldsRunBesideListReadsAndBackups)
{
    const QString dir = AppPaths::join(folder(), "FoldBackups");
    ASSERT_TRUE(QDir().mkpath(dir));
    int listed = 0;
    for (int round = 0; round < 30; ++round) {
        write(round);
        QCoreApplication::processEvents();   // the fold goes to its thread here
        QSqlQuery cursor(db());
        Query(db(), "select sb_pk, pd_pk, pd_qty from StockBook order by sb_pk").openCursor(cursor);
        while (cursor.next())
            ++listed;
        ASSERT_FALSE(cursor.lastError().isValid()) << cursor.lastError().text().toStdString();
        if (round % 2 == 0) {
            const QString archive =
                BackupEngine(db(), Backup::databaseFile()).writeArchive(dir, QStringLiteral("F%1").arg(round));
            QFile::remove(archive);
        }
    }
    TotalsFolder::waitForFolds();
    EXPECT_GT(listed, 0);
    // The folds ran: far fewer kept rows than the 600 deltas written.
    EXPECT_LT(scalar("select count(*) as n from StockTotal").toInt(), 300);
    EXPECT_EQ(scalar("select count(*) as n from UserLog where log_form = '합계정리'"), "0")
        << scalar("select list(log_event || ' ' || log_eventobj, ' | ') as n from UserLog where log_form = '합계정리'")
               .toStdString();
    EXPECT_EQ(StockBook::currentStock(db(), "2099-12-31"), StockBook::plainCurrentStock(db(), "2099-12-31"));
    EXPECT_EQ(StockBook::plainCurrentStock(db(), "2099-12-31").value("P0"), Money::fromWon(30 * 4));
}
