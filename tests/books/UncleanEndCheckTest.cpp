#include "TestEnv.h"

#include "books/CollectBook.h"
#include "books/KeptSumsCheck.h"
#include "books/KeptTotals.h"
#include "books/LineMonthTotals.h"
#include "books/SaleOrgTotals.h"
#include "books/StockBook.h"
#include "books/StockMonths.h"
#include "books/TotalsFolder.h"
#include "books/UncleanEndCheck.h"
#include "data/DM1.h"
#include "data/EngineValidation.h"
#include "data/DbError.h"
#include "data/Query.h"

#include <QFile>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QtEndian>

#include <ibase.h>
#include <rapidcheck/gtest.h>
#include <QDate>
#include <functional>
#include <utility>

// The check after an unclean end, on a database damaged the way a killed
// writer damages one: half of a page written anew over the old half.

namespace {

const UserLogContext kWho{QStringLiteral("site"), QStringLiteral("client1"), true, {}, {}};

class UncleanEndCheckTest : public DatabaseTest {
protected:
    QSqlDatabase db() const { return dm->main(); }
    QString dbFile() const { return db().databaseName(); }
    // Whether the save is refused for room; any other error fails the test.
    static bool refusedForRoom(const std::function<void()>& save)
    {
        try {
            save();
            return false;
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), TotalsFolder::roomRefusal());
            return true;
        }
    }

    void fillStockBook(int rows)
    {
        // A loop on the server; run unprepared, so its variables are not taken for parameters.
        Transaction tx(db());
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral(
            "execute block as declare i int = 0; begin while (i < %1) do begin"
            " insert into StockBook (sb_pk, sb_origin, sb_io, sb_date, pd_pk, pd_qty, sb_memo)"
            " values ('K' || lpad(:i, 8, '0'), 'SAD', '1', '2024-03-' || lpad(mod(:i, 28) + 1, 2, '0'),"
            " 'P' || mod(:i, 30), mod(:i, 7) + 1, lpad('', 60, 'x'));"
            " i = i + 1; end end").arg(rows)))
            << q.lastError().text().toStdString();
        tx.commit();
    }
    int number(const QString& sql)
    {
        Query q(db(), sql);
        q.open();
        return q.value("n").toInt();
    }
    // Pages of the file as the engine lays them out: the page size is in the
    // header page, every page starts with its type; an index page names its
    // table and index, a data page its table.
    struct Pages {
        int size = 0;
        QList<int> indexLeaves, dataPages;
    };
    Pages pagesOf(const QString& table, const QString& index)
    {
        const int relation = number("select rdb$relation_id as n from rdb$relations where rdb$relation_name = '"
                                    + table + "'");
        const int indexId = index.isEmpty() ? 0
            : number("select rdb$index_id as n from rdb$indices where rdb$index_name = '" + index + "'");
        dm->disconnectAll();
        QFile f(dbFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        Pages p;
        p.size = qFromLittleEndian<quint16>(bytes.constData() + 16);
        for (int n = 0; p.size && (n + 1) * p.size <= bytes.size(); ++n) {
            const char* page = bytes.constData() + qsizetype(n) * p.size;
            if (page[0] == 7 && qFromLittleEndian<quint16>(page + 28) == relation && uchar(page[32]) == indexId - 1
                && page[33] == 0)
                p.indexLeaves << n;
            else if (page[0] == 5 && qFromLittleEndian<quint16>(page + 20) == relation)
                p.dataPages << n;
        }
        return p;
    }
    // The second half of page `to` becomes that of page `from`: a write cut
    // between the file cache's pieces. The database must be closed.
    void tear(int pageSize, int to, int from)
    {
        QFile f(dbFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const int half = pageSize / 2;
        f.seek(qint64(from) * pageSize + half);
        const QByteArray tail = f.read(half);
        f.seek(qint64(to) * pageSize + half);
        ASSERT_EQ(f.write(tail), half);
    }
    // The second half of a page left as it was before the page was first
    // written: a power cut while the file cache held only its first part.
    void zeroSecondHalf(int pageSize, int page)
    {
        QFile f(dbFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(qint64(page) * pageSize + pageSize / 2);
        ASSERT_EQ(f.write(QByteArray(pageSize / 2, '\0')), pageSize / 2);
    }
    QStringList logRows()
    {
        Query q(db(), "select log_event || ' ' || coalesce(log_eventobj, '') as e from UserLog"
                      " where log_form = 'DbCheck' order by log_pk, log_event");
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.text("e");
        return out;
    }
};

}

TEST_F(UncleanEndCheckTest, ASoundDatabaseIsSaidSoItsSumsOwedAComparisonAndLogged)
{
    UncleanEndCheck::Outcome o = UncleanEndCheck::inspect(db());
    ASSERT_TRUE(o.validation.ran()) << o.validation.failure.toStdString();
    EXPECT_TRUE(o.validation.clean());
    UncleanEndCheck::repair(db(), o, kWho);
    EXPECT_TRUE(o.sumsOwed) << o.repairError.toStdString();
    EXPECT_TRUE(o.rebuilt.isEmpty());
    EXPECT_EQ(logRows(), QStringList{"비정상 종료 후 점검 이상 없음, 집계 비교 예정"});
    EXPECT_TRUE(UncleanEndCheck::message(o).contains("손상된 곳은 없었습니다.")) << UncleanEndCheck::message(o).toStdString();
}

// A torn leaf of an ordinary index and of one that backs a primary key: both
// are rebuilt from the rows, the engine finds them sound afterwards, and the
// running stock totals read through them agree with the rows again.
TEST_F(UncleanEndCheckTest, ATornIndexIsRebuiltAlsoOneThatBacksAKey)
{
    fillStockBook(6000);
    QString keyIndex;
    {
        // The primary key of the stock totals' deltas: one row per row written above.
        Query q(db(), "select trim(rdb$index_name) as n from rdb$relation_constraints"
                      " where rdb$relation_name = 'STOCKTOTAL' and rdb$constraint_type = 'PRIMARY KEY'");
        q.open();
        keyIndex = q.text("n");
    }
    // The key first: remaking the sums leaves the deltas' table one row a product.
    const std::pair<QString, QString> cases[] = {{"STOCKTOTAL", keyIndex}, {"STOCKBOOK", "IX_STOCKBOOK_PROD"}};
    for (const auto& [table, index] : cases) {
        SCOPED_TRACE(index.toStdString());
        const Pages p = pagesOf(table, index);
        ASSERT_GE(p.indexLeaves.size(), 2) << "the index needs two leaves to tear one with the other";
        // Every other leaf torn with its neighbour's half: a leaf the index no
        // longer uses may keep its type, so one leaf alone could miss.
        for (int i = 0; i + 1 < p.indexLeaves.size(); i += 2)
            tear(p.size, p.indexLeaves.at(i), p.indexLeaves.at(i + 1));
        ASSERT_TRUE(dm->connectMain());

        UncleanEndCheck::Outcome o = UncleanEndCheck::inspect(db());
        ASSERT_TRUE(o.validation.ran()) << o.validation.failure.toStdString();
        EXPECT_EQ(o.validation.damagedIndexes(), QStringList{index});
        EXPECT_FALSE(o.rowsDamaged());
        UncleanEndCheck::repair(db(), o, kWho);
        EXPECT_EQ(o.rebuilt, QStringList{index});
        EXPECT_TRUE(o.notMended.isEmpty()) << o.repairError.toStdString();
        EXPECT_TRUE(o.sumsOwed);
        EXPECT_TRUE(EngineValidation::validate(db()).clean());
        EXPECT_EQ(StockBook::currentStock(db(), "2099-12-31"), StockBook::plainCurrentStock(db(), "2099-12-31"));
        EXPECT_TRUE(logRows().contains("색인 재구성 " + index));
        // Told by what the table holds; the index's name is in the log above.
        const QString said = UncleanEndCheck::message(o);
        EXPECT_TRUE(said.contains("다시 만들었습니다 (" + EngineValidation::tableInKorean(table) + ").")) << said.toStdString();
        EXPECT_FALSE(said.contains(QRegularExpression("[A-Za-z]"))) << said.toStdString();
    }
}

// The kept sums owed a comparison are compared with the rows, kind by kind,
// and only a table that differs is made anew: a kept row changed, gone or added, a delta no
// row stands behind. A kept row whose sums are all nothing is as good as none.
TEST_F(UncleanEndCheckTest, OnlyAKeptTableThatDiffersFromTheRowsIsMadeAnew)
{
    fillStockBook(300);
    {
        Transaction tx(db());
        KeptTotals::rebuild(tx);
        tx.commit();
    }
    struct Case {
        const char* what;
        const char* tamper;
        QStringList differs;
        const char* told;   // the kind as the message names it
    };
    const Case cases[] = {
        {"changed amount", "update StockTotalWh set sbw_qty = sbw_qty + 1 where pd_pk = 'P1'", {"StockTotalWh"}, "재고 합계"},
        {"missing key", "delete from StockMonthTotal where pd_pk = 'P2'", {"StockMonthTotal"}, "재고 합계"},
        {"extra key", "insert into StockTotal (pd_pk, sbt_qty) values ('P-NONE', 10000)", {"StockTotal"}, "재고 합계"},
        {"delta row", "insert into StockMonthDelta (smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty,"
                      " smt_sale_qty_n, smt_sale_amt, smt_sale_amt_n, smt_sale_mg) values ('M2024-03', 'P3', 0, 0, 0, 0, 0, 5, 0, 0)",
         {"StockMonthTotal"}, "재고 합계"},
        {"delta row of an empty book", "insert into LineMonthDelta (lmt_side, lmt_key, pd_pk, lmt_rows, lmt_qty, lmt_qty_n,"
                                       " lmt_supply, lmt_supply_n, lmt_tax, lmt_tax_n) values ('P', 'M2024-03', 'P4', 1, 0, 0, 0, 0, 0, 0)",
         {"LineMonthTotal"}, "상품별 월 매출·매입 합계"},
        {"a key of nothing", "insert into StockTotal (pd_pk, sbt_qty) values ('P-ZERO', 0)", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Transaction tx(db());
            Query(db(), QString::fromLatin1(c.tamper)).exec();
            tx.commit();
        }
        const int stockIds = number("select max(sbt_id) as n from StockTotal");
        QStringList found;
        for (const KeptTotals::Differing& d : KeptTotals::differingKinds(db()))
            found << d.tables;
        EXPECT_EQ(found, c.differs);

        ASSERT_TRUE(KeptSumsCheck::owe(dbFile()));
        const KeptSumsCheck::Result r = KeptSumsCheck::run(db().connectionName(), dbFile(), kWho);
        EXPECT_EQ(r.kind, c.differs.isEmpty() ? KeptSumsCheck::Result::Kind::Same : KeptSumsCheck::Result::Kind::Remade)
            << r.engineText.toStdString();
        EXPECT_EQ(r.tables, c.differs);
        EXPECT_FALSE(KeptSumsCheck::owed(dbFile()));
        EXPECT_TRUE(KeptTotals::differingKinds(db()).empty());
        if (!c.differs.contains("StockTotal")) {
            EXPECT_EQ(number("select max(sbt_id) as n from StockTotal"), stockIds) << "StockTotal was made anew";
        }
        if (c.told)
            EXPECT_TRUE(KeptSumsCheck::message(r).contains(QString::fromUtf8(c.told))) << KeptSumsCheck::message(r).toStdString();
        else
            EXPECT_TRUE(KeptSumsCheck::message(r).isEmpty());
    }
    EXPECT_EQ(StockBook::currentStock(db(), "2099-12-31"), StockBook::plainCurrentStock(db(), "2099-12-31"));
}

// While a comparison is owed, the kept sums may hold what a torn page left
// in them: a save is refused exactly when the rows of the keys it wrote pass
// the limit, whether the kept sums were left high or low. Once the comparison has found them right, or made them so, the kept
// sums decide alone again.
TEST_F(UncleanEndCheckTest, WhileTheSumsAreOwedASaveIsCheckedAgainstItsRows)
{
    struct Case {
        const char* what;
        const KeptTotals::Kind& kind;
        const char* row;   // one book row of the key: :k a key of its own, :v its amount
        QStringList off;   // kept rows of the key whose :v a torn page left
    };
    const Case cases[] = {
        {"stock", StockBook::keptSums(),
         "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin, hq2_pk)"
         " values (:k, '2024-05-10', '1', 'P1', cast(:v as double precision), 'SAD', 'W1')",
         {"insert into StockTotal (pd_pk, sbt_qty) values ('P1', cast(:v as bigint) * 10000)",
          "insert into StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows) values ('P1', 'W1', cast(:v as bigint) * 10000, 0)",
          "insert into StockMonthDelta (smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n,"
          " smt_sale_amt, smt_sale_amt_n, smt_sale_mg) values ('M2024-05', 'P1', 0, cast(:v as bigint) * 10000, 0, 0, 0, 0, 0, 0)"}},
        // Each save in the other warehouse and month: a warehouse's stock
        // and a month's fit, the product's does not.
        {"stock in two warehouses", StockBook::keptSums(),
         "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin, hq2_pk)"
         " values (:k, iif(mod(cast(right(cast(:k as varchar(20)), 1) as integer), 2) = 0, '2024-05-10', '2024-06-10'), '1', 'P5',"
         " cast(:v as double precision), 'SAD', iif(mod(cast(right(cast(:k as varchar(20)), 1) as integer), 2) = 0, 'W1', 'W2'))",
         {"insert into StockTotal (pd_pk, sbt_qty) values ('P5', cast(:v as bigint) * 10000)"}},
        {"stock months", StockBook::keptSums(),
         "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, pd_price, sb_origin)"
         " values (:k, '2024-05-10', '2', 'P2', 1, cast(:v as varchar(40)), 'TRS')",
         {"insert into StockMonthDelta (smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n,"
          " smt_sale_amt, smt_sale_amt_n, smt_sale_mg) values ('M2024-05', 'P2', 0, 0, 0, 0, 0, cast(:v as varchar(40)), 0, 0)"}},
        {"sales by department", SaleOrgTotals::keptSums(),
         "insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_qty, pd_supply, pd_tax, emo_pk, emp_pk)"
         " values (:k, '001', '2024-05-10', 'P3', 1, cast(:v as varchar(40)), 0, 'D1', 'E1')",
         {"insert into SaleOrgTotal (sot_key, emo_pk, emp_pk, sot_rows, sot_qty, sot_qty_n, sot_supply, sot_supply_n,"
          " sot_tax, sot_tax_n) values ('M2024-05', 'D1', 'E1', 0, 0, 0, cast(:v as varchar(40)), 0, 0, 0)"}},
        {"purchase lines by month", LineMonthTotals::keptSums(),
         "insert into TransPurc2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_supply, pd_tax)"
         " values (:k, '001', '2024-05-10', 'P4', 'A4', '상품', 1, 0, cast(:v as varchar(40)))",
         {"insert into LineMonthDelta (lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n,"
          " lmt_supply, lmt_supply_n, lmt_tax, lmt_tax_n) values ('P', 'M2024-05', 'P4', 'A4', '상품', 0, 0, 0, 0, 0,"
          " cast(:v as varchar(40)), 0)"}},
        {"balances", CollectBook::keptSums(),
         "insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_total)"
         " values (:k, '2024-05-10', '2', 'TRS', 'C1', '거래처', cast(:v as varchar(40)))",
         {"insert into CollectTotal (cust_pk, cust_name, cbt_side, cbt_month, ts_total, cb_total)"
          " values ('C1', '거래처', 'R', '2024-05', cast(:v as varchar(40)), 0)"}},
    };
    // Half the money type's range, and most of what is left of it.
    const QString half = QStringLiteral("500000000000000");
    const QString rest = QStringLiteral("400000000000000");
    int key = 0;
    const auto save = [&](const Case& c, const QString& amount) {
        Transaction tx(db());
        TotalsFolder::noteWrite(db(), c.kind);
        Query q(db(), QString::fromUtf8(c.row));
        q.param("k", QStringLiteral("K%1").arg(++key, 8, 10, QLatin1Char('0'))).param("v", amount);
        q.exec();
        tx.commit();
    };
    const auto refused = [&](const Case& c, const QString& amount) { return refusedForRoom([&] { save(c, amount); }); };
    const auto tamper = [&](const Case& c, const QString& amount) {
        Transaction tx(db());
        for (const QString& off : c.off) {
            Query q(db(), off);
            q.param("v", amount).exec();
        }
        tx.commit();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        save(c, half);
        // Off by half the range: the kept sums read past the limit, the rows do not.
        tamper(c, half);
        EXPECT_TRUE(refused(c, QStringLiteral("1")));
        TotalsFolder::distrust(db());
        EXPECT_FALSE(refused(c, QStringLiteral("1")));
        // Rows that would pass the limit are refused all the same.
        EXPECT_TRUE(refused(c, half));
        // Rows whose sizes add up past the limit while their sums stay
        // inside it: the sums decide.
        EXPECT_FALSE(refused(c, QStringLiteral("-") + half));
        EXPECT_FALSE(refused(c, half));
        TotalsFolder::trust(db());
        EXPECT_TRUE(refused(c, QStringLiteral("1"))) << "the kept sums decide once trusted";
        // Left low by half the range: the kept sums would let the save
        // pass, the rows refuse it.
        TotalsFolder::distrust(db());
        tamper(c, QStringLiteral("-") + half);
        tamper(c, QStringLiteral("-") + half);
        EXPECT_TRUE(refused(c, half)) << "a kept sum left low lets a save pass the limit";
        EXPECT_FALSE(refused(c, QStringLiteral("1")));
        TotalsFolder::trust(db());
    }
    // The comparison makes the sums anew and trusts them from the next transaction on.
    TotalsFolder::distrust(db());
    ASSERT_TRUE(KeptSumsCheck::owe(dbFile()));
    EXPECT_EQ(KeptSumsCheck::run(db().connectionName(), dbFile(), kWho).kind, KeptSumsCheck::Result::Kind::Remade);
    EXPECT_TRUE(TotalsFolder::trusted(db()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(refused(c, half));
        EXPECT_FALSE(refused(c, rest));
    }
}

// The stock of each warehouse is compared before the products' stock. Found
// right while the stock sums are still owed, its kept rows decide a save's
// room check in place of the book's rows, until the stock sums pass or are
// owed again; a table found wrong is not marked.
TEST_F(UncleanEndCheckTest, StockFoundRightByWarehouseDecidesTheSavesFromItsKeptRows)
{
    const KeptTotals::Kind& stock = StockBook::keptSums();
    const QString mark = KeptTotals::passedMark(stock, QStringLiteral("StockTotalWh"));
    const QString half = QStringLiteral("500000000000000");
    const QString rest = QStringLiteral("400000000000000");
    int key = 0;
    const auto save = [&](const char* warehouse, const QString& amount) {
        Transaction tx(db());
        TotalsFolder::noteWrite(db(), stock);
        // Each warehouse in a month of its own: a month's stock fits where the product's does not.
        Query q(db(), "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin, hq2_pk)"
                      " values (:k, iif(:w2 = 'W1', '2024-05-10', '2024-06-10'), '1', 'P1', cast(:v as double precision),"
                      " 'SAD', :w)");
        q.param("k", QStringLiteral("K%1").arg(++key)).param("v", amount).param("w", QString::fromLatin1(warehouse));
        q.param("w2", QString::fromLatin1(warehouse));
        q.exec();
        tx.commit();
    };
    const auto refused = [&](const char* warehouse, const QString& amount) {
        return refusedForRoom([&] { save(warehouse, amount); });
    };
    const auto exec = [&](const QString& sql) {
        Transaction tx(db());
        Query(db(), sql).exec();
        tx.commit();
    };
    const auto marks = [&] {
        Query q(db(), "select count(*) as n from KeptSumsOwed where kso_kind containing '/'");
        q.open();
        return q.value("n").toInt();
    };
    save("W1", half);
    TotalsFolder::distrust(db());
    {
        Transaction tx(db());
        KeptTotals::tablePassed(tx, stock, QStringLiteral("StockTotalWh"));
        tx.commit();
    }
    EXPECT_EQ(marks(), 1);
    // The product's stock added up from its warehouses' kept rows passes the limit.
    EXPECT_TRUE(refused("W2", half));
    EXPECT_FALSE(refused("W2", rest));
    // A kept row the mark vouches for decides, not the rows: a torn one shows it.
    exec("insert into StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows) values ('P1', 'W1', -5000000000000000000, 0)");
    EXPECT_FALSE(refused("W2", rest));
    // Owed again: the rows decide again.
    TotalsFolder::distrust(db());
    EXPECT_EQ(marks(), 0);
    EXPECT_TRUE(refused("W2", rest));
    exec("delete from StockTotalWh where sbw_qty = -5000000000000000000");
    // A kind passed keeps no mark, and none is written for it after.
    {
        Transaction tx(db());
        KeptTotals::tablePassed(tx, stock, QStringLiteral("StockTotalWh"));
        tx.commit();
    }
    TotalsFolder::trust(db());
    {
        Transaction tx(db());
        KeptTotals::tablePassed(tx, stock, QStringLiteral("StockTotalWh"));
        tx.commit();
    }
    EXPECT_EQ(marks(), 0);

    // The comparison marks the warehouses' table when it is right, before the
    // products' table, and not when it differs.
    const auto marked = [&] {
        QStringList tables;
        KeptTotals::differingKinds(db().connectionName(), {}, nullptr, false, {},
                                   [&](const QSqlDatabase&, const KeptTotals::Kind& kind, const QString& table) {
                                       tables << KeptTotals::passedMark(kind, table);
                                   });
        return tables;
    };
    exec("insert into StockTotal (pd_pk, sbt_qty) values ('P1', 10000)");
    EXPECT_EQ(marked(), QStringList{mark}) << "the products' stock torn";
    exec("insert into StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows) values ('P1', 'W1', 10000, 0)");
    EXPECT_EQ(marked(), QStringList{}) << "a warehouse's stock torn";
}

// The warehouses' stock is compared first, a warehouse at a time in ranges of
// its products: each warehouse found right is marked once its last range is,
// before the table and before every other table; a warehouse whose kept rows
// differ in any range is not, nor the table, while the others are. The rows of
// a warehouse the kept rows lack entirely are compared all the same.
TEST_F(UncleanEndCheckTest, TheWarehousesAreComparedFirstEachMarkedRightOnItsOwn)
{
    // Two products a range: three ranges a warehouse.
    const qint64 perPart = KeptTotals::setRowsPerPart(2);
    const auto restored = qScopeGuard([perPart] { KeptTotals::setRowsPerPart(perPart); });
    {
        Transaction tx(db());
        TotalsFolder::noteWrite(db(), StockBook::keptSums());
        int key = 0;
        for (const char* w : {"W1", "W2", "W3", ""})
            for (int p = 1; p <= 6; ++p) {
                Query q(db(), "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin, hq2_pk)"
                              " values (:k, '2024-05-10', '1', :p, :v, 'SAD', nullif(:w, ''))");
                q.param("k", QStringLiteral("K%1").arg(++key)).param("p", QStringLiteral("P%1").arg(p));
                q.param("v", p * 2).param("w", QString::fromLatin1(w));
                q.exec();
            }
        tx.commit();
    }
    const auto exec = [&](const QString& sql) {
        Transaction tx(db());
        Query(db(), sql).exec();
        tx.commit();
    };
    struct Run {
        QStringList told;     // in order: warehouses, then tables
        QStringList differ;
    };
    const auto run = [&] {
        Run r;
        const auto found = KeptTotals::differingKinds(
            db().connectionName(), {}, nullptr, false, {},
            [&](const QSqlDatabase&, const KeptTotals::Kind& kind, const QString& table) {
                r.told << KeptTotals::passedMark(kind, table);
            },
            {},
            [&](const QSqlDatabase&, const KeptTotals::Kind&, const QString& table, const QString& value) {
                r.told << table + "[" + value + "]";
            });
        for (const KeptTotals::Differing& d : found)
            r.differ << d.tables;
        return r;
    };
    const QString table = KeptTotals::passedMark(StockBook::keptSums(), "StockTotalWh");
    Run r = run();
    EXPECT_EQ(r.told, (QStringList{"StockTotalWh[]", "StockTotalWh[W1]", "StockTotalWh[W2]", "StockTotalWh[W3]", table}));
    EXPECT_TRUE(r.differ.isEmpty());

    // A kept row of W2's last range torn.
    exec("insert into StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows) values ('P6', 'W2', 10000, 0)");
    r = run();
    EXPECT_EQ(r.told, (QStringList{"StockTotalWh[]", "StockTotalWh[W1]", "StockTotalWh[W3]"}));
    EXPECT_EQ(r.differ, QStringList{"StockTotalWh"});
    exec("delete from StockTotalWh where sbw_rows = 0");

    // W3's kept rows lost whole: its rows differ in the part of the warehouses not listed.
    exec("delete from StockTotalWh where hq2_pk = 'W3'");
    r = run();
    EXPECT_EQ(r.told, (QStringList{"StockTotalWh[]", "StockTotalWh[W1]", "StockTotalWh[W2]"}));
    EXPECT_EQ(r.differ, QStringList{"StockTotalWh"});
}

// Whatever the kept warehouse rows hold and however a warehouse's parts are
// cut, the comparison marks exactly the warehouses whose kept rows are as
// their rows give them, in the order of their keys, and the table only when
// every one is; and the stock of every warehouse with those marks is each
// product's as its rows give it, a torn warehouse's included.
TEST_F(UncleanEndCheckTest, NoWarehouseTornIsMarkedRightWhateverItsPartsAreCut)
{
    if (!std::getenv("RC_PARAMS"))
        setenv("RC_PARAMS", "seed=125 max_size=16 max_success=25", 1);
    const qint64 perPart = KeptTotals::setRowsPerPart(1);
    const auto restored = qScopeGuard([perPart] { KeptTotals::setRowsPerPart(perPart); });
    const auto exec = [&](const QString& sql) {
        Transaction tx(db());
        Query(db(), sql).exec();
        tx.commit();
    };
    const KeptTotals::Kind& stock = StockBook::keptSums();
    const QString warehouses[] = {"W1", "W2", "W3", ""};
    int round = 0;
    rc::detail::checkGTest([&](const std::vector<std::tuple<unsigned, unsigned, unsigned>>& rows,
                               const std::vector<std::tuple<unsigned, unsigned, int>>& tears, unsigned cut) {
        ++round;
        // What an earlier round (or a shrunk one) tore is taken back; its marks go.
        exec("delete from StockTotalWh where sbw_rows = 0");
        TotalsFolder::distrust(db());
        KeptTotals::setRowsPerPart(1 + cut % 5);
        {
            Transaction tx(db());
            int key = 0;
            for (const auto& [p, w, q] : rows) {
                Query ins(db(), "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin, hq2_pk)"
                                " values (:k, '2024-05-10', :io, :p, :q, 'SAD', nullif(:w, ''))");
                ins.param("k", QStringLiteral("R%1-%2").arg(round).arg(++key)).param("io", q % 3 == 0 ? "2" : "1");
                ins.param("p", QStringLiteral("R%1P%2").arg(round).arg(p % 5)).param("q", int(q % 9) + 1);
                ins.param("w", warehouses[w % 4]);
                ins.exec();
            }
            tx.commit();
        }
        // Tears on the kept rows of this round's products, and what each warehouse nets.
        QHash<QString, QHash<QString, qint64>> net;
        for (const auto& [p, w, t] : tears) {
            const QString product = QStringLiteral("R%1P%2").arg(round).arg(p % 5);
            const QString warehouse = warehouses[w % 4];
            const qint64 units = qint64(t % 7) * 10000;
            Query tear(db(), "insert into StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows) values (:p, :w, :v, 0)");
            tear.param("p", product).param("w", warehouse).param("v", QVariant::fromValue<qlonglong>(units));
            Transaction tx(db());
            tear.exec();
            tx.commit();
            net[warehouse][product] += units;
        }
        QStringList listed, expected;
        Query kept(db(), "select distinct hq2_pk as w from StockTotalWh order by 1");
        for (kept.open(); !kept.eof(); kept.next())
            listed << kept.text("w");
        bool anyTorn = false;
        for (const QString& w : listed) {
            bool torn = false;
            for (const qint64 v : net.value(w))
                torn = torn || v != 0;
            anyTorn = anyTorn || torn;
            if (!torn)
                expected << w;
        }
        QStringList marked;
        bool tableMarked = false;
        const auto found = KeptTotals::differingKinds(
            db().connectionName(), {}, nullptr, false, {},
            [&](const QSqlDatabase&, const KeptTotals::Kind&, const QString& table) { tableMarked = tableMarked || table == "StockTotalWh"; },
            {},
            [&](const QSqlDatabase& c, const KeptTotals::Kind& kind, const QString& table, const QString& value) {
                marked << value;
                Transaction tx(c);
                KeptTotals::valuePassed(tx, kind, table, value);
                tx.commit();
            });
        RC_ASSERT(marked == expected);
        RC_ASSERT(tableMarked == !anyTorn);
        bool whDiffers = false;
        for (const KeptTotals::Differing& d : found)
            whDiffers = whDiffers || d.tables.contains("StockTotalWh");
        RC_ASSERT(whDiffers == anyTorn);
        RC_ASSERT(KeptTotals::valuesRight(db(), stock, "StockTotalWh").size() == expected.size());
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        RC_ASSERT(StockMonths::stockOfPeriod(db(), "", "2024-12-31", today)
                  == StockMonths::plainStockOfPeriod(db(), "", "2024-12-31"));
    });
}

TEST_F(UncleanEndCheckTest, AnIndexLeftSwitchedOffIsSwitchedOnAgain)
{
    Query(db(), "alter index IX_STOCKBOOK_DATE inactive").exec();
    UncleanEndCheck::Outcome o = UncleanEndCheck::inspect(db());
    EXPECT_EQ(o.switchedOff, QStringList{"IX_STOCKBOOK_DATE"});
    UncleanEndCheck::repair(db(), o, kWho);
    EXPECT_EQ(o.rebuilt, QStringList{"IX_STOCKBOOK_DATE"});
    EXPECT_EQ(number("select count(*) as n from rdb$indices where rdb$index_inactive = 1"), 0);
    EXPECT_TRUE(logRows().contains("색인 재구성 IX_STOCKBOOK_DATE"));
    const QString said = UncleanEndCheck::message(o);
    EXPECT_TRUE(said.contains("색인 1개를 다시 만들었습니다.")) << said.toStdString();
    EXPECT_FALSE(said.contains(QRegularExpression("[A-Za-z]"))) << said.toStdString();
}

// A torn page of rows cannot be mended: the user is told to restore the last
// backup and nothing is written into the database.
TEST_F(UncleanEndCheckTest, TornRowsAreToldAndNothingIsWritten)
{
    fillStockBook(3000);
    const Pages p = pagesOf("STOCKBOOK", {});
    ASSERT_GE(p.dataPages.size(), 3);
    zeroSecondHalf(p.size, p.dataPages.at(1));
    ASSERT_TRUE(dm->connectMain());
    const int logBefore = number("select count(*) as n from UserLog");
    const int totalsBefore = number("select count(*) as n from StockTotal");

    UncleanEndCheck::Outcome o = UncleanEndCheck::inspect(db());
    ASSERT_TRUE(o.validation.ran()) << o.validation.failure.toStdString();
    EXPECT_TRUE(o.rowsDamaged());
    EXPECT_EQ(o.damagedTables(), QStringList{"STOCKBOOK"});
    UncleanEndCheck::repair(db(), o, kWho);
    EXPECT_FALSE(o.repaired);
    EXPECT_FALSE(o.sumsOwed);
    EXPECT_EQ(number("select count(*) as n from UserLog"), logBefore);
    EXPECT_EQ(number("select count(*) as n from StockTotal"), totalsBefore);
    const QString text = UncleanEndCheck::message(o);
    EXPECT_TRUE(text.contains("마지막 백업 파일로 데이터를 복원하시기 바랍니다.")) << text.toStdString();
    EXPECT_TRUE(text.contains("손상된 자료: 재고 자료")) << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression("[A-Za-z]"))) << text.toStdString();
}

