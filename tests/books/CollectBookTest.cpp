#include "Print.h"
#include "TestEnv.h"

#include "data/ChangeBus.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "books/CollectBook.h"
#include "books/MoneySql.h"
#include "books/ColumnCheck.h"
#include "books/KeptTotals.h"
#include "books/UserLogBook.h"
#include "books/TotalsFolder.h"

#include <QCoreApplication>

#include <random>
#include <tuple>

using namespace CollectBook;

namespace {

const QString kCust = QStringLiteral("C1");
const QString kOther = QStringLiteral("C2");

Party party(const QString& cust = kCust)
{
    return Party{cust, QStringLiteral("가나상사"), QStringLiteral("E1"), QStringLiteral("영업부"), QStringLiteral("P1"),
                 QStringLiteral("김철수")};
}

Receipt cash(qint64 w)
{
    Receipt r;
    r.cash = won(w);
    return r;
}

StatementAmounts amounts(qint64 total)
{
    StatementAmounts a;
    a.total = won(total);
    a.supply = won(total).mulDiv(10, 11).roundToWonHalfEven();
    a.tax = a.total - a.supply;
    a.memo = QStringLiteral("메모");
    return a;
}

class CollectBookTest : public DatabaseTest {
protected:
    void add(const Row& r)
    {
        Transaction tx(dm->main());
        insert(tx, r);
        tx.commit();
    }
    // The stored row's columns as text (money read exactly), NULL as "<null>".
    QMap<QString, QString> stored(const QString& key)
    {
        Query q(dm->main());
        q.add("select cb_pk, ts_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_memo, cb_memo,");
        q.add(" emo_pk, emo_name, emp_pk, emp_name,");
        QStringList money;
        for (const char* c : {"ts_total", "ts_supply", "ts_tax", "ts_receivable", "ts_discount", "ts_roundoff",
                              "cb_total", "cb_cash", "cb_card", "cb_draft", "cb_discount"})
            money << MoneySql::column(c, c);
        q.add(money.join(", "));
        q.add(" from CollectBook where cb_pk = :k");
        q.param("k", key);
        q.open();
        QMap<QString, QString> out;
        for (int i = 0; i < q.record().count(); ++i) {
            const QString f = q.record().fieldName(i).toLower();
            const QVariant v = q.value(f);
            out[f] = v.isNull() ? QStringLiteral("<null>")
                                : (money.join(",").contains(f) ? MoneySql::read(v).toString() : v.toString());
        }
        return out;
    }
    Money receivable(const QString& date, const QString& cust = kCust)
    {
        return balanceAsOf(dm->main(), Balance::Receivable, cust, date);
    }
};

}

