#include "Print.h"
#include "SaleFixtures.h"
#include "TestEnv.h"

#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "books/CollectBook.h"
#include "books/MoneySql.h"
#include "documents/SaleStatementStore.h"
#include "books/StockBook.h"
#include "documents/StatementStock.h"

#include <QSet>

namespace {

// Stands in for the stock book: records what the store hands it, inside its transaction.
struct RecordingStock : StatementStockWriter {
    struct Recorded : StockRow {
        StockKind kind;
        QString origin() const { return QLatin1String(StockBook::originOf(kind)); }
        QString io() const { return QLatin1String(StockBook::directionOf(kind)); }
    };
    std::vector<Recorded> rows;
    std::vector<std::pair<QString, QString>> removed;
    bool failOnInsert = false;
    void removeDocument(Transaction& tx, StockKind kind, const QString& key) override
    {
        EXPECT_TRUE(tx.active());
        removed.emplace_back(key, QLatin1String(StockBook::originOf(kind)));
        std::erase_if(rows, [&](const Recorded& r) { return r.key == key && r.kind == kind; });
    }
    void insert(Transaction& tx, StockKind kind, const StockRow& row) override
    {
        EXPECT_TRUE(tx.active());
        if (failOnInsert)
            throw DbError(-902, QStringLiteral("연결이 끊어졌습니다."));
        rows.push_back({row, kind});
    }
};

class SaleStatementStoreTest : public DatabaseTest {
protected:
    SaleStatement statement(const QString& date = QStringLiteral("2024-03-05"), const QString& cust = QStringLiteral("C1"))
    {
        SaleStatement s;
        s.date = date;
        s.hqPk = QStringLiteral("1");
        s.hqCName = QStringLiteral("우리상사");
        s.hqEin = QStringLiteral("123-45-67890");
        s.custPk = cust;
        s.custName = QStringLiteral("가나상사");
        s.custEin = QStringLiteral("   -  -     ");
        s.emoPk = QStringLiteral("E1");
        s.emoName = QStringLiteral("영업부");
        s.empPk = QStringLiteral("P1");
        s.empName = QStringLiteral("김철수");
        s.hq2Pk = QStringLiteral("W1");
        s.hq2Name = QStringLiteral("본사 창고");
        return s;
    }
    SaleStatement saved(SaleStatement s)
    {
        const auto r = SaleStatementStore::save(dm->main(), s, stock);
        EXPECT_EQ(r.outcome, SaleStatementStore::Outcome::Saved);
        return s;
    }
    int count(const QString& sql, const QString& key)
    {
        Query q(dm->main());
        q.add(sql);
        q.param("k", key);
        q.open();
        return q.value("n").toInt();
    }
    // One column of one row as text, money read exactly.
    QString cell(const QString& table, const QString& column, const QString& where, const QString& key, bool money = false)
    {
        Query q(dm->main());
        q.add("select " + (money ? MoneySql::column(column, "v") : column + " as v") + " from " + table + " where " + where);
        q.param("k", key);
        q.open();
        if (q.isEmpty())
            return "<none>";
        return money ? MoneySql::read(q.value("v")).toString() : q.text("v");
    }
    RecordingStock stock;
};

}

TEST(SaleStatementChecks, SaveStopsAtTheFirstMissingField)
{
    SaleStatement s;
    s.hqCName = "우리상사";
    s.custName = "가나상사";
    s.date = "2024-03-05";
    EXPECT_FALSE(SaleStatementStore::validate(s));
    const struct Case {
        std::function<void(SaleStatement&)> change;
        SaleStatementStore::Field field;
        const char* message;
    } cases[] = {
        {[](SaleStatement& x) { x.hqCName.clear(); x.custName.clear(); }, SaleStatementStore::Field::Company,
         "회사정보가 입력되지 않았습니다."},
        {[](SaleStatement& x) { x.custName = " "; }, SaleStatementStore::Field::Customer, "거래처를 선택하십시오."},
        {[](SaleStatement& x) { x.date = kEmptyDate; }, SaleStatementStore::Field::Date, "작성일자를 입력하십시오."},
        {[](SaleStatement& x) { x.collected = won(1); }, SaleStatementStore::Field::CollectDate, "수금일자를 입력하십시오."},
    };
    for (const Case& c : cases) {
        SaleStatement x = s;
        c.change(x);
        const auto r = SaleStatementStore::validate(x);
        ASSERT_TRUE(r) << c.message;
        EXPECT_EQ(r->field, c.field);
        EXPECT_EQ(r->message, QString::fromUtf8(c.message));
    }
}