// Half a page of rows taken from the page beside it reads as sound rows to the
// validation; the engine trips over them only when the kept sums' comparison
// reads them. It stops there, still owed, and the user is told to restore a
// backup.
TEST_F(UncleanEndCheckTest, RowsTheValidationPassedButTheEngineCannotReadStopTheComparison)
{
    fillStockBook(3000);
    const Pages p = pagesOf("STOCKBOOK", {});
    ASSERT_GE(p.dataPages.size(), 3);
    tear(p.size, p.dataPages.at(1), p.dataPages.at(2));
    ASSERT_TRUE(dm->connectMain());

    UncleanEndCheck::Outcome o = UncleanEndCheck::inspect(db());
    ASSERT_TRUE(o.validation.ran()) << o.validation.failure.toStdString();
    ASSERT_FALSE(o.rowsDamaged()) << "the validation now sees this tear: the test needs another";
    UncleanEndCheck::repair(db(), o, kWho);
    EXPECT_TRUE(o.sumsOwed) << o.repairError.toStdString();
    ASSERT_TRUE(KeptSumsCheck::owe(dbFile()));
    const KeptSumsCheck::Result r = KeptSumsCheck::run(db().connectionName(), dbFile(), kWho);
    EXPECT_EQ(r.kind, KeptSumsCheck::Result::Kind::Unreadable) << r.engineText.toStdString();
    EXPECT_TRUE(KeptSumsCheck::owed(dbFile()));
    const QString text = KeptSumsCheck::message(r);
    EXPECT_TRUE(text.contains("마지막 백업 파일로 데이터를 복원하시기 바랍니다.")) << text.toStdString();
    EXPECT_FALSE(text.contains("다시 계산했습니다"));
}

