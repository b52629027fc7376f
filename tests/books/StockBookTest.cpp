#include "TestEnv.h"
#include "FirstReader.h"

#include "books/ColumnCheck.h"
#include "books/KeptSumsCheck.h"
#include "books/KeptTotals.h"
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QThread>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <memory>
#include <random>

namespace {

const QString kToday = QStringLiteral("2024-03-15");
const QString kTomorrow = QStringLiteral("2024-03-16");

Money qty(const char* text)
{
    return Money::parse(QString::fromLatin1(text));
}

StockRow row(const QString& key, const QString& pd, const char* quantity, const QString& date = kToday)
{
    StockRow r;
    r.key = key;
    r.date = date;
    r.pdPk = pd;
    r.orgPk = "G1";
    r.code = "C-" + pd;
    r.name = "상품 " + pd;
    r.size = "10x20";
    r.unit = "EA";
    r.qty = qty(quantity);
    r.price = qty("1000");
    return r;
}

class StockBookTest : public DatabaseTest {
protected:
    QSqlDatabase db() const { return dm->main(); }

    void write(StockKind kind, const std::vector<StockRow>& rows)
    {
        Transaction tx(db());
        StockBook::insertRows(tx, kind, rows);
        tx.commit();
    }
    int removeDoc(StockKind kind, const QString& key)
    {
        Transaction tx(db());
        const int n = StockBook::removeDocument(tx, kind, key);
        tx.commit();
        return n;
    }
    Money current(const QString& pd, const QString& today = kToday)
    {
        return StockBook::currentStock(db(), today).value(pd);
    }
    Money plain(const QString& pd, const QString& today = kToday)
    {
        return StockBook::plainCurrentStock(db(), today).value(pd);
    }
    int count(const QString& where = QString())
    {
        Query q(db(), "select count(*) as n from StockBook " + where);
        q.open();
        return q.value("n").toInt();
    }
};

} // namespace