TEST_F(SaleStatementStoreTest, SavesEveryRowOfAStatementInOneGo)
{
    SaleStatement s = statement();
    s.memo = "월말 정산";
    s.shipDate = "2024-03-07";
    s.lines = {saleLine("P1", 3, 1250), saleLine("P2", 1, 5555, "T"), SaleLine{}, saleLine("P3", 1, 11000)};
    s.lines[3].remark = "포장 별도";
    // Enter on every quantity, then line 3's total typed as 11,000 with VAT included.
    for (int row : {0, 1, 3})
        ASSERT_TRUE(ProcPrice(s, row).ok());
    s.lines[3].total = won(11000);
    ASSERT_TRUE(DividePrice(s, 3).ok());
    s.roundOn = true;
    s.roundUnit = "10";
    s.cash = won(10000);
    s.card = won(5000);
    s.collectDate = "2024-03-05";
    s.receivable = won(100000);

    const auto r = SaleStatementStore::save(dm->main(), s, stock);
    ASSERT_EQ(r.outcome, SaleStatementStore::Outcome::Saved);
    ASSERT_EQ(s.pk.size(), 17);
    // The line without a product is gone; the rest keep their order.
    ASSERT_EQ(s.lines.size(), 3u);
    // Lines: 3,750 + 375, 5,555 tax-free, 10,000 + 1,000. A = 15,125 reaches 100: cut 80.
    EXPECT_EQ(s.roundOff, won(80));
    EXPECT_EQ(s.total, won(20600));
    EXPECT_EQ(s.supply + s.tax, won(20600));
    EXPECT_EQ(s.collected, won(15000));
    EXPECT_EQ(s.cbMemo, "1");
    EXPECT_EQ(s.sum, won(100000 + 20600 - 15000));
    EXPECT_EQ(s.cbPk, QString::number(s.pk.toLongLong() + 1));

    const QString k = s.pk;
    const QString h = "ts_pk = :k";
    EXPECT_EQ(cell("TransSale1", "ts_total", h, k, true), "20600");
    EXPECT_EQ(cell("TransSale1", "ts_supply", h, k, true), s.supply.toString());
    EXPECT_EQ(cell("TransSale1", "ts_roundoff", h, k, true), "80");
    EXPECT_EQ(cell("TransSale1", "ts_sum", h, k, true), "105600");
    EXPECT_EQ(cell("TransSale1", "ts_line", h, k), "3");
    EXPECT_EQ(cell("TransSale1", "pd_name", h, k), "상품 P1");
    EXPECT_EQ(cell("TransSale1", "ts_round1", h, k), "1");
    EXPECT_EQ(cell("TransSale1", "ts_round2", h, k), "2");
    EXPECT_EQ(cell("TransSale1", "ts_advance", h, k), "0");
    EXPECT_EQ(cell("TransSale1", "cb_memo", h, k), "1");
    EXPECT_EQ(cell("TransSale1", "cb_pk", h, k), s.cbPk);

    EXPECT_EQ(cell("TransSale2", "ts_ord", "ts_pk = :k and pd_pk = 'P3'", k), "003");
    EXPECT_EQ(cell("TransSale2", "pd_sum", "ts_pk = :k and pd_pk = 'P3'", k, true), "11000");
    EXPECT_EQ(cell("TransSale2", "pd_supply", "ts_pk = :k and pd_pk = 'P3'", k, true), "10000");
    EXPECT_EQ(cell("TransSale2", "pd_vat", "ts_pk = :k and pd_pk = 'P3'", k), "T");
    EXPECT_EQ(cell("TransSale2", "pd_price", "ts_pk = :k and pd_pk = 'P1'", k), "1,250");
    EXPECT_EQ(cell("TransSale2", "pd_prc_in", "ts_pk = :k and pd_pk = 'P1'", k), "625");
    EXPECT_EQ(cell("TransSale2", "mg_amt", "ts_pk = :k and pd_pk = 'P1'", k, true), "1875");
    EXPECT_EQ(cell("TransSale2", "ts_etc", "ts_pk = :k and pd_pk = 'P3'", k), "포장 별도");
    EXPECT_EQ(count("select count(*) as n from CPO_Log where ts_pk = :k", k), 3);
    EXPECT_EQ(cell("CPO_Log", "cp_price", "ts_pk = :k and pd_pk = 'P3'", k), "11,000");

    EXPECT_EQ(cell("CollectBook", "cb_origin", "cb_pk = :k", k), "TRS");
    EXPECT_EQ(cell("CollectBook", "ts_total", "cb_pk = :k", k, true), "20600");
    EXPECT_EQ(cell("CollectBook", "ts_receivable", "cb_pk = :k", k, true), "100000");
    EXPECT_EQ(cell("CollectBook", "ts_roundoff", "cb_pk = :k", k, true), "80");
    EXPECT_EQ(cell("CollectBook", "cb_origin", "ts_pk = :k", k), "CBC");
    EXPECT_EQ(cell("CollectBook", "cb_pk", "ts_pk = :k", k), s.cbPk);
    EXPECT_EQ(cell("CollectBook", "cb_total", "ts_pk = :k", k, true), "15000");
    // The balance before this collection: previous balance + statement total.
    EXPECT_EQ(cell("CollectBook", "ts_receivable", "ts_pk = :k", k, true), "120600");

    // Stock rows: one per line, out, dated by the ship date, carrying the line's remark.
    ASSERT_EQ(stock.rows.size(), 3u);
    EXPECT_EQ(stock.rows[2].key, k);
    EXPECT_EQ(stock.rows[2].date, "2024-03-07");
    EXPECT_EQ(stock.rows[2].io(), "2");
    EXPECT_EQ(stock.rows[2].origin(), "TRS");
    EXPECT_EQ(stock.rows[2].remark, "포장 별도");
    EXPECT_EQ(stock.rows[2].price, won(11000));
    EXPECT_EQ(stock.rows[0].qty, won(3));
    EXPECT_EQ(stock.rows[0].prcIn, "625");
    EXPECT_EQ(stock.rows[1].hq2Name, "본사 창고");
}