// The engine's lines: an error while an index is walked is that index's; one
// that names an index by number is the index of that number in its table;
// any other is damage to the rows.
TEST(EngineValidationParse, ErrorsAreTheIndexesOrTheRows)
{
    const QStringList lines = {
        "16:10:19.61 Validation started",
        "16:10:19.61 Relation 128 (T)",
        "16:10:19.61   process pointer page    0 of    1",
        "16:10:19.62 Error: Index 2 is corrupt {missing entries for record 12}",
        "16:10:20.05 Index 1 (RDB$PRIMARY1)",
        "16:10:20.06 Index 2 (IX_T_D)",
        "16:10:20.06 Error: Index 2 is corrupt on page 195 level 0 at offset 4159.",
        "16:10:20.06 Error: Page 1311 wrong type (expected index B-tree encountered unknown)",
        "16:10:20.06 Relation 128 (T) : 3 ERRORS found",
        "16:10:41.97 Relation 129 (U)",
        "16:10:41.99 Error: Data page 6 {sequence 0} is confused",
        "16:10:42.62 Index 1 (RDB$PRIMARY2)",
        "16:10:42.65 Relation 129 (U) : 1 ERRORS found",
        "16:10:42.66 Validation finished",
    };
    const EngineValidation::Report r = EngineValidation::parse(lines);
    ASSERT_EQ(r.errors.size(), 4);
    const QStringList where = {r.errors[0].index, r.errors[1].index, r.errors[2].index, r.errors[3].index};
    EXPECT_EQ(where, (QStringList{"IX_T_D", "IX_T_D", "IX_T_D", ""}));
    EXPECT_EQ(r.errors[3].table, QString("U"));
    EXPECT_EQ(r.damagedIndexes(), QStringList{"IX_T_D"});
    EXPECT_TRUE(r.rowsDamaged());
    EXPECT_FALSE(EngineValidation::parse(lines.mid(0, 3) + lines.mid(4, 2)).rowsDamaged());
}