// The row-kind table: origin, direction and the sign of the stored quantity,
// the stock each row moves, and the columns each kind leaves unset. A return's
// rows are rows of its side whose quantity, margin and rate the return rule turned.
TEST_F(StockBookTest, EveryKindWritesItsOriginDirectionAndSign)
{
    struct Case {
        StockKind kind;
        bool turned;          // a return's row
        const char* origin;
        const char* io;
        const char* stored;   // PD_QTY for a line quantity of 2 (adjustment: -4)
        const char* stock;    // the product's stock afterwards
        bool saleColumns, statementColumns;
    };
    const Case cases[] = {
        {StockKind::Sale, false, "TRS", "2", "2", "-2", true, true},
        {StockKind::Sale, true, "TRS", "2", "-2", "2", true, true},
        {StockKind::Purchase, false, "TRP", "1", "2", "2", false, true},
        {StockKind::Purchase, true, "TRP", "1", "-2", "-2", false, true},
        {StockKind::Initial, false, "SAI", "1", "2", "2", false, false},
        {StockKind::Adjustment, false, "SAD", "1", "-4", "-4", false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString pd = QString("P%1").arg(++n);
        StockRow r = row("20240315101010" + QString::number(100 + n), pd, c.kind == StockKind::Adjustment ? "-4" : "2");
        r.shipDate = "    -  -  ";
        r.memo = "실사 차이";
        r.prcIn = "12,500";
        r.mgAmt = qty("-1500");
        r.mgRate = qty("7");
        r.duty = "F";
        r.remark = "비고";
        r.hq2Pk = "W1";
        r.hq2Name = "본창고";
        if (c.turned) {
            r.qty = -r.qty;
            r.mgAmt = -r.mgAmt;
            r.mgRate = -r.mgRate;
        }
        write(c.kind, {r});

        Query q(db(), "select * from StockBook where pd_pk = :pd");
        q.param("pd", pd);
        q.open();
        ASSERT_EQ(q.recordCount(), 1) << c.origin;
        EXPECT_EQ(q.text("sb_origin"), QString(c.origin));
        EXPECT_EQ(q.text("sb_io"), QString(c.io)) << c.origin;
        EXPECT_EQ(q.value("pd_qty").toDouble(), qty(c.stored).raw() / 10000.0) << c.origin;
        EXPECT_EQ(q.text("pd_price").toDouble(), 1000.0);
        EXPECT_EQ(current(pd), qty(c.stock)) << c.origin;
        EXPECT_EQ(plain(pd), qty(c.stock)) << c.origin;

        const bool statement = c.statementColumns;
        EXPECT_EQ(q.text("sb_shipdate"), statement ? QString("    -  -  ") : QString()) << c.origin;
        EXPECT_FALSE(q.value("sb_shipdate").isNull());
        const QString memo = c.kind == StockKind::Initial      ? QString("상품재고 초기이월")
                             : c.kind == StockKind::Adjustment ? QString("실사 차이")
                                                               : QString();
        EXPECT_EQ(q.text("sb_memo"), memo) << c.origin;
        EXPECT_EQ(q.value("pd_prc_in").isNull(), !c.saleColumns) << c.origin;
        EXPECT_EQ(q.value("mg_amt").isNull(), !c.saleColumns) << c.origin;
        EXPECT_EQ(q.value("mg_rate").isNull(), !c.saleColumns) << c.origin;
        EXPECT_EQ(q.value("pd_duty").isNull(), !statement) << c.origin;
        EXPECT_EQ(q.value("ts_etc").isNull(), !statement) << c.origin;
        if (c.saleColumns) {
            const bool ret = c.turned;
            EXPECT_EQ(q.text("pd_prc_in"), QString("12,500"));
            EXPECT_EQ(q.value("mg_amt").toDouble(), ret ? 1500.0 : -1500.0);
            EXPECT_EQ(q.value("mg_rate").toDouble(), ret ? -7.0 : 7.0);
        }
        if (statement) {
            EXPECT_EQ(q.text("ts_etc"), QString("비고"));
        }
        EXPECT_EQ(q.text("hq2_pk"), QString("W1"));
        EXPECT_EQ(q.text("pd_code"), "C-" + pd);
    }
}

TEST_F(StockBookTest, SalesAndPurchasesOfTodayNetAndLaterRowsWait)
{
    write(StockKind::Sale, {row("20240315000000001", "P1", "5")});
    write(StockKind::Purchase, {row("20240315000000002", "P1", "8")});
    EXPECT_EQ(current("P1"), qty("3"));

    // Purchases of 10 and sales of 3 up to today, a sale of 2 dated tomorrow: 7 now, 5 tomorrow.
    write(StockKind::Purchase, {row("20240301000000001", "P2", "10", "2024-03-01")});
    write(StockKind::Sale, {row("20240310000000001", "P2", "3", "2024-03-10")});
    write(StockKind::Sale, {row("20240315000000003", "P2", "2", kTomorrow)});
    EXPECT_EQ(current("P2"), qty("7"));
    EXPECT_EQ(plain("P2"), qty("7"));
    EXPECT_EQ(current("P2", kTomorrow), qty("5"));

    // Fractions sum exactly: 0.1 + 0.2 - 0.3 leaves nothing behind.
    write(StockKind::Purchase, {row("20240315000000004", "P3", "0.1"), row("20240315000000004", "P3", "0.2")});
    write(StockKind::Sale, {row("20240315000000005", "P3", "0.3")});
    EXPECT_EQ(current("P3"), Money());
    EXPECT_FALSE(StockBook::currentStock(db(), kToday).contains("P3"));
    EXPECT_FALSE(StockBook::plainCurrentStock(db(), kToday).contains("P3"));
}

TEST_F(StockBookTest, LinesWithoutProductAreSkippedAndZeroQuantitiesWritten)
{
    write(StockKind::Sale, {row("20240315000000001", "P1", "1"), row("20240315000000001", "", "4"),
                            row("20240315000000001", "P1", "0"), row("20240315000000001", "P1", "2")});
    EXPECT_EQ(count("where sb_pk = '20240315000000001' and pd_pk = 'P1'"), 3);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(current("P1"), qty("-3"));
}

TEST_F(StockBookTest, AChangeReplacesOnlyItsOwnRowsAndADeleteOnlyItsKind)
{
    const QString key = "20240315000000001";
    write(StockKind::Sale, {row(key, "P1", "5"), row(key, "P2", "1")});
    write(StockKind::Purchase, {row(key, "P1", "20")});   // same key text, another book side
    write(StockKind::Sale, {row("20240315000000009", "P1", "4")});

    {   // a change: the document's rows out, the current lines in, one transaction
        Transaction tx(db());
        EXPECT_EQ(StockBook::removeDocument(tx, StockKind::Sale, key), 2);
        StockBook::insertRows(tx, StockKind::Sale, {row(key, "P1", "7")});
        tx.commit();
    }
    EXPECT_EQ(count("where sb_origin = 'TRS'"), 2);
    EXPECT_EQ(current("P1"), qty("9"));   // 20 - 7 - 4
    EXPECT_EQ(current("P2"), Money());

    EXPECT_EQ(removeDoc(StockKind::Sale, key), 1);   // a sales return's rows are Sale rows too
    EXPECT_EQ(count("where sb_pk = '20240315000000001'"), 1);
    EXPECT_EQ(current("P1"), qty("16"));
    EXPECT_EQ(removeDoc(StockKind::Purchase, key), 1);
    EXPECT_EQ(removeDoc(StockKind::Purchase, key), 0);
    EXPECT_EQ(current("P1"), qty("-4"));
}

TEST_F(StockBookTest, AdjustmentAndInitialDeletesKeepToTheirOrigin)
{
    const QString batch = "20240315000000001";
    write(StockKind::Adjustment, {row(batch, "P1", "-4"), row(batch, "P2", "3")});
    write(StockKind::Sale, {row(batch, "P1", "1")});   // a sale with the same key text
    StockRow w1 = row("20240315100000001", "P1", "10");
    w1.hq2Pk = "W1";
    StockRow none = row("20240315100000002", "P1", "5");
    StockRow w2 = row("20240315100000003", "P2", "6");
    w2.hq2Pk = "W2";
    write(StockKind::Initial, {w1, none, w2});

    {
        Transaction tx(db());
        EXPECT_EQ(StockBook::removeAdjustment(tx, batch, "P1"), 1);
        tx.commit();
    }
    EXPECT_EQ(count("where sb_pk = '20240315000000001'"), 2);   // P2's adjustment and the sale stay
    EXPECT_EQ(current("P1"), qty("14"));

    Transaction tx(db());
    EXPECT_EQ(StockBook::removeInitial(tx, QString("W1")), 1);
    EXPECT_EQ(StockBook::removeInitial(tx, QString()), 1);   // the rows without warehouse
    EXPECT_EQ(StockBook::removeInitial(tx, std::nullopt), 1);
    tx.commit();
    EXPECT_EQ(count("where sb_origin = 'SAI'"), 0);
    EXPECT_EQ(current("P1"), qty("-1"));
    EXPECT_EQ(current("P2"), qty("3"));
}

TEST_F(StockBookTest, ARolledBackDocumentLeavesNoRowsAndNoTotals)
{
    write(StockKind::Purchase, {row("20240315000000001", "P1", "8")});
    {
        Transaction tx(db());
        StockBook::insertRows(tx, StockKind::Sale, {row("20240315000000002", "P1", "5")});
        StockBook::removeDocument(tx, StockKind::Purchase, "20240315000000001");
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(current("P1"), qty("8"));
}

TEST_F(StockBookTest, TheShipDateCountsWhenComplete)
{
    struct Case { const char* statement; const char* ship; const char* stock; };
    const Case cases[] = {
        {"2021-11-05", "2021-11-10", "2021-11-10"},
        {"2021-11-05", "    -  -  ", "2021-11-05"},
        {"2021-11-05", "2021-11-  ", "2021-11-05"},
        {"2021-11-05", "", "2021-11-05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StockBook::stockDate(c.statement, c.ship), QString(c.stock)) << c.ship;
}

TEST_F(StockBookTest, StockSumsSelectByPeriodWarehouseAndProduct)
{
    auto at = [](const char* key, const char* pd, const char* q, const char* date, const char* wh) {
        StockRow r = row(key, pd, q, date);
        r.hq2Pk = wh;
        return r;
    };
    write(StockKind::Purchase, {at("20210101000000001", "P1", "10", "2021-01-01", "W1"),
                                at("20210101000000001", "P2", "7", "2021-01-01", "")});
    write(StockKind::Sale, {at("20210201000000001", "P1", "3", "2021-02-01", "W1"),
                            at("20210201000000001", "P1", "1", "2021-02-01", "")});
    write(StockKind::Adjustment, {at("20210301000000001", "P1", "-2", "2021-03-01", "W2")});

    using F = StockBook::StockFilter;
    struct Case { F filter; const char* p1; const char* p2; };
    const Case cases[] = {
        {F{}, "4", "7"},
        {F{"    -  -  ", "2021-02-01", std::nullopt, {}}, "6", "7"},   // blank start: from the first row
        {F{"2021-02-01", "2021-01-15", std::nullopt, {}}, "-4", nullptr},   // reversed period
        {F{"2021-02-01", "2021-02-01", std::nullopt, {}}, "-4", nullptr},
        {F{"", "", QString("W1"), {}}, "7", nullptr},
        {F{"", "", QString(""), {}}, "-1", "7"},   // rows without warehouse on their own
        {F{"", "2021-02-28", std::nullopt, "P2"}, nullptr, "7"},
    };
    for (const Case& c : cases) {
        const QHash<QString, Money> s = StockBook::stockSum(db(), c.filter);
        const auto expect = [&](const char* pd, const char* v) {
            if (v) {
                EXPECT_EQ(s.value(pd, qty("999")), qty(v)) << pd << " " << c.filter.from.toStdString() << "~"
                                                            << c.filter.to.toStdString();
            } else {
                EXPECT_FALSE(s.contains(pd)) << pd;
            }
        };
        expect("P1", c.p1);
        expect("P2", c.p2);
    }

    // Readers wrap the sum to join the product master.
    Query q(db());
    q.add("select a.pd_pk, a.pd_amt from (");
    StockBook::addStockSum(q, F{"", "2021-01-31", std::nullopt, {}});
    q.add(") a order by a.pd_pk");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.value("pd_amt").toDouble(), 10.0);
}

TEST_F(StockBookTest, MoneyColumnsKeepTheirFourDecimals)
{
    const char* const prices[] = {"4.35", "0.0001", "1234567.8901", "-2.675", "99999999.9999"};
    int n = 0;
    for (const char* p : prices) {
        StockRow r = row("20240315000000001", QString("P%1").arg(++n), "1");
        r.price = qty(p);
        r.mgAmt = qty(p);
        write(StockKind::Sale, {r});
        Query q(db(), "select cast(pd_price as varchar(30)) as price, cast(mg_amt as varchar(30)) as mg "
                      "from StockBook where pd_pk = :pd");
        q.param("pd", r.pdPk);
        q.open();
        EXPECT_EQ(Money::parse(q.text("price")), qty(p)) << p;
        EXPECT_EQ(Money::parse(q.text("mg")), qty(p)) << p;
    }
}

// Random writes, changes and deletes of every kind, with rows dated before,
// on and after today and fractional quantities: the running totals give the
// plain sum of the book after every step, also when folded on the way.
TEST_F(StockBookTest, RunningTotalsEqualThePlainSumUnderRandomWork)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const StockKind kinds[] = {StockKind::Sale, StockKind::Purchase, StockKind::Initial, StockKind::Adjustment};
    const QString dates[] = {"2024-01-31", "2024-03-14", kToday, kTomorrow, "2025-01-01"};
    struct Doc { StockKind kind; QString key; };
    std::vector<Doc> docs;

    auto lines = [&](const QString& key) {
        std::vector<StockRow> rows;
        const int n = 1 + pick(4);
        for (int i = 0; i < n; ++i) {
            const QString q = QString("%1.%2").arg(pick(50) - 10).arg(pick(10000), 4, 10, QLatin1Char('0'));
            StockRow r = row(key, QString("P%1").arg(pick(6)), "0", dates[pick(5)]);
            r.qty = Money::parse(q);
            r.hq2Pk = pick(2) ? "W1" : "";
            rows.push_back(r);
        }
        return rows;
    };

    for (int step = 0; step < 120; ++step) {
        Transaction tx(db());
        const int action = docs.empty() ? 0 : pick(10);
        if (action < 5) {   // a new document
            const Doc d{kinds[pick(static_cast<int>(std::size(kinds)))], QString("2024031500%1").arg(step, 7, 10, QLatin1Char('0'))};
            StockBook::insertRows(tx, d.kind, lines(d.key));
            docs.push_back(d);
        } else if (action < 8) {   // a change: its rows replaced
            const Doc& d = docs[static_cast<size_t>(pick(static_cast<int>(docs.size())))];
            StockBook::removeDocument(tx, d.kind, d.key);
            StockBook::insertRows(tx, d.kind, lines(d.key));
        } else if (action < 9) {   // a delete
            const size_t i = static_cast<size_t>(pick(static_cast<int>(docs.size())));
            StockBook::removeDocument(tx, docs[i].kind, docs[i].key);
            docs.erase(docs.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            StockBook::removeAdjustment(tx, docs[0].key, QString("P%1").arg(pick(6)));
        }
        if (pick(15) == 0)
            StockBook::foldTotals(tx);
        if (pick(4) == 0)
            tx.rollback();   // the totals go with the rows
        else
            tx.commit();
        for (const QString& today : {kToday, QString("2024-02-01")}) {
            const QHash<QString, Money> plain = StockBook::plainCurrentStock(db(), today);
            ASSERT_EQ(StockBook::currentStock(db(), today), plain) << "step " << step << " on " << today.toStdString();
            // A few products by their keys, one of them never moved.
            QHash<QString, Money> some;
            for (const QString p : {"P1", "P4", "P9"})
                if (plain.contains(p))
                    some.insert(p, plain.value(p));
            ASSERT_EQ(StockBook::currentStockOf(db(), today, {"P1", "P4", "P9"}), some)
                << "step " << step << " on " << today.toStdString();
        }
    }
    Query left(db(), "select count(*) as n from StockBook");
    left.open();
    EXPECT_GT(left.value("n").toInt(), 0);
}

TEST_F(StockBookTest, FoldingLeavesOneRowPerProductAndTheSameFigures)
{
    for (int i = 0; i < 30; ++i)
        write(i % 2 ? StockKind::Sale : StockKind::Purchase,
              {row(QString("202403150000000%1").arg(i, 2, 10, QLatin1Char('0')), QString("P%1").arg(i % 4), "3")});
    const auto figures = StockBook::currentStock(db(), kToday);
    ASSERT_EQ(figures, StockBook::plainCurrentStock(db(), kToday));

    // A few deltas are folded product by product, a pile beyond any product
    // count (a bulk load) by rewriting the table; both give the same figures.
    for (const int pile : {0, 12000}) {
        {
            Transaction tx(db());
            QSqlQuery add(db());
            add.prepare("insert into StockTotal (pd_pk, sbt_qty) values (?, ?)");
            for (int i = 0; i < pile; ++i) {   // deltas that cancel out
                add.addBindValue(QString("P%1").arg(i % 3));
                add.addBindValue(i % 2 ? 12345 : -12345);
                ASSERT_TRUE(add.exec());
            }
            StockBook::foldTotals(tx);
            tx.commit();
        }
        Query q(db(), "select count(*) as n, count(distinct pd_pk) as d from StockTotal");
        q.open();
        EXPECT_EQ(q.value("n").toInt(), q.value("d").toInt()) << pile;
        EXPECT_EQ(StockBook::currentStock(db(), kToday), figures) << pile;
    }
}

// The reader never folds (it sums the deltas as they are); the writers' deltas
// are folded once the event loop runs after their commit.
TEST_F(StockBookTest, PiledUpDeltasAreFoldedOnceTheWriterIsDone)
{
    const int threshold = StockBook::foldThreshold(1);
    {
        Transaction tx(db());
        for (int i = 0; i < threshold + 2; ++i)
            StockBook::insertRows(tx, StockKind::Purchase, {row(QString("2024031500%1").arg(i, 7, 10, QLatin1Char('0')), "P1", "1")});
        tx.commit();
    }
    EXPECT_EQ(current("P1"), Money::fromWon(threshold + 2));
    Query piled(db(), "select count(*) as n from StockTotal");
    piled.open();
    EXPECT_EQ(piled.value("n").toInt(), threshold + 2);
    // The event loop hands the fold to its own thread.
    QCoreApplication::processEvents();
    TotalsFolder::waitForFolds();
    Query q(db(), "select count(*) as n from StockTotal");
    q.open();
    EXPECT_EQ(q.value("n").toInt(), 1);
    EXPECT_EQ(current("P1"), Money::fromWon(threshold + 2));
}

TEST_F(StockBookTest, RebuildRestoresTotalsFromTheBook)
{
    write(StockKind::Purchase, {row("20240315000000001", "P1", "8.5"), row("20240315000000001", "P2", "2")});
    write(StockKind::Sale, {row("20240315000000002", "P1", "1.25", kTomorrow)});
    // Rows written around the unit (an import, a repair by hand) and a lost total.
    Query(db(), "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) "
                "values ('20240101000000001', '2024-01-01', '2', 'P3', 4, 'TRS')").exec();
    Query(db(), "delete from StockTotal where pd_pk = 'P2'").exec();
    EXPECT_NE(StockBook::currentStock(db(), kToday), StockBook::plainCurrentStock(db(), kToday));

    Transaction tx(db());
    StockBook::rebuildTotals(tx);
    tx.commit();
    const auto rebuilt = StockBook::currentStock(db(), kToday);
    EXPECT_EQ(rebuilt, StockBook::plainCurrentStock(db(), kToday));
    EXPECT_EQ(rebuilt.value("P1"), qty("8.5"));
    EXPECT_EQ(rebuilt.value("P3"), qty("-4"));
    EXPECT_EQ(StockBook::currentStock(db(), kTomorrow).value("P1"), qty("7.25"));
}

// A remake of the kept sums deletes the kept rows and writes them anew: the
// engine's removal of the old rows is done within the remake, so that the
// first reader after it (a user's first screen) removes none. Both remakes:
// of every kind (after the schema's steps) and of what a comparison found.
TEST_F(StockBookTest, ARemakeLeavesNoOldRowsForTheNextReaderToRemove)
{
    for (int i = 0; i < 40; ++i)
        write(StockKind::Purchase, {row(QStringLiteral("202403150000%1").arg(i, 5, 10, QLatin1Char('0')),
                                        QStringLiteral("P%1").arg(i % 7), "3"),
                                    row(QStringLiteral("202403150001%1").arg(i, 5, 10, QLatin1Char('0')),
                                        QStringLiteral("P%1").arg(i % 5), "2", QStringLiteral("2024-0%1-02").arg(1 + i % 3))});
    // The folds of those writes done: none deletes deltas after the remakes.
    TotalsFolder::waitForFolds();
    {
        // Every kind made anew, as after the schema's steps.
        Transaction tx(db());
        KeptTotals::rebuild(tx);
        tx.commit();
        KeptTotals::cleanUp(db(), KeptTotals::rewrittenTables());
    }
    const QStringList tables = KeptTotals::rewrittenTables();
    ASSERT_TRUE(tables.contains("StockMonthTotal"));
    // A product's month and running totals lost: the comparison remakes the stock's tables.
    Query(db(), "delete from StockTotal where pd_pk = 'P1'").exec();
    Query(db(), "delete from StockMonthTotal where pd_pk = 'P2'").exec();
    KeptTotals::cleanUp(db(), {});
    ASSERT_TRUE(KeptSumsCheck::owe(db().databaseName()));
    const KeptSumsCheck::Result r = KeptSumsCheck::run(db().connectionName(), db().databaseName(), {});
    ASSERT_EQ(r.kind, KeptSumsCheck::Result::Kind::Remade);
    EXPECT_TRUE(r.tables.contains("StockMonthTotal"));
    // Read within the remake: the engine's own thread may have removed them first.
    for (const char* table : {"StockTotal", "StockMonthTotal", "StockMonthDelta"})
        EXPECT_TRUE(KeptTotals::lastCleanUp().tables.contains(table)) << table;
    const FirstReader first = FirstReader::of(db(), tables);
    EXPECT_GT(first.reads, 0);
    EXPECT_EQ(first.removed, 0);
}

// The folds merge the deltas of the saves into the kept rows and delete them:
// what those deletes leave is read away behind the saves (each fold reads back
// what it merged, and the next one its deltas whole), so that the first reader
// after them (a user's first screen) removes none.
TEST_F(StockBookTest, TheFoldsLeaveNoOldRowsForTheNextReaderToRemove)
{
    for (int i = 0; i < 40; ++i) {
        write(StockKind::Purchase, {row(QStringLiteral("202403150000%1").arg(i, 5, 10, QLatin1Char('0')),
                                        QStringLiteral("P%1").arg(i % 7), "3"),
                                    row(QStringLiteral("202403150001%1").arg(i, 5, 10, QLatin1Char('0')),
                                        QStringLiteral("P%1").arg(i % 5), "2", QStringLiteral("2024-0%1-02").arg(1 + i % 3))});
        TotalsFolder::waitForFolds();
    }
    const FirstReader first = FirstReader::of(db(), KeptTotals::rewrittenTables());
    EXPECT_GT(first.reads, 0);
    EXPECT_EQ(first.removed, 0);
}

// Behind the windows the comparison starts none of its reads while a save of
// this process that writes a kept sum's book is open, and goes on once it ended.
TEST_F(StockBookTest, TheComparisonBehindTheWindowsWaitsForASaveToEnd)
{
    write(StockKind::Purchase, {row("20240315000000001", "P1", "8.5")});
    const int waitsBefore = KeptTotals::comparisonWaits();
    std::atomic<bool> done{false};
    std::vector<KeptTotals::Differing> differ;
    {
        Transaction tx(db());
        StockBook::insertRows(tx, StockKind::Sale, {row("20240315000000002", "P1", "1")});
        std::unique_ptr<QThread> comparison(QThread::create([&, name = db().connectionName()] {
            differ = KeptTotals::differingKinds(name, {}, nullptr, true);
            done = true;
        }));
        comparison->start();
        QElapsedTimer limit;
        limit.start();
        while (KeptTotals::comparisonWaits() == waitsBefore && limit.elapsed() < 60000)
            QThread::msleep(2);
        EXPECT_GT(KeptTotals::comparisonWaits(), waitsBefore);
        EXPECT_FALSE(done);
        tx.commit();
        comparison->wait();
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(differ.empty());
}

// Two PCs saving movements of one product at the same moment both keep their
// rows: the totals only ever gain rows, so neither save waits for or fails on
// the other, and a fold meanwhile leaves the unseen rows alone.
TEST_F(StockBookTest, ConcurrentWritersOfOneProductNeverCollide)
{
    write(StockKind::Purchase, {row("20240315000000001", "P1", "100")});
    QSqlDatabase other = QSqlDatabase::cloneDatabase(db(), "other");
    ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
    {
        Transaction a(db());
        Transaction b(other);
        StockBook::insertRows(a, StockKind::Sale, {row("20240315000000002", "P1", "3")});
        StockBook::insertRows(b, StockKind::Sale, {row("20240315000000003", "P1", "4")});
        b.commit();
        {
            Transaction fold(other);
            StockBook::foldTotals(fold);
            fold.commit();
        }
        a.commit();
    }
    EXPECT_EQ(current("P1"), qty("93"));
    EXPECT_EQ(StockBook::currentStock(other, kToday).value("P1"), qty("93"));
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other");
}

// Two PCs folding the same deltas at once: the fold that started from the rows
// before the other's fold committed is refused by the engine (update conflict)
// and rolls back whole, so no delta is merged twice or lost, in the running
// totals, the warehouse totals or the monthly sums.
TEST_F(StockBookTest, ASecondFoldOverTheSameDeltasGivesWayAndCountsNothingTwice)
{
    for (int i = 0; i < 4; ++i) {
        StockRow r = row(QString("2024031500%1").arg(i, 7, 10, QLatin1Char('0')), "P1", "2");
        r.hq2Pk = "W1";
        write(i == 3 ? StockKind::Sale : StockKind::Purchase, {r});
    }
    const char* const kept[] = {
        "select cast(sum(sbt_qty) as varchar(30)) as s, count(*) as n from StockTotal where pd_pk = 'P1'",
        "select cast(sum(sbw_qty) as varchar(30)) as s, count(*) as n from StockTotalWh where pd_pk = 'P1'",
        "select cast(sum(smt_qty) as varchar(30)) || ' ' || sum(smt_rows) as s, count(*) as n"
        " from StockMonthSums where pd_pk = 'P1'",
    };
    auto read = [&](const QSqlDatabase& on) {
        std::vector<std::pair<QString, int>> out;
        for (const char* sql : kept) {
            Query q(on, QString::fromLatin1(sql));
            q.open();
            out.emplace_back(q.text("s"), q.value("n").toInt());
        }
        return out;
    };
    const auto before = read(db());
    for (const auto& [sum, rows] : before)
        EXPECT_GT(rows, 1) << sum.toStdString();

    QSqlDatabase other = QSqlDatabase::cloneDatabase(db(), "other");
    ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
    {
        // The other PC's fold sees the deltas as they were before this fold.
        Transaction late(other);
        EXPECT_EQ(read(other), before);
        ASSERT_TRUE(TotalsFolder::fold(db(), StockBook::keptSums()));
        Query fold(other, "execute procedure fold_stock_totals(0)");
        try {
            fold.exec();
            ADD_FAILURE() << "the second fold over folded rows went through";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), -913) << e.what();
        }
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other");

    const auto after = read(db());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].first, before[i].first) << kept[i];
        EXPECT_EQ(after[i].second, 1) << kept[i];
    }
    EXPECT_EQ(current("P1"), qty("4"));
    EXPECT_EQ(StockBook::currentStock(db(), kToday), StockBook::plainCurrentStock(db(), kToday));
}