TEST_F(SaleStatementStoreTest, LoadGivesBackWhatWasSaved)
{
    SaleStatement s = statement();
    s.lines = {saleLine("P1", 2, 1000), saleLine("P2", 1, 11000)};
    s.lines[0].qty = Money::parse(u"2.5");
    ProcPrice(s, 0);
    ProcPrice(s, 1);
    s.lines[1].total = won(10000);
    DividePrice(s, 1);
    s.cash = won(3000);
    s.collectDate = "2024-03-04";
    s.advance = true;
    s = saved(s);

    const auto back = SaleStatementStore::load(dm->main(), s.pk);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->date, s.date);
    EXPECT_EQ(back->custName, s.custName);
    EXPECT_EQ(back->shipDate, kEmptyDate);
    EXPECT_EQ(back->total, s.total);
    EXPECT_EQ(back->sum, s.sum);
    EXPECT_EQ(back->collected, won(3000));
    EXPECT_EQ(back->cbPk, s.cbPk);
    EXPECT_TRUE(back->advance);
    EXPECT_TRUE(back->vatOn);
    ASSERT_EQ(back->lines.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(back->lines[i].cells(), s.lines[i].cells()) << i;
    // The advance collection counts before the statement.
    EXPECT_EQ(s.cbPk, QString::number(s.pk.toLongLong() - 1));
    EXPECT_FALSE(SaleStatementStore::load(dm->main(), "nothing"));
}

TEST_F(SaleStatementStoreTest, AStatementWithoutLinesStoresItsHeaderAndSaleRowOnly)
{
    SaleStatement s = saved(statement());
    EXPECT_EQ(cell("TransSale1", "ts_line", "ts_pk = :k", s.pk), "1");
    EXPECT_EQ(cell("TransSale1", "ts_shipdate", "ts_pk = :k", s.pk), kEmptyDate);
    EXPECT_EQ(cell("TransSale1", "cb_pk", "ts_pk = :k", s.pk), "");
    EXPECT_EQ(count("select count(*) as n from CollectBook where cb_pk = :k or ts_pk = :k", s.pk), 1);
    EXPECT_EQ(count("select count(*) as n from TransSale2 where ts_pk = :k", s.pk), 0);
    EXPECT_TRUE(stock.rows.empty());
}