TEST(CollectBookRows, KindsCarryTheirSideAndOrigin)
{
    const struct { Row row; const char* origin; const char* side; } cases[] = {
        {saleRow("1", "2024-03-01", party(), amounts(1100)), "TRS", "2"},
        {purchaseRow("1", "2024-03-01", party(), amounts(1100)), "TRP", "1"},
        {collectionRow("1", "2024-03-01", party(), Receipt{}, ""), "CBC", "2"},
        {paymentRow("1", "2024-03-01", party(), Receipt{}, ""), "CBP", "1"},
        {initialBalanceRow("1", "2024-03-01", kCust, "가나상사", won(5)), "CBI", "2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(originCode(c.row.origin), c.origin);
        EXPECT_EQ(sideCode(c.row.origin), c.side) << c.origin;
        EXPECT_EQ(originFromCode(c.origin), c.row.origin);
    }
    EXPECT_FALSE(originFromCode("XXX"));
    // The purchase row has no round-off; the sale row has.
    EXPECT_FALSE(cases[1].row.tsRoundOff);
    EXPECT_TRUE(cases[0].row.tsRoundOff);
}

TEST_F(CollectBookTest, EachKindWritesOnlyTheColumnsItCarries)
{
    StatementAmounts a = amounts(11000);
    a.receivable = won(50000);
    a.discount = won(0);
    a.roundOff = won(79);
    add(saleRow("10", "2024-03-01", party(), a));
    add(statementCollectionRow("11", "10", "2024-03-01", party(), Receipt{won(10000), won(2000), won(500), won(999)},
                               won(61000)));
    add(collectionRow("12", "2024-03-02", party(), Receipt{won(10000), won(0), won(0), won(300)}, "현금 수금"));
    add(paymentRow("13", "2024-03-02", party(), Receipt{won(0), won(7000), won(0), won(0)}, "카드 지급"));
    add(initialBalanceRow("14", "2024-01-01", kCust, "가나상사", won(-500000)));

    const struct { const char* key; const char* column; const char* value; } expected[] = {
        {"10", "cb_origin", "TRS"},
        {"10", "cb_io", "2"},
        {"10", "ts_total", "11000"},
        {"10", "ts_supply", "10000"},
        {"10", "ts_receivable", "50000"},
        {"10", "ts_roundoff", "79"},
        {"10", "ts_memo", "메모"},
        {"10", "cb_total", "<null>"},
        {"10", "ts_pk", "<null>"},
        {"10", "emp_name", "김철수"},
        // Typed into a statement: cash + card + draft, never a discount.
        {"11", "cb_origin", "CBC"},
        {"11", "ts_pk", "10"},
        {"11", "cb_total", "12500"},
        {"11", "cb_discount", "0"},
        {"11", "ts_receivable", "61000"},
        {"11", "ts_total", "<null>"},
        {"11", "cb_memo", "<null>"},
        // The collection screens' row takes its discount off the total.
        {"12", "cb_total", "9700"},
        {"12", "cb_discount", "300"},
        {"12", "cb_memo", "현금 수금"},
        {"12", "ts_receivable", "<null>"},
        {"13", "cb_origin", "CBP"},
        {"13", "cb_io", "1"},
        {"13", "cb_total", "7000"},
        {"14", "cb_origin", "CBI"},
        {"14", "cb_memo", "초기이월"},
        {"14", "cb_total", "-500000"},
        {"14", "emo_pk", "<null>"},
        {"14", "cb_cash", "<null>"},
    };
    QMap<QString, QMap<QString, QString>> rows;
    for (const auto& e : expected) {
        if (!rows.contains(e.key))
            rows[e.key] = stored(e.key);
        EXPECT_EQ(rows[e.key].value(e.column), QString::fromUtf8(e.value)) << e.key << " " << e.column;
    }
}

TEST_F(CollectBookTest, AmountsKeepEveryDigit)
{
    StatementAmounts a;
    a.total = Money::parse(u"1234567890123.4567");
    a.tax = Money::parse(u"-0.0001");
    add(saleRow("1", "2024-03-01", party(), a));
    EXPECT_EQ(stored("1")["ts_total"], "1234567890123.4567");
    EXPECT_EQ(stored("1")["ts_tax"], "-0.0001");
    EXPECT_EQ(receivable("2024-03-01"), Money::parse(u"1234567890123.4567"));
}

// Every stored amount leaves room for its negation and the kept sums: the range
// edge is stored, changed and deleted; one step beyond it, and the smallest
// value the money type holds, are refused in Korean naming the field before the
// engine sees them.
TEST_F(CollectBookTest, AmountsBeyondTheStoredRangeAreRefusedNamingTheField)
{
    const Money edge = Money::parse(u"-99999999999999.9999");
    add(initialBalanceRow("300", "2024-01-01", kCust, "가나상사", edge));
    EXPECT_EQ(stored("300")["cb_total"], "-99999999999999.9999");
    {
        Transaction tx(dm->main());
        EXPECT_EQ(update(tx, initialBalanceRow("300", "2024-01-02", kCust, "가나상사", -edge)), 1);
        tx.commit();
    }
    // An initial balance is money taken in: the receivable is its negation.
    EXPECT_EQ(receivable("2024-12-31"), edge);
    {
        Transaction tx(dm->main());
        EXPECT_EQ(removeInitialBalances(tx), 1);
        tx.commit();
    }
    EXPECT_EQ(receivable("2024-12-31"), Money());

    const struct {
        Money amount;
        const char* field;
    } refused[] = {
        {Money::fromRaw(INT64_MIN), "합계금액"},
        {Money::parse(u"100000000000000"), "합계금액"},
        {Money::parse(u"-100000000000000"), "합계금액"},
    };
    for (const auto& r : refused) {
        try {
            add(initialBalanceRow("301", "2024-01-01", kCust, "가나상사", r.amount));
            ADD_FAILURE() << r.amount.toString().toStdString() << " was stored";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("'%1'").arg(QString::fromUtf8(r.field))))
                << e.message().toStdString();
            EXPECT_FALSE(e.message().contains("overflow", Qt::CaseInsensitive)) << e.message().toStdString();
        }
    }
    StatementAmounts a = amounts(1000);
    a.discount = Money::parse(u"123456789012345");
    try {
        add(saleRow("302", "2024-03-01", party(), a));
        ADD_FAILURE() << "a discount beyond the range was stored";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("'할인금액'"))) << e.message().toStdString();
    }
    EXPECT_EQ(receivable("2024-12-31"), Money());
}