// What was found is told by what the tables hold, in Korean; the engine's
// names of tables and indexes go to the log only.
TEST(EngineValidationParse, WhatWasFoundIsToldInKorean)
{
    const QStringList lines = {
        "13:00:00.00 Validation started",
        "13:00:00.00 Relation 149 (STOCKBOOK)",
        "13:00:00.01 Error: Data page 6 {sequence 0} is confused",
        "13:00:00.02 Index 2 (IX_STOCKBOOK_PROD)",
        "13:00:00.03 Error: Index 2 is corrupt on page 195 level 0 at offset 4159.",
        "13:00:00.04 Relation 149 (STOCKBOOK) : 2 ERRORS found",
        "13:00:00.05 Relation 150 (COLLECTBOOK)",
        "13:00:00.06 Index 1 (IX_COLLECTBOOK_CUST_DATE)",
        "13:00:00.07 Error: Index 1 is corrupt on page 310 level 0 at offset 100.",
        "13:00:00.08 Relation 150 (COLLECTBOOK) : 1 ERRORS found",
        "13:00:00.09 Relation 6 (RDB$RELATIONS)",
        "13:00:00.10 Error: Data page 40 {sequence 0} is confused",
        "13:00:00.11 Relation 6 (RDB$RELATIONS) : 1 ERRORS found",
        "13:00:00.12 Relation 300 (SOME_NEW_TABLE)",
        "13:00:00.13 Error: Data page 70 {sequence 0} is confused",
        "13:00:00.14 Relation 300 (SOME_NEW_TABLE) : 1 ERRORS found",
        "13:00:00.15 Validation finished",
    };
    const EngineValidation::Report r = EngineValidation::parse(lines);
    ASSERT_EQ(r.errors.size(), 5);
    const QString told = EngineValidation::findingsInKorean(r);
    EXPECT_EQ(told, QStringLiteral("자료가 저장된 부분: 재고 자료, 데이터베이스 구조 정보, 그 밖의 표\r"
                                   "자료를 찾는 색인: 재고 자료, 거래처 잔액 자료"));
    EXPECT_FALSE(told.contains(QRegularExpression("[A-Za-z]"))) << told.toStdString();
    EXPECT_TRUE(EngineValidation::findingsForLog(r).contains("STOCKBOOK"));
}