TEST_F(SaleStatementStoreTest, LineOrderSurvivesAHundredLinesAndMore)
{
    SaleStatement s = statement();
    for (int i = 1; i <= 120; ++i)
        s.lines.push_back(saleLine(QByteArray::number(i).constData(), 1, i));
    s = saved(s);
    EXPECT_EQ(cell("TransSale2", "ts_ord", "ts_pk = :k and pd_pk = '100'", s.pk), "100");
    EXPECT_EQ(cell("TransSale2", "ts_ord", "ts_pk = :k and pd_pk = '9'", s.pk), "009");
    const auto back = SaleStatementStore::load(dm->main(), s.pk);
    ASSERT_EQ(back->lines.size(), 120u);
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(back->lines[static_cast<size_t>(i)].pdPk, QString::number(i + 1));
}

TEST_F(SaleStatementStoreTest, SavingAgainRewritesTheStatementUnderItsKey)
{
    SaleStatement s = statement();
    s.lines = {saleLine("P1", 1, 1000), saleLine("P2", 1, 2000)};
    s.cash = won(500);
    s.collectDate = "2024-03-05";
    s = saved(s);
    const QString key = s.pk, collection = s.cbPk;
    // Another statement and a separate collection must come through untouched.
    SaleStatement other = statement();
    other.lines = {saleLine("P9", 1, 700)};
    other = saved(other);
    {
        Transaction tx(dm->main());
        CollectBook::insert(tx, CollectBook::collectionRow("20240305000000000", "2024-03-05", SaleStatementStore::party(s),
                                                           CollectBook::Receipt{won(100), {}, {}, {}}, ""));
        tx.commit();
    }

    // Same collection again keeps its key; the first line goes.
    s.lines.erase(s.lines.begin());
    s = saved(s);
    EXPECT_EQ(s.pk, key);
    EXPECT_EQ(s.cbPk, collection);
    EXPECT_EQ(cell("TransSale2", "ts_ord", "ts_pk = :k", key), "001");
    EXPECT_EQ(count("select count(*) as n from TransSale2 where ts_pk = :k", key), 1);
    EXPECT_EQ(count("select count(*) as n from CPO_Log where ts_pk = :k", key), 1);
    EXPECT_EQ(count("select count(*) as n from CollectBook where cb_pk = :k or ts_pk = :k", key), 2);

    // Without a collection its row goes and none is written.
    s.cash = won(0);
    s = saved(s);
    EXPECT_EQ(s.cbPk, "");
    EXPECT_EQ(count("select count(*) as n from CollectBook where cb_pk = :k or ts_pk = :k", key), 1);
    EXPECT_EQ(cell("TransSale1", "cb_pk", "ts_pk = :k", key), "");
    ASSERT_EQ(stock.removed.size(), 2u);
    EXPECT_EQ(stock.removed[1], std::make_pair(key, QStringLiteral("TRS")));
    EXPECT_EQ(stock.rows.size(), 2u);   // this statement's one line and the other's

    EXPECT_EQ(count("select count(*) as n from TransSale2 where ts_pk = :k", other.pk), 1);
    EXPECT_EQ(count("select count(*) as n from CollectBook where cb_pk = :k", "20240305000000000"), 1);
}

TEST_F(SaleStatementStoreTest, TheStatementKeyIsFreeInTheStatementsAndTheMoneyBook)
{
    const QString start = QStringLiteral("20990101000000000");
    {
        Transaction tx(dm->main());
        // A collection of another screen holds the first key, a statement the second.
        CollectBook::insert(tx, CollectBook::collectionRow(start, "2099-01-01", {}, CollectBook::Receipt{won(1), {}, {}, {}},
                                                           ""));
        Query(dm->main(), "insert into TransSale1 (ts_pk) values ('20990101000000001')").exec();
        tx.commit();
    }
    EXPECT_EQ(SaleStatementStore::freeKey(dm->main(), start), "20990101000000002");
    EXPECT_EQ(SaleStatementStore::freeKey(dm->main(), "20990101000000003"), "20990101000000003");
}