TEST_F(CollectBookTest, KeyIsUniqueByConstraint)
{
    add(saleRow("20240301120000000", "2024-03-01", party(), amounts(1000)));
    try {
        add(collectionRow("20240301120000000", "2024-03-01", party(), cash(1), ""));
        FAIL() << "a second row under the same key was stored";
    } catch (const DbError& e) {
        EXPECT_TRUE(isDuplicateKey(e)) << e.message().toStdString();
    }
    EXPECT_EQ(receivable("2024-03-01"), won(1000));
}

TEST_F(CollectBookTest, KeysAreTestedInTheBook)
{
    const QString k = QStringLiteral("20240301120000000");
    EXPECT_EQ(statementCollectionKey(dm->main(), k), "20240301120000001");
    EXPECT_EQ(statementCollectionKey(dm->main(), k, true), "20240301119999999");
    add(collectionRow("20240301120000001", "2024-03-01", party(), cash(1), ""));
    add(collectionRow("20240301120000002", "2024-03-01", party(), cash(1), ""));
    add(collectionRow("20240301119999999", "2024-03-01", party(), cash(1), ""));
    EXPECT_EQ(statementCollectionKey(dm->main(), k), "20240301120000003");
    EXPECT_EQ(statementCollectionKey(dm->main(), k, true), "20240301119999998");
    EXPECT_EQ(freeKey(dm->main(), "20240301120000001"), "20240301120000003");
    EXPECT_EQ(freeKey(dm->main(), "20240301120000000"), "20240301120000000");
    EXPECT_TRUE(keyTaken(dm->main(), "20240301120000002"));

    EXPECT_EQ(initialBalanceKey("20240301120000", 1), "20240301120000001");
    EXPECT_EQ(initialBalanceKey("20240301120000", 999), "20240301120000999");
    EXPECT_EQ(initialBalanceKey("20240301120000", 1000), "20240301120001000");
    EXPECT_EQ(initialBalanceKey("20240301125959", 10007), "20240301130009007");
}