// The stock fold the same way: ten sales of one product whose amounts its
// month's kept sum cannot hold, written past the program, are left as deltas
// and recorded; another product's running totals and monthly sums are merged.
TEST_F(StockBookTest, AProductWhoseMonthlySumWouldOverflowIsLoggedAndTheOthersStillFold)
{
    Query raw(db());
    raw.add("insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, pd_price, sb_origin)");
    raw.add(" values (:k, '2024-05-10', '2', :p, 1, cast(:price as varchar(40)), 'TRS')");
    for (int i = 0; i < 12; ++i) {
        const bool big = i < 10;
        raw.param("k", QString::number(20240510000000000LL + i)).param("p", big ? "P9" : "P1");
        raw.param("price", big ? "99999999999999.9999" : "1000");
        raw.exec();
    }
    auto rows = [&](const char* table, const char* product) {
        Query q(db(), QStringLiteral("select count(*) as n from %1 where pd_pk = :p").arg(QLatin1String(table)));
        q.param("p", product);
        q.open();
        return q.value("n").toInt();
    };
    ASSERT_TRUE(TotalsFolder::fold(db(), StockBook::keptSums(), UserLogContext{"site", "tester", false, {}, {}}));
    for (const char* table : {"StockTotal", "StockTotalWh", "StockMonthTotal"}) {
        EXPECT_EQ(rows(table, "P9"), 10) << table;
        EXPECT_EQ(rows(table, "P1"), 1) << table;
    }
    // The month that does not fit moved to the kept rows, not beside them.
    EXPECT_EQ(rows("StockMonthDelta", "P9") + rows("StockMonthDelta", "P1"), 0);
    Query log(db(), "select log_event, log_eventobj from UserLog");
    log.open();
    ASSERT_FALSE(log.eof());
    EXPECT_EQ(log.text("log_event"), "재고 합계 범위 초과");
    EXPECT_EQ(log.text("log_eventobj"), "P9");
    EXPECT_EQ(current("P1", "2024-12-31"), qty("-2"));
    EXPECT_EQ(current("P9", "2024-12-31"), qty("-10"));
}