// A new statement first tries the clock's key unlooked; where the statements or
// the money book already hold it (the next two seconds' keys here, taken by
// turns), the save runs again past every one of them.
TEST_F(SaleStatementStoreTest, ANewStatementWhoseClockKeysAreTakenIsStoredUnderTheNextFreeOne)
{
    const QDateTime now = QDateTime::currentDateTime();
    QSet<QString> taken;
    {
        Transaction tx(dm->main());
        Query header(dm->main(), "insert into TransSale1 (ts_pk) values (:k)");
        Query book(dm->main(), "insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin) values (:k, '2099-01-01', '1', 'CB')");
        for (int ms = 0; ms <= 2000; ++ms) {
            const QString k = now.addMSecs(ms).toString("yyyyMMddHHmmsszzz");
            taken.insert(k);
            Query& q = ms % 2 ? book : header;
            q.param("k", k);
            q.exec();
        }
        tx.commit();
    }
    SaleStatement s = statement();
    s.lines = {saleLine("P1", 2, 1000)};
    s = saved(s);
    EXPECT_FALSE(taken.contains(s.pk)) << s.pk.toStdString();
    EXPECT_EQ(count("select count(*) as n from TransSale1 where ts_pk = :k and cust_pk = 'C1'", s.pk), 1);
    EXPECT_EQ(count("select count(*) as n from TransSale2 where ts_pk = :k", s.pk), 1);
    EXPECT_EQ(cell("CollectBook", "ts_total", "cb_pk = :k", s.pk, true), "2200");
}

TEST_F(SaleStatementStoreTest, TheTypedCollectionKeyIsAllocatedAgainstTheMoneyBook)
{
    SaleStatement a = statement();
    a.lines = {saleLine("P1", 1, 1000)};
    a = saved(a);
    // Another document took K + 1 of the statement being saved again with money collected.
    const QString k1 = QString::number(a.pk.toLongLong() + 1);
    {
        Transaction tx(dm->main());
        CollectBook::insert(tx, CollectBook::collectionRow(k1, "2024-03-05", SaleStatementStore::party(a),
                                                           CollectBook::Receipt{won(7), {}, {}, {}}, ""));
        tx.commit();
    }
    a.cash = won(1000);
    a.collectDate = "2024-03-05";
    a = saved(a);
    EXPECT_EQ(a.cbPk, QString::number(a.pk.toLongLong() + 2));
    EXPECT_EQ(cell("CollectBook", "cb_total", "cb_pk = :k", k1, true), "7");
}

TEST_F(SaleStatementStoreTest, RemoveTakesExactlyTheStatementsRows)
{
    SaleStatement a = statement();
    a.lines = {saleLine("P1", 1, 1000)};
    a.cash = won(300);
    a.collectDate = "2024-03-05";
    a = saved(a);
    SaleStatement b = statement();
    b.lines = {saleLine("P2", 2, 1000)};
    b = saved(b);

    EXPECT_TRUE(SaleStatementStore::remove(dm->main(), a.pk, stock));
    for (const char* sql : {"select count(*) as n from TransSale1 where ts_pk = :k",
                            "select count(*) as n from TransSale2 where ts_pk = :k",
                            "select count(*) as n from CPO_Log where ts_pk = :k",
                            "select count(*) as n from CollectBook where cb_pk = :k or ts_pk = :k"}) {
        EXPECT_EQ(count(sql, a.pk), 0) << sql;
        EXPECT_EQ(count(sql, b.pk), 1) << sql;
    }
    EXPECT_EQ(stock.rows.size(), 1u);
    EXPECT_EQ(stock.rows[0].key, b.pk);
    EXPECT_FALSE(SaleStatementStore::remove(dm->main(), a.pk, stock));

    // Rewriting a statement that is gone stores nothing.
    a.lines = {saleLine("P1", 1, 1000)};
    const auto r = SaleStatementStore::save(dm->main(), a, stock);
    EXPECT_EQ(r.outcome, SaleStatementStore::Outcome::NotFound);
    EXPECT_EQ(count("select count(*) as n from TransSale1 where ts_pk = :k", a.pk), 0);
}

TEST_F(SaleStatementStoreTest, AFailedSaveStoresNothingAndKeepsTheStatement)
{
    SaleStatement s = statement();
    s.lines = {saleLine("P1", 1, 1000)};
    s.cash = won(500);
    s.collectDate = "2024-03-05";
    stock.failOnInsert = true;
    EXPECT_THROW(SaleStatementStore::save(dm->main(), s, stock), DbError);
    EXPECT_TRUE(s.pk.isEmpty());
    EXPECT_TRUE(s.cbPk.isEmpty());
    for (const char* table : {"TransSale1", "TransSale2", "CPO_Log", "CollectBook"}) {
        Query q(dm->main(), QStringLiteral("select count(*) as n from %1").arg(table));
        q.open();
        EXPECT_EQ(q.value("n").toInt(), 0) << table;
    }
    // A refused save writes nothing either.
    stock.failOnInsert = false;
    s.custName.clear();
    const auto r = SaleStatementStore::save(dm->main(), s, stock);
    EXPECT_EQ(r.outcome, SaleStatementStore::Outcome::Refused);
    EXPECT_EQ(r.refusal->field, SaleStatementStore::Field::Customer);
}