TEST_F(CollectBookTest, DeletesNameTheirKindAndNeverTakeAnotherDocumentsRow)
{
    add(saleRow("100", "2024-03-01", party(), amounts(5000)));
    add(statementCollectionRow("101", "100", "2024-03-01", party(), cash(2000), won(5000)));
    add(collectionRow("102", "2024-03-01", party(), cash(1000), ""));
    add(purchaseRow("103", "2024-03-01", party(), amounts(7000)));
    add(initialBalanceRow("104", "2024-01-01", kCust, "가나상사", won(-300)));
    // Open money screens hear of every delete, once committed.
    QObject screen;
    QStringList told;
    ChangeBus::subscribe(&screen, {Topic::CollectBook}, [&](const QString&, const QString& key) { told << key; });
    {
        Transaction tx(dm->main());
        // A sales delete under a key that another kind holds removes nothing.
        EXPECT_EQ(remove(tx, "102", Origin::Sale), 0);
        EXPECT_EQ(remove(tx, "103", Origin::Sale), 0);
        EXPECT_EQ(remove(tx, "100", Origin::Sale), 1);
        EXPECT_EQ(removeStatementCollections(tx, "100"), 1);
        tx.commit();
    }
    EXPECT_EQ(told, (QStringList{"102", "103", "100", "100"}));
    EXPECT_EQ(receivable("2024-12-31"), won(-1000 + 300));
    EXPECT_EQ(balanceAsOf(dm->main(), Balance::Payable, kCust, "2024-12-31"), won(7000));
    {
        Transaction tx(dm->main());
        EXPECT_EQ(removeInitialBalances(tx), 1);
        tx.commit();
    }
    EXPECT_EQ(receivable("2024-12-31"), won(-1000));
}

TEST_F(CollectBookTest, UpdateRewritesOneRowOfItsKind)
{
    add(collectionRow("200", "2024-03-01", party(), cash(1000), "처음"));
    Transaction tx(dm->main());
    EXPECT_EQ(update(tx, paymentRow("200", "2024-03-05", party(), cash(9), "")), 0);
    EXPECT_EQ(update(tx, collectionRow("200", "2024-03-05", party(kOther), Receipt{won(3000), won(0), won(0), won(100)},
                                       "바뀜")),
              1);
    tx.commit();
    const auto r = stored("200");
    EXPECT_EQ(r["cb_date"], "2024-03-05");
    EXPECT_EQ(r["cust_pk"], "C2");
    EXPECT_EQ(r["cb_total"], "2900");
    EXPECT_EQ(r["cb_memo"], "바뀜");
}

// A small book of every kind for one customer, with another customer's rows around it.
TEST_F(CollectBookTest, BalanceRulesOnABookOfEveryKind)
{
    // Carried forward: the customer owed 500,000.
    add(initialBalanceRow("20240101090000001", "2024-01-01", kCust, "가나상사", won(-500000)));
    // 3 March: a statement K = ...000 of 110,000 with a typed collection of 30,000 (K + 1),
    // an advance typed before it (K - 1) of 5,000, a separate collection with a discount.
    const QString k = QStringLiteral("20240303100000000");
    add(saleRow(k, "2024-03-03", party(), amounts(110000)));
    add(statementCollectionRow("20240303100000001", k, "2024-03-03", party(), cash(30000), won(610000)));
    add(statementCollectionRow("20240303099999999", k, "2024-03-03", party(), cash(5000), won(500000)));
    add(collectionRow("20240303080000000", "2024-03-03", party(), Receipt{won(20000), won(0), won(0), won(1000)}, ""));
    // 5 March: a sales return of 11,000.
    add(saleRow("20240305101010ret", "2024-03-05", party(), amounts(-11000)));
    // The purchase side of the same customer, and another customer.
    add(purchaseRow("20240302100000000", "2024-03-02", party(), amounts(70000)));
    add(paymentRow("20240304100000000", "2024-03-04", party(), Receipt{won(20000), won(0), won(0), won(1000)}, ""));
    add(saleRow("20240303100000005", "2024-03-03", party(kOther), amounts(999999)));

    const auto db = dm->main();
    // Rule 1, as of a date: every row of that day counts, whatever its key.
    EXPECT_EQ(receivable("2023-12-31"), won(0));
    EXPECT_EQ(receivable("2024-01-01"), won(500000));
    EXPECT_EQ(receivable("2024-03-03"), won(500000 + 110000 - 30000 - 5000 - 19000));
    EXPECT_EQ(receivable("2024-03-05"), won(556000 - 11000));
    EXPECT_EQ(receivable("2024-03-05", "nobody"), won(0));

    // Rule 2: on the statement's day only smaller keys count; the advance (K - 1)
    // and the earlier collection count, the typed collection (K + 1) does not.
    EXPECT_EQ(previousBalance(db, Balance::Receivable, kCust, "2024-03-03", k), won(500000 - 5000 - 19000));
    // Leaving out the statement's own collection as well (the advance here).
    EXPECT_EQ(previousBalance(db, Balance::Receivable, kCust, "2024-03-03", k, "20240303099999999"),
              won(500000 - 19000));
    // The return sorts after every numeric key of its day and never counts itself.
    EXPECT_EQ(previousBalance(db, Balance::Receivable, kCust, "2024-03-05", "20240305101010ret"), won(556000));

    // Rule 3: carried into a period, every row before its first day.
    EXPECT_EQ(balanceBefore(db, Balance::Receivable, kCust, "2024-03-03"), won(500000));
    EXPECT_EQ(balanceBefore(db, Balance::Receivable, kCust, "2024-03-04"), won(556000));

    // Payables: TRP and CBP only.
    EXPECT_EQ(balanceAsOf(db, Balance::Payable, kCust, "2024-03-03"), won(70000));
    EXPECT_EQ(balanceAsOf(db, Balance::Payable, kCust, "2024-03-04"), won(70000 - 19000));
    EXPECT_EQ(previousBalance(db, Balance::Payable, kCust, "2024-03-04", "20240304100000000"), won(70000));
    EXPECT_EQ(balanceBefore(db, Balance::Payable, kCust, "2024-03-02"), won(0));
}