// The warnings that tell damage count as damage to the rows: a blob that lost
// its pages. What kills leave (a pointer page's marks behind its data pages',
// however many, marks of pages that have room again, a page split the parent
// has not seen yet, back versions no record leads to) does not: a pointer
// page lacking marks only names its table for the file's pages to decide
// (the slots it may have lost), which a report of lines alone cannot read.
TEST(EngineValidationParse, WarningsThatTellDamageAreDamage)
{
    // The pointer page's marks {0x00 } against a data page's {0x01 full}, or the other way round.
    const auto marks = [](int pages, bool lacking = true) {
        QStringList out;
        for (int i = 0; i < pages; ++i)
            out << QStringLiteral("13:00:00.00 Warning: Pointer page 356 {sequence 0} bits {%3} are not consistent"
                                  " with data page %1 {sequence %2} state {%4}")
                       .arg(700 + i)
                       .arg(i)
                       .arg(lacking ? "0x00 " : "0x01 full", lacking ? "0x01 full" : "0x00 ");
        return out;
    };
    const QStringList head = {"13:00:00.00 Validation started", "13:00:00.00 Relation 149 (STOCKBOOK)"};
    const QStringList tail = {"13:00:00.10 Relation 149 (STOCKBOOK) : 0 ERRORS found", "13:00:00.10 Validation finished"};
    struct Case {
        const char* name;
        QStringList lines;
        bool damaged;
    } const cases[] = {
        {"a pointer page lacking the marks of forty data pages", marks(40), false},
        {"marks a killed writer left behind", marks(2), false},
        {"marks of pages that have room again, left by many kills", marks(40, false), false},
        {"a blob page lost", {"13:00:00.01 Warning: Blob 1234 appears inconsistent"}, true},
        {"a page split the parent has not seen",
         {"13:00:00.01 Index 2 (IX_STOCKBOOK_PROD)", "13:00:00.02 Warning: Index 2 misses node on page 839 level 1 at offset 43",
          "13:00:00.02 Warning: Index 2 has orphan child page at page 805"},
         false},
        {"back versions no record leads to", {"13:00:00.01 Warning: Relation has 3 orphan backversions {0 in use}"}, false},
    };
    for (const Case& c : cases) {
        const EngineValidation::Report r = EngineValidation::parse(head + c.lines + tail);
        EXPECT_EQ(r.rowsDamaged(), c.damaged) << c.name;
        EXPECT_EQ(r.marksOutOfStep, c.lines == marks(40) || c.lines == marks(2) || c.lines == marks(40, false) ? QStringList{"STOCKBOOK"} : QStringList())
            << c.name;
        EXPECT_EQ(r.clean(), !c.damaged) << c.name;
        if (c.damaged) {
            EXPECT_TRUE(EngineValidation::findingsInKorean(r).contains(QStringLiteral("자료가 저장된 부분: 재고 자료"))) << c.name;
        }
    }
}