TEST_F(SaleStatementStoreTest, PreviousBalanceOfTwoStatementsOnOneDate)
{
    // Carried forward 40,000 owed, and an earlier statement.
    {
        Transaction tx(dm->main());
        CollectBook::insert(tx, CollectBook::initialBalanceRow("20240101000000001", "2024-01-01", "C1", "가나상사",
                                                               won(-40000)));
        tx.commit();
    }
    SaleStatement nothing = statement();
    nothing.custPk.clear();
    EXPECT_FALSE(SaleStatementStore::ShowReceivable(dm->main(), nothing));

    SaleStatement first = statement();
    first.lines = {saleLine("P1", 1, 10000, "T")};
    first.receivable = *SaleStatementStore::ShowReceivable(dm->main(), first);
    EXPECT_EQ(first.receivable, won(40000));
    first = saved(first);

    // The second statement of the day, before it has a key, sees the first.
    SaleStatement second = statement();
    second.lines = {saleLine("P2", 1, 5000, "T")};
    second.cash = won(2000);
    second.collectDate = "2024-03-04";   // collected the day before
    EXPECT_EQ(*SaleStatementStore::ShowReceivable(dm->main(), second), won(50000));
    second.receivable = won(50000);
    second = saved(second);
    ASSERT_GT(second.pk, first.pk);
    // With its key it still sees the first, never itself nor its own collection.
    EXPECT_EQ(*SaleStatementStore::ShowReceivable(dm->main(), second), won(50000));
    EXPECT_EQ(second.sum, won(50000 + 5000 - 2000));
    // The first, once it has its key, does not see the second; the second's
    // collection, dated the day before, comes before both.
    EXPECT_EQ(*SaleStatementStore::ShowReceivable(dm->main(), first), won(40000 - 2000));
    // A statement of the next day sees both, and the collection.
    SaleStatement third = statement("2024-03-06");
    EXPECT_EQ(*SaleStatementStore::ShowReceivable(dm->main(), third), won(40000 + 10000 + 5000 - 2000));
    // Another customer sees none of it.
    EXPECT_EQ(*SaleStatementStore::ShowReceivable(dm->main(), statement("2024-03-06", "C2")), won(0));
}

// The real stock book: a statement's lines become its stock, a rewrite replaces
// them and a delete takes only this statement's rows.
TEST_F(SaleStatementStoreTest, StatementLinesGoThroughTheStockBook)
{
    StatementStockWriter& book = stockBookWriter();
    SaleStatement a = statement("2024-03-05");
    a.lines = {saleLine("P1", 3, 1000), saleLine("P2", 2, 500)};
    ASSERT_EQ(SaleStatementStore::save(dm->main(), a, book).outcome, SaleStatementStore::Outcome::Saved);
    SaleStatement b = statement("2024-03-06");
    b.lines = {saleLine("P1", 4, 1000)};
    ASSERT_EQ(SaleStatementStore::save(dm->main(), b, book).outcome, SaleStatementStore::Outcome::Saved);
    auto stock = StockBook::currentStock(dm->main(), "2024-03-31");
    EXPECT_EQ(stock.value("P1"), won(-7));
    EXPECT_EQ(stock, StockBook::plainCurrentStock(dm->main(), "2024-03-31"));

    a.lines = {saleLine("P1", 1, 1000)};
    ASSERT_EQ(SaleStatementStore::save(dm->main(), a, book).outcome, SaleStatementStore::Outcome::Saved);
    EXPECT_TRUE(SaleStatementStore::remove(dm->main(), b.pk, book));
    stock = StockBook::currentStock(dm->main(), "2024-03-31");
    EXPECT_EQ(stock.value("P1"), won(-1));
    EXPECT_EQ(stock.value("P2"), Money());
    EXPECT_EQ(stock, StockBook::plainCurrentStock(dm->main(), "2024-03-31"));
}

