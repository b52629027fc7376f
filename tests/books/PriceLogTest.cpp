#include "TestEnv.h"

#include "books/PriceLog.h"
#include "data/DM1.h"
#include "data/Query.h"

using PriceLog::Side;

namespace {

class PriceLogTest : public DatabaseTest {
protected:
    QSqlDatabase db() const { return dm->main(); }

    void write(Side side, const QString& key, const QString& date, const QString& cust,
               const std::vector<PriceLog::Line>& lines)
    {
        Transaction tx(db());
        PriceLog::write(tx, side, key, date, cust, lines);
        tx.commit();
    }
    int remove(Side side, const QString& key)
    {
        Transaction tx(db());
        const int n = PriceLog::remove(tx, side, key);
        tx.commit();
        return n;
    }
    QString last(Side side, const QString& cust, const QString& pd)
    {
        const auto p = PriceLog::lastPrice(db(), side, cust, pd);
        return p ? p->price + "_" + p->vat : QString("none");
    }
    int rows(const QString& table)
    {
        Query q(db(), "select count(*) as n from " + table);
        q.open();
        return q.value("n").toInt();
    }
};

}

// Each side keeps its own log: the rows of a statement go in under its key,
// the last price is the newest by date and then by key, and a remove takes
// only that statement's rows.
TEST_F(PriceLogTest, WriteReadTheLastPriceAndRemoveOnEitherSide)
{
    for (const Side side : {Side::Sale, Side::Purchase}) {
        SCOPED_TRACE(side == Side::Sale ? "sale" : "purchase");
        const QString table = side == Side::Sale ? "CPO_Log" : "CPI_Log";
        const QString other = side == Side::Sale ? "CPI_Log" : "CPO_Log";
        Query(db(), "delete from CPO_Log").exec();
        Query(db(), "delete from CPI_Log").exec();
        EXPECT_EQ(last(side, "C1", "P1"), "none");

        write(side, "20240302000000001", "2024-03-02", "C1",
              {{"P1", "A0001", "8,500", true}, {"P2", "A0002", "2,000", false}});
        write(side, "20240302000000000", "2024-03-02", "C1", {{"P1", "A0001", "8,400", false}});
        write(side, "20240309000000000", "2024-03-01", "C1", {{"P1", "A0001", "8,000", false}});
        write(side, "20240309000000000", "2024-03-09", "C2", {{"P1", "A0001", "1000", false}});
        EXPECT_EQ(rows(table), 5);
        EXPECT_EQ(rows(other), 0);

        Query q(db(), "select * from " + table + " where ts_pk = '20240302000000001' and pd_pk = 'P1'");
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.text("cp_date"), "2024-03-02");
        EXPECT_EQ(q.text("cust_pk"), "C1");
        EXPECT_EQ(q.text("pd_code"), "A0001");
        EXPECT_EQ(q.text("cp_price"), "8,500");
        EXPECT_EQ(q.text("pd_vat"), "T");

        // The later date wins over the larger key; on one date the larger key wins.
        EXPECT_EQ(last(side, "C1", "P1"), "8,500_T");
        EXPECT_EQ(last(side, "C1", "P2"), "2,000_");
        EXPECT_EQ(last(side, "C2", "P1"), "1,000_");   // shown with separators
        EXPECT_EQ(last(side, "C2", "P2"), "none");

        EXPECT_EQ(remove(side, "20240302000000001"), 2);
        EXPECT_EQ(remove(side, "20240302000000001"), 0);
        EXPECT_EQ(last(side, "C1", "P1"), "8,400_");
        EXPECT_EQ(last(side, "C1", "P2"), "none");
        EXPECT_EQ(remove(side, "20240309000000000"), 2);   // one key, two parties' rows
        EXPECT_EQ(rows(table), 1);
    }
}