// The program's validation never waits for the database to itself: a table
// that another connection held locked past the wait is passed over, and the
// report says the database was not checked whole; the whole run has a bound.
TEST(EngineValidationParse, ATablePassedOverForItsLockIsNotCalledChecked)
{
    const QStringList lines = {
        "21:16:28.31 Validation started",
        "21:16:28.31 Relation 128 (TEST)",
        "21:16:38.31 Acquire relation lock failed",
        "21:16:38.31 Relation 128 (TEST) : 1 ERRORS found",
        "21:16:38.40 Relation 129 (STOP)",
        "21:16:38.40 Relation 129 (STOP) is ok",
        "21:16:38.41 Validation finished",
    };
    const EngineValidation::Report r = EngineValidation::parse(lines);
    EXPECT_FALSE(r.ran());
    EXPECT_FALSE(r.clean());
    EXPECT_EQ(r.failure, QString("Acquire relation lock failed"));
    EXPECT_TRUE(r.reasonInKorean().contains(QStringLiteral("잠근 표가 있어"))) << r.reasonInKorean().toStdString();
}

// A table another attachment keeps to itself makes the validation wait (each
// table up to its own wait): past the whole run's bound the database counts as
// not checked, the user is told so in Korean, and the start goes on.
TEST_F(UncleanEndCheckTest, AValidationKeptWaitingEndsAtItsBoundAndSaysSoInKorean)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle other = 0;
    isc_tr_handle tr = 0;
    QByteArray dpb(1, char(isc_dpb_version1));
    for (const auto& [tag, value] : {std::pair{char(isc_dpb_user_name), db().userName().toUtf8()},
                                     std::pair{char(isc_dpb_password), db().password().toUtf8()}}) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    }
    const QByteArray file = dbFile().toLocal8Bit();
    ASSERT_EQ(isc_attach_database(status, 0, file.constData(), &other, short(dpb.size()), dpb.constData()), 0);
    // Table stability: the table is this transaction's alone until it ends.
    const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_consistency, isc_tpb_wait};
    ASSERT_EQ(isc_start_transaction(status, &tr, 1, &other, short(sizeof tpb), tpb), 0);
    ASSERT_EQ(isc_dsql_execute_immediate(status, &other, &tr, 0, "update UserData set ud_id = ud_id", 3, nullptr), 0);

    EngineValidation::setDeadlineForTests(3000);
    const UncleanEndCheck::Outcome o = UncleanEndCheck::inspect(db());
    EngineValidation::setDeadlineForTests(-1);
    isc_rollback_transaction(status, &tr);
    isc_detach_database(status, &other);

    EXPECT_TRUE(o.unchecked());
    EXPECT_TRUE(o.validation.failure.contains("did not finish")) << o.validation.failure.toStdString();
    const QString said = UncleanEndCheck::message(o);
    EXPECT_TRUE(said.contains(QStringLiteral("점검하지 못했습니다"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("정해진 시간 안에 끝나지 않았습니다"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")))) << said.toStdString();
}

TEST_F(UncleanEndCheckTest, TheValidationEndsAtItsBound)
{
    EngineValidation::setDeadlineForTests(0);
    const EngineValidation::Report cut = EngineValidation::validate(db());
    EngineValidation::setDeadlineForTests(-1);
    EXPECT_FALSE(cut.ran());
    EXPECT_TRUE(cut.failure.contains("did not finish")) << cut.failure.toStdString();
    // Without the test's bound the same database validates whole.
    EXPECT_TRUE(EngineValidation::validate(db()).clean());
}

// While a comparison is owed every balance is read from the customer's rows,
// whether the kept sums were left high or low, on any connection: the state
// is the database's. Once the comparison has passed the kind, the kept sums
// are read again.
TEST_F(UncleanEndCheckTest, WhileOwedEveryBalanceIsTheRows)
{
    {
        Transaction tx(db());
        Query(db(), "insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, cb_total)"
                    " values ('K1', '2024-03-05', '2', 'CBC', 'T4', '거래처', 1000000)").exec();
        tx.commit();
    }
    const auto balance = [&](const QSqlDatabase& on) {
        return CollectBook::balanceAsOf(on, CollectBook::Balance::Receivable, "T4", "2024-04-30");
    };
    const auto previous = [&](const QSqlDatabase& on) {
        return CollectBook::previousBalance(on, CollectBook::Balance::Receivable, "T4", "2024-04-10", "99999999999999999");
    };
    // Another connection of its own: it never heard of the comparison.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(db(), "other-pc");
    ASSERT_TRUE(other.open());
    for (const char* off : {"-5000000", "5000000"}) {
        SCOPED_TRACE(off);
        {
            Transaction tx(db());
            Query(db(), "insert into CollectTotal (cust_pk, cust_name, cbt_side, cbt_month, ts_total, cb_total)"
                        " values ('T4', '거래처', 'R', '2024-03', 0, cast(:v as varchar(40)))")
                .param("v", off)
                .exec();
            tx.commit();
        }
        EXPECT_NE(balance(db()), Money::fromWon(-1000000)) << "the torn kept sum is read while trusted";
        TotalsFolder::distrust(db());
        for (const QSqlDatabase& on : {db(), other}) {
            EXPECT_EQ(balance(on), Money::fromWon(-1000000));
            EXPECT_EQ(previous(on), Money::fromWon(-1000000));
        }
        ASSERT_TRUE(KeptSumsCheck::owe(dbFile()));
        EXPECT_EQ(KeptSumsCheck::run(db().connectionName(), dbFile(), kWho).kind, KeptSumsCheck::Result::Kind::Remade);
        EXPECT_TRUE(TotalsFolder::trusted(other));
        EXPECT_EQ(balance(other), Money::fromWon(-1000000));
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other-pc");
}

// A fold while the comparison is owed meets a kept sum a torn page left past
// the limit over rows that fit: nothing goes to the user log. The remake that
// follows names only the key whose rows pass the limit, compared exactly, in
// the words the fold uses for it.
TEST_F(UncleanEndCheckTest, TheUserLogNamesOnlyKeysWhoseRowsPassTheLimitOnce)
{
    // checked: through the room check, as a save; else as two PCs whose saves each fit alone.
    const auto insert = [&](const QString& key, const QString& cust, const QString& amount, bool checked = true) {
        Transaction tx(db());
        if (checked)
            TotalsFolder::noteWrite(db(), CollectBook::keptSums());
        Query(db(), "insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_total)"
                    " values (:k, '2024-03-05', '2', 'TRS', :c, :n, cast(:v as varchar(40)))")
            .param("k", key)
            .param("c", cust)
            .param("n", cust + "상사")
            .param("v", amount)
            .exec();
        tx.commit();
    };
    const auto logged = [&] {
        Query q(db(), "select list(log_eventobj, '|') as n from UserLog where log_event containing '범위 초과'");
        q.open();
        return q.text("n");
    };
    insert("K1", "K01", "1000");
    TotalsFolder::fold(db(), CollectBook::keptSums(), kWho);
    {
        // A torn page left the kept sum near the limit.
        Transaction tx(db());
        Query(db(), "update CollectTotal set ts_total = 922337203685000 where cust_pk = 'K01'").exec();
        tx.commit();
    }
    TotalsFolder::distrust(db());
    insert("K2", "K01", "1000");
    EXPECT_TRUE(TotalsFolder::fold(db(), CollectBook::keptSums(), kWho));
    EXPECT_EQ(logged(), "") << "a fold while owed told a key whose rows fit";

    // Rows past the limit (two PCs each adding what fits alone), and a key
    // whose sum fits within a millionth of the limit.
    insert("K3", "K02", "500000000000000", false);
    insert("K4", "K02", "500000000000000", false);
    insert("K5", "K03", "922337203684999.9991", false);
    ASSERT_TRUE(KeptSumsCheck::owe(dbFile()));
    EXPECT_EQ(KeptSumsCheck::run(db().connectionName(), dbFile(), kWho).kind, KeptSumsCheck::Result::Kind::Remade);
    // In the words the fold names it with, so that the two make one line.
    EXPECT_EQ(logged(), "K02 R 2024-03");
    EXPECT_EQ(CollectBook::balanceAsOf(db(), CollectBook::Balance::Receivable, "K03", "2024-12-31"),
              Money::parse(QStringLiteral("922337203684999.9991")));
    EXPECT_EQ(CollectBook::balanceAsOf(db(), CollectBook::Balance::Receivable, "K01", "2024-12-31"), Money::fromWon(2000));
}

// A data page whose record directory is garbled: the engine answers the
// comparison with an I/O error. The database is not passed as sound.
TEST_F(UncleanEndCheckTest, AGarbledRecordDirectoryStopsTheComparisonAsDamage)
{
    fillStockBook(3000);
    const Pages p = pagesOf("STOCKBOOK", {});
    ASSERT_GE(p.dataPages.size(), 3);
    {
        QFile f(dbFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The directory follows the data page's header of 24 bytes.
        f.seek(qint64(p.dataPages.at(1)) * p.size + 24);
        ASSERT_EQ(f.write(QByteArray(16, '\x7f')), 16);
    }
    ASSERT_TRUE(dm->connectMain());
    ASSERT_TRUE(KeptSumsCheck::owe(dbFile()));
    const KeptSumsCheck::Result r = KeptSumsCheck::run(db().connectionName(), dbFile(), kWho);
    EXPECT_EQ(r.kind, KeptSumsCheck::Result::Kind::Unreadable) << r.engineText.toStdString();
    EXPECT_TRUE(KeptSumsCheck::owed(dbFile()));
    EXPECT_TRUE(KeptSumsCheck::message(r).contains("마지막 백업 파일로 데이터를 복원하시기 바랍니다."));
}

// What the engine says when a comparison cannot read the database file is
// damage, whatever page it reached; a write that fails (a full disk for the
// sort's own files) is not.
TEST(UnreadableDatabase, AFailedReadOfTheFileIsDamage)
{
    const struct Case {
        const char* said;
        long status;
        bool damage;
    } cases[] = {
        {"Unable to execute query I/O error during \"read\" operation for file \"/data/QVLData.fdb\" "
         "Error while trying to read from file File size is less than expected",
         FirebirdStatus::IoError, true},
        {"I/O error during \"read\" operation for file \"/data/QVLData.fdb\" Error while trying to read from file "
         "Invalid argument",
         FirebirdStatus::IoError, true},
        {"internal Firebird consistency check (decompression overran buffer (179), file: sqz.cpp line: 293)",
         FirebirdStatus::BugCheck, true},
        {"I/O error during \"write\" operation for file \"/tmp/firebird/fb_sort_a1b2c3\" Error while trying to write to file "
         "No space left on device",
         FirebirdStatus::IoError, false},
        {"lock conflict on no wait transaction", 335544345L, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UncleanEndCheck::unreadable(DbError(-902, QString::fromUtf8(c.said), c.status)), c.damage) << c.said;
}

// Every table of the program is told by what it holds when it is damaged.
TEST_F(UncleanEndCheckTest, EveryTableHasAKoreanTitle)
{
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("select trim(rdb$relation_name) from rdb$relations"
                       " where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"));
    int tables = 0;
    while (q.next()) {
        ++tables;
        EXPECT_NE(EngineValidation::tableInKorean(q.value(0).toString()), QStringLiteral("그 밖의 표"))
            << q.value(0).toString().toStdString();
    }
    EXPECT_GT(tables, 0);
}

// The comparison and the remake read every book row as it lies on its data
// pages: an index that damage cut short would hide rows without an error.
TEST_F(UncleanEndCheckTest, TheComparisonReadsNoBookThroughAnIndex)
{
    for (const KeptTotals::Kind* kind : KeptTotals::kinds())
        for (const KeptTotals::Fill& f : kind->fills) {
            const QString sql = "select " + f.keys.join(", ") + ", count(*) from " + f.rows + " r group by "
                + f.keys.join(", ");
            QSqlQuery q(db());
            ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
            isc_stmt_handle stmt = *static_cast<const isc_stmt_handle*>(q.result()->handle().constData());
            const char items[] = {isc_info_sql_get_plan};
            char buf[8192];
            ISC_STATUS_ARRAY status;
            ASSERT_FALSE(isc_dsql_sql_info(status, &stmt, sizeof items, items, sizeof buf, buf));
            ASSERT_EQ(buf[0], isc_info_sql_get_plan);
            const QString plan = QString::fromUtf8(buf + 3, int(isc_vax_integer(buf + 1, 2))).simplified();
            EXPECT_FALSE(plan.contains("INDEX")) << f.table.toStdString() << ": " << plan.toStdString();
        }
}