// Two screens loaded one statement: the first change is stored, the second is
// refused and leaves the first one's rows; a statement removed since is not found.
TEST_F(SaleStatementStoreTest, ASaveOfAStatementChangedOrRemovedSinceItWasLoadedIsRefused)
{
    SaleStatement s = statement();
    s.lines = {saleLine("P1", 1, 1000), saleLine("P2", 2, 2000)};
    s = saved(s);
    auto a = SaleStatementStore::load(dm->main(), s.pk);
    auto b = SaleStatementStore::load(dm->main(), s.pk);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->storedVersion.isEmpty());
    EXPECT_EQ(a->storedVersion, s.storedVersion);

    a->lines.pop_back();
    ASSERT_EQ(SaleStatementStore::update(dm->main(), *a, stock).outcome, SaleStatementStore::Outcome::Saved);
    const size_t stockRows = stock.rows.size();
    b->lines.push_back(saleLine("P3", 5, 300));
    b->custName = "다른상사";
    const SaleStatement typed = *b;
    EXPECT_EQ(SaleStatementStore::update(dm->main(), *b, stock).outcome, SaleStatementStore::Outcome::Changed);
    EXPECT_EQ(b->lines.size(), typed.lines.size());   // the screen's value stays as typed
    // The entry screen's second save of an older copy is refused alike.
    SaleStatement older = s;
    older.memo = "늦은 저장";
    EXPECT_EQ(SaleStatementStore::save(dm->main(), older, stock).outcome, SaleStatementStore::Outcome::Changed);
    EXPECT_EQ(count("select count(*) as n from TransSale2 where ts_pk = :k", s.pk), 1);
    EXPECT_EQ(cell("TransSale1", "cust_name", "ts_pk = :k", s.pk), "가나상사");
    EXPECT_EQ(cell("TransSale1", "ts_memo", "ts_pk = :k", s.pk), "");
    EXPECT_EQ(stock.rows.size(), stockRows);
    // The one that saved can save again: it holds the version it wrote.
    a->memo = "두 번째";
    EXPECT_EQ(SaleStatementStore::update(dm->main(), *a, stock).outcome, SaleStatementStore::Outcome::Saved);

    // Removed elsewhere: nothing is written back.
    auto c = SaleStatementStore::load(dm->main(), s.pk);
    ASSERT_TRUE(SaleStatementStore::remove(dm->main(), s.pk, stock));
    EXPECT_EQ(SaleStatementStore::update(dm->main(), *c, stock).outcome, SaleStatementStore::Outcome::NotFound);
    EXPECT_EQ(count("select count(*) as n from TransSale1 where ts_pk = :k", s.pk), 0);
    EXPECT_EQ(count("select count(*) as n from CollectBook where cb_pk = :k or ts_pk = :k", s.pk), 0);
}

// Another PC's transaction holding or having changed the rows makes the database
// refuse the rewrite; that is a refusal too, not a failure, and nothing is kept.
TEST_F(SaleStatementStoreTest, ARewriteThatCollidesWithAnotherTransactionIsRefused)
{
    SaleStatement s = statement();
    s.lines = {saleLine("P1", 1, 1000)};
    s = saved(s);
    struct Colliding : RecordingStock {
        void removeDocument(Transaction&, StockKind, const QString&) override
        {
            throw DbError(-913, QStringLiteral("deadlock; update conflicts with concurrent update"));
        }
    } colliding;
    auto a = SaleStatementStore::load(dm->main(), s.pk);
    a->lines.push_back(saleLine("P2", 1, 500));
    EXPECT_EQ(SaleStatementStore::update(dm->main(), *a, colliding).outcome, SaleStatementStore::Outcome::Changed);
    EXPECT_EQ(count("select count(*) as n from TransSale2 where ts_pk = :k", s.pk), 1);
    EXPECT_FALSE(SaleStatementStore::changedMessage().isEmpty());
}