// The balances read the months before their day from the kept monthly sums. After
// every kind of write (statements, returns, collections, payments, initial
// balances; inserted, rewritten, removed, rolled back, folded at random moments)
// each rule equals the plain sum over the customer's rows, to the won.
TEST_F(CollectBookTest, KeptSumsGiveThePlainBalanceAfterEveryKindOfWrite)
{
    const auto db = dm->main();
    std::mt19937 rng(29);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const QStringList custs{"C1", "C2", "C3"};
    const auto date = [&] { return QString("2024-%1-%2").arg(1 + pick(4), 2, 10, QLatin1Char('0')).arg(1 + pick(28), 2, 10, QLatin1Char('0')); };
    const auto amount = [&] { return Money::parse(QString("%1.%2").arg(pick(200000) - 40000).arg(pick(10000), 4, 10, QLatin1Char('0'))); };
    struct Doc { QString key; Origin origin; };
    std::vector<Doc> docs;
    qint64 next = 20240101000000000LL;

    // The plain sum of one rule's rows; the condition is the test's own text.
    const auto plain = [&](Balance b, const QString& cust, const QString& cond,
                           const std::vector<std::pair<QString, QString>>& params) {
        Query q(db);
        q.add("select " + MoneySql::column("sum(ts_total)", "t") + ", " + MoneySql::column("sum(cb_total)", "c"));
        q.add(" from CollectBook where cust_pk = :cust and " + cond);
        q.add(b == Balance::Receivable ? " and cb_origin in ('TRS', 'CBC', 'CBI')" : " and cb_origin in ('TRP', 'CBP')");
        q.param("cust", cust);
        for (const auto& [n, v] : params)
            q.param(n, v);
        q.open();
        return MoneySql::read(q.value("t")) - MoneySql::read(q.value("c"));
    };

    for (int step = 0; step < 120; ++step) {
        {
            Transaction tx(db);
            const int action = docs.empty() ? 0 : pick(12);
            const QString cust = custs[pick(custs.size())];
            Party p = party(cust);
            if (action < 6) {   // a new document of any kind
                const QString key = QString::number(next += 1 + pick(3));
                const QString d = date();
                Row r;
                switch (pick(7)) {
                case 0: r = saleRow(key, d, p, amounts(pick(200000) - 30000)); break;
                case 1: r = saleRow(key.right(14) + "ret", d, p, amounts(-pick(90000))); break;   // a return
                case 2: r = purchaseRow(key, d, p, amounts(pick(90000))); break;
                case 3: r = collectionRow(key, d, p, Receipt{amount(), won(pick(100)), won(0), won(pick(50))}, ""); break;
                case 4: r = statementCollectionRow(key, docs.empty() ? key : docs.back().key, d, p, cash(pick(5000)), won(0)); break;
                case 5: r = paymentRow(key, d, p, Receipt{amount(), won(0), won(pick(10)), won(0)}, ""); break;
                default: r = initialBalanceRow(key, d, cust, "가나상사", amount()); break;
                }
                insert(tx, r);
                docs.push_back({r.cbPk, r.origin});
            } else if (action < 9) {   // a change: another day, customer or amount
                const Doc& d = docs[static_cast<size_t>(pick(static_cast<int>(docs.size())))];
                Row r = d.origin == Origin::Purchase ? purchaseRow(d.key, date(), p, amounts(pick(50000)))
                      : d.origin == Origin::Sale     ? saleRow(d.key, date(), p, amounts(pick(50000) - 20000))
                      : d.origin == Origin::Payment  ? paymentRow(d.key, date(), p, cash(pick(9000)), "")
                                                     : collectionRow(d.key, date(), p, cash(pick(9000)), "");
                r.origin = d.origin;
                update(tx, r);
            } else if (action < 11) {   // a delete
                const size_t i = static_cast<size_t>(pick(static_cast<int>(docs.size())));
                remove(tx, docs[i].key, docs[i].origin);
                docs.erase(docs.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                removeStatementCollections(tx, docs.back().key);
            }
            if (pick(4) == 0)
                tx.rollback();   // the sums go with the rows
            else
                tx.commit();
        }
        if (pick(10) == 0)
            TotalsFolder::fold(db, CollectBook::keptSums());

        for (int probe = 0; probe < 2; ++probe) {
            const QString cust = custs[pick(custs.size())];
            const Balance b = pick(3) ? Balance::Receivable : Balance::Payable;
            const QString d = pick(8) ? date() : QString("2024-%1-01").arg(1 + pick(5), 2, 10, QLatin1Char('0'));
            const auto anyKey = [&] {
                return docs.empty() ? QString("20240101000000000") : docs[static_cast<size_t>(pick(static_cast<int>(docs.size())))].key;
            };
            // The document's own key and its collection's, which may lie in an earlier month.
            const QString key = anyKey(), other = anyKey();
            ASSERT_EQ(balanceAsOf(db, b, cust, d), plain(b, cust, "cb_date <= :d", {{"d", d}})) << step;
            ASSERT_EQ(balanceBefore(db, b, cust, d), plain(b, cust, "cb_date < :d", {{"d", d}})) << step;
            ASSERT_EQ(previousBalance(db, b, cust, d, key, other),
                      plain(b, cust, "(cb_date < :d or (cb_date = :d and cb_pk < :k)) and cb_pk <> :k and cb_pk <> :o",
                            {{"d", d}, {"k", key}, {"o", other}}))
                << step;
        }
    }
    // The folds left one row per customer, name, side and month.
    ASSERT_TRUE(TotalsFolder::fold(db, CollectBook::keptSums()));
    Query rows(db, "select count(*) as n from (select 1 as one from CollectTotal group by cust_pk, cust_name, cbt_side, cbt_month having count(*) > 1)");
    rows.open();
    EXPECT_EQ(rows.value("n").toInt(), 0);
}

// The fold after a write merges the sums the write added to, reaching the older
// rows of those sums through their index, and leaves the rest of the history
// (deltas another process left unfolded) for the writes that add to them.
TEST_F(CollectBookTest, TheFoldAfterAWriteTakesOnlyTheSumsItAddedTo)
{
    const auto db = dm->main();
    // Rows written without this program's writers: their deltas stay unfolded.
    Query raw(db);
    raw.add("insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_total)");
    raw.add(" values (:k, :d, '2', 'TRS', :c, '가나상사', 1000)");
    for (const auto& [k, d, c] : {std::tuple{"1", "2024-01-05", "C9"}, {"2", "2024-01-06", "C9"}, {"3", "2024-02-01", "C1"}}) {
        raw.param("k", k).param("d", d).param("c", c);
        raw.exec();
    }
    const auto deltas = [&](const QString& cust) {
        Query q(db, "select count(*) as n from CollectTotal where cust_pk = :c");
        q.param("c", cust);
        q.open();
        return q.value("n").toInt();
    };
    ASSERT_EQ(deltas("C9"), 2);

    add(saleRow("20240202000000000", "2024-02-02", party("C1"), amounts(5500)));
    ASSERT_EQ(deltas("C1"), 2);
    TotalsFolder::foldNoted();
    EXPECT_EQ(deltas("C1"), 1);
    EXPECT_EQ(deltas("C9"), 2);
    EXPECT_EQ(receivable("2024-03-01", "C1"), won(6500));
    EXPECT_EQ(receivable("2024-03-01", "C9"), won(2000));
}

// After a save the event loop only hands the fold to its own thread and
// connection; what that fold leaves is what the fold on the event loop left:
// one row per sum, and the same balances as the plain sums of the book.
TEST_F(CollectBookTest, TheFoldHandedToItsThreadLeavesTheSameSums)
{
    const auto db = dm->main();
    const auto sums = [&] {
        Query q(db, "select count(*) as n, count(distinct cust_pk || cbt_side || cbt_month) as k from CollectTotal");
        q.open();
        return std::pair{q.value("n").toInt(), q.value("k").toInt()};
    };
    add(saleRow("20240202000000000", "2024-02-02", party("C1"), amounts(5500)));
    add(saleRow("20240203000000000", "2024-02-03", party("C1"), amounts(1100)));
    add(saleRow("20240301000000000", "2024-03-01", party("C2"), amounts(2200)));
    add(collectionRow("20240204000000000", "2024-02-04", party("C1"), cash(3000), ""));
    ASSERT_GT(sums().first, sums().second);
    const Money c1 = receivable("2024-12-31", "C1"), c2 = receivable("2024-12-31", "C2");
    EXPECT_EQ(c1, won(5500 + 1100 - 3000));
    EXPECT_EQ(c2, won(2200));

    QCoreApplication::processEvents();
    TotalsFolder::waitForFolds();
    EXPECT_EQ(sums().first, sums().second);
    EXPECT_EQ(receivable("2024-12-31", "C1"), c1);
    EXPECT_EQ(receivable("2024-12-31", "C2"), c2);
}

namespace {
int deltasOf(const QSqlDatabase& db, const QString& cust)
{
    Query q(db, "select count(*) as n from CollectTotal where cust_pk = :c");
    q.param("c", cust);
    q.open();
    return q.value("n").toInt();
}
}

// Ten collections of the largest amount for one customer in one month, written
// past the program: that month's kept sum cannot hold them. The fold leaves that
// key as its deltas and records it in the user log; the other customer's sums
// are merged, now and after later writes, and nothing is read wrongly.
TEST_F(CollectBookTest, AKeyThatWouldOverflowIsLoggedAndTheOthersStillFold)
{
    const auto db = dm->main();
    Query raw(db);
    raw.add("insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, cb_total, cb_cash)");
    raw.add(" values (:k, '2024-05-10', '2', 'CBC', :c, '가나상사', cast(:t as varchar(40)), cast(:t as varchar(40)))");
    for (int i = 0; i < 12; ++i) {
        const bool big = i < 10;
        raw.param("k", QString::number(20240510000000000LL + i)).param("c", big ? "C9" : "C1");
        raw.param("t", big ? "99999999999999.9999" : "1000");
        raw.exec();
    }
    const UserLogContext who{"site", "tester", false, {}, {}};
    ASSERT_TRUE(TotalsFolder::fold(db, CollectBook::keptSums(), who));
    EXPECT_EQ(deltasOf(db, "C9"), 10);
    EXPECT_EQ(deltasOf(db, "C1"), 1);
    Query log(db, "select log_form, log_event, log_eventobj, user_id from UserLog");
    log.open();
    ASSERT_FALSE(log.eof());
    EXPECT_EQ(log.text("log_form"), "합계정리");
    EXPECT_EQ(log.text("log_event"), "거래처 잔액 합계 범위 초과");
    EXPECT_TRUE(log.text("log_eventobj").startsWith("C9")) << log.text("log_eventobj").toStdString();
    EXPECT_EQ(log.text("user_id"), "tester");
    EXPECT_EQ(receivable("2024-12-31"), won(-2000));

    // Later writes of the other customer still fold.
    add(collectionRow("20240511000000000", "2024-05-11", party(), cash(500), ""));
    add(collectionRow("20240512000000000", "2024-05-12", party(), cash(500), ""));
    EXPECT_GT(deltasOf(db, "C1"), 1);
    TotalsFolder::foldNoted();
    EXPECT_EQ(deltasOf(db, "C1"), 1);
    EXPECT_EQ(receivable("2024-12-31"), won(-3000));
}

// A key left as its rows past the type, written to again and folded at each
// write: the user log tells it once, and the comparison after an unclean end
// finds nothing differing until a kept row is changed behind the book.
TEST_F(CollectBookTest, AKeyLeftPastTheTypeIsLoggedOnceAndComparedExactly)
{
    const auto db = dm->main();
    Query raw(db);
    raw.add("insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, cb_total, cb_cash)");
    raw.add(" values (:k, '2024-05-10', '2', 'CBC', :c, '가나상사', cast(:t as varchar(40)), cast(:t as varchar(40)))");
    const UserLogContext who{"site", "tester", false, {}, {}};
    for (int i = 0; i < 13; ++i) {
        raw.param("k", QString::number(20240510000000000LL + i)).param("c", i < 12 ? "C9" : "C1");
        raw.param("t", i < 10 ? "99999999999999.9999" : "1000");
        raw.exec();
        // The tenth and every later row: each fold meets the key again.
        if (i >= 9) {
            ASSERT_TRUE(TotalsFolder::fold(db, CollectBook::keptSums(), who));
        }
    }
    Query logged(db, "select count(*) as n from UserLog where log_event = '거래처 잔액 합계 범위 초과'");
    logged.open();
    EXPECT_EQ(logged.value("n").toInt(), 1);
    EXPECT_EQ(KeptTotals::differing(db, CollectBook::keptSums()), QStringList());
    Query(db, "update CollectTotal set cb_cash = cb_cash - 1 where cust_pk = 'C9' and cbt_id ="
              " (select min(cbt_id) from CollectTotal where cust_pk = 'C9')").exec();
    EXPECT_EQ(KeptTotals::differing(db, CollectBook::keptSums()), QStringList{"CollectTotal"});
}

// Through the book's writer the tenth such collection is refused in Korean at
// its save, and nothing of it is stored; a collection of another customer is not.
TEST_F(CollectBookTest, ASaveWhoseKeptSumWouldNotFitIsRefusedAndStoresNothing)
{
    const Money most = Money::parse(u"99999999999999.9999");
    Receipt r;
    r.cash = most;
    for (int i = 0; i < 9; ++i)
        add(collectionRow(QString::number(20240510000000000LL + i), "2024-05-10", party("C9"), r, ""));
    try {
        add(collectionRow("20240510000000009", "2024-05-10", party("C9"), r, ""));
        ADD_FAILURE() << "the tenth collection was stored";
    } catch (const DbError& e) {
        EXPECT_TRUE(ColumnCheck::isRefusal(e));
        EXPECT_EQ(e.message(), TotalsFolder::roomRefusal());
    }
    Query rows(dm->main(), "select count(*) as n from CollectBook where cust_pk = 'C9'");
    rows.open();
    EXPECT_EQ(rows.value("n").toInt(), 9);
    // Another month, another customer: room enough.
    add(collectionRow("20240610000000000", "2024-06-10", party("C9"), r, ""));
    add(collectionRow("20240510000000010", "2024-05-10", party(), r, ""));
    TotalsFolder::foldNoted();
    EXPECT_EQ(deltasOf(dm->main(), "C9"), 2);
}