// A sale whose month's kept sum per product would leave the money type is
// refused at its save with nothing stored, also once that month has a merged
// row (found through the merged rows' own key); another product's is not.
TEST_F(StockBookTest, ASaleWhoseMonthlySumWouldNotFitIsRefusedAndStoresNothing)
{
    const UserLogContext who{"site", "tester", false, {}, {}};
    auto sale = [&](int i, const char* pd, const char* date = "2024-05-10") {
        StockRow r = row(QString::number(20240510000000000LL + i), pd, "1", date);
        r.price = qty("99999999999999.9999");
        write(StockKind::Sale, {r});
    };
    for (int i = 0; i < 9; ++i) {
        sale(i, "P9");
        if (i == 4) {
            ASSERT_TRUE(TotalsFolder::fold(db(), StockBook::keptSums(), who));
        }
    }
    try {
        sale(9, "P9");
        ADD_FAILURE() << "the tenth sale was stored";
    } catch (const DbError& e) {
        EXPECT_TRUE(ColumnCheck::isRefusal(e));
        EXPECT_EQ(e.message(), TotalsFolder::roomRefusal());
    }
    EXPECT_EQ(count("where pd_pk = 'P9'"), 9);
    sale(10, "P1");
    EXPECT_EQ(count("where pd_pk = 'P1'"), 1);
    // Another PC's sale that passed its own check at the same moment takes the
    // month past the limit; the fold leaves that month as it is, and the month
    // refuses what would add to it but blocks no other month of the product.
    Query raw(db());
    raw.add("insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, pd_price, sb_origin)");
    raw.add(" values ('20240510000000099', '2024-05-10', '2', 'P9', 1, '99999999999999.9999', 'TRS')");
    raw.exec();
    ASSERT_TRUE(TotalsFolder::fold(db(), StockBook::keptSums(), who));
    EXPECT_THROW(sale(12, "P9"), DbError);
    sale(11, "P9", "2024-06-10");
    EXPECT_EQ(count("where pd_pk = 'P9'"), 11);
}