// The change screen's rewrite: the collection row gets a new time key each time,
// carries the balance before it by its date, and goes when nothing is collected.
TEST_F(SaleStatementStoreTest, AnUpdateWritesTheCollectionUnderANewKeyWithTheBalanceByItsDate)
{
    SaleStatement s = statement("2024-03-05");
    s.lines = {saleLine("P1", 1, 10000, "T")};
    s.receivable = won(5000);
    s.cash = won(3000);
    s.collectDate = "2024-03-05";
    s = saved(s);
    EXPECT_EQ(s.cbPk, QString::number(s.pk.toLongLong() + 1));

    const struct Case {
        const char* collectDate;
        qint64 cash;
        qint64 sum, rowBalance;   // grand total and the collection row's balance
    } cases[] = {
        // On the statement date: off the grand total; the row has balance + total.
        {"2024-03-05", 3000, 5000 + 10000 - 3000, 15000},
        // After it: the grand total keeps it; the row has the grand total.
        {"2024-03-06", 3000, 15000, 15000},
        // Before it: into the previous balance (nothing else booked: 0 − 3,000).
        {"2024-03-04", 3000, -3000 + 10000, 10000},
    };
    QString previousKey = s.cbPk;
    for (const Case& c : cases) {
        auto a = SaleStatementStore::load(dm->main(), s.pk);
        a->collectDate = QString::fromLatin1(c.collectDate);
        a->cash = won(c.cash);
        ASSERT_EQ(SaleStatementStore::update(dm->main(), *a, stock).outcome, SaleStatementStore::Outcome::Saved)
            << c.collectDate;
        EXPECT_EQ(a->cbPk.size(), 17) << c.collectDate;
        EXPECT_NE(a->cbPk, previousKey) << c.collectDate;
        previousKey = a->cbPk;
        EXPECT_EQ(a->sum, won(c.sum)) << c.collectDate;
        EXPECT_EQ(cell("TransSale1", "cb_pk", "ts_pk = :k", s.pk), a->cbPk);
        EXPECT_EQ(cell("TransSale1", "ts_sum", "ts_pk = :k", s.pk, true), won(c.sum).toString());
        EXPECT_EQ(count("select count(*) as n from CollectBook where ts_pk = :k", s.pk), 1) << c.collectDate;
        EXPECT_EQ(cell("CollectBook", "cb_pk", "ts_pk = :k", s.pk), a->cbPk);
        EXPECT_EQ(cell("CollectBook", "ts_receivable", "ts_pk = :k", s.pk, true), won(c.rowBalance).toString())
            << c.collectDate;
        EXPECT_EQ(cell("CollectBook", "ts_receivable", "cb_pk = :k", s.pk, true), a->receivable.toString());
    }
    // Nothing collected: no row, no key.
    auto a = SaleStatementStore::load(dm->main(), s.pk);
    a->cash = won(0);
    ASSERT_EQ(SaleStatementStore::update(dm->main(), *a, stock).outcome, SaleStatementStore::Outcome::Saved);
    EXPECT_EQ(a->cbPk, "");
    EXPECT_EQ(cell("TransSale1", "cb_pk", "ts_pk = :k", s.pk), "");
    EXPECT_EQ(count("select count(*) as n from CollectBook where ts_pk = :k", s.pk), 0);
    EXPECT_EQ(count("select count(*) as n from CollectBook where cb_pk = :k", s.pk), 1);
}

// The change screen's previous balance: earlier days, and of its own day the
// keys before its own; never its own sale row, and its collection only when asked.
TEST_F(SaleStatementStoreTest, TheChangeScreensPreviousBalanceLeavesTheStatementOut)
{
    const auto sale = [this](const char* key, const char* date, qint64 total) {
        Transaction tx(dm->main());
        CollectBook::StatementAmounts a;
        a.total = won(total);
        CollectBook::insert(tx, CollectBook::saleRow(key, date, SaleStatementStore::party(statement()), a));
        tx.commit();
    };
    sale("20240304090000000", "2024-03-04", 1000);    // the day before
    sale("20240305080000000", "2024-03-05", 200);     // same day, entered before
    sale("20240305100000000", "2024-03-05", 30);      // same day, entered after
    sale("20240306080000000", "2024-03-06", 4);       // the next day
    SaleStatement s = statement("2024-03-05");
    s.pk = "20240305090000000";
    s.cbPk = "20240305085000000";
    sale(s.pk.toLatin1().constData(), "2024-03-05", 50000);   // its own sale row
    {
        Transaction tx(dm->main());
        CollectBook::insert(tx, CollectBook::statementCollectionRow(s.cbPk, s.pk, "2024-03-05", SaleStatementStore::party(s),
                                                                    CollectBook::Receipt{won(7), {}, {}, {}}, won(0)));
        tx.commit();
    }
    EXPECT_EQ(*SaleStatementStore::previousBalance(dm->main(), s, false), won(1000 + 200 - 7));
    EXPECT_EQ(*SaleStatementStore::previousBalance(dm->main(), s, true), won(1000 + 200));
    // Its own row is left out also when the screen shows another date.
    s.date = "2024-03-07";
    EXPECT_EQ(*SaleStatementStore::previousBalance(dm->main(), s, true), won(1000 + 200 + 30 + 4));
    s.custPk.clear();
    EXPECT_FALSE(SaleStatementStore::previousBalance(dm->main(), s, true));
}
