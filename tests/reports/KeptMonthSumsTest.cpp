// The monthly sums per product of the stock book and of the sales and purchase
// lines, held to the same figures summed from the rows: after statements saved,
// changed and removed, initial stock replaced, adjustments saved and deleted,
// rows the calendar does not know and a rolled-back save; as the writes left
// them, folded, and made anew.
#include "SaleFixtures.h"

#include "books/CollectBook.h"
#include "books/KeptTotals.h"
#include "books/LineMonthTotals.h"
#include "books/MoneySql.h"
#include "books/SaleOrgTotals.h"
#include "books/StockBook.h"
#include "books/StockMonths.h"
#include "books/TotalsFolder.h"
#include "core/Money.h"
#include "core/MoneyRange.h"

#include <QMap>
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "documents/PurcStatementStore.h"
#include "documents/SaleStatementStore.h"
#include "reports/StatusBook.h"
#include "reports/StockReports.h"
#include "frames/ListScreen.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <random>

namespace {

// Each product's stock as text, exact however far it passes the money type.
QMap<QString, QString> shown(const QHash<QString, MoneySum>& stock)
{
    QMap<QString, QString> out;
    for (auto it = stock.cbegin(); it != stock.cend(); ++it)
        out.insert(it.key(), it.value().fits() ? it.value().value().toString() : QStringLiteral("past the type"));
    return out;
}

const QString kBlank = QStringLiteral("    -  -  ");

// One row of the amount :a dated :d under the key :k, as another program would
// write it, for each kind of kept month sum: so that the amounts can reach the
// money type's limit.
struct MonthWrite {
    const TotalsFolder::Totals* totals;
    const char* insert;
};
const MonthWrite kMonthWrites[] = {
    {&StockBook::keptSums(),
     "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, pd_price, sb_origin)"
     " values (:k, :d, '2', 'P1', 1, :a, 'TRS')"},
    {&LineMonthTotals::keptSums(),
     "insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_qty, pd_supply, pd_tax)"
     " values (:k, '001', :d, 'P1', 1, :a, 0)"},
    // Every line a product of its own: the month's sum per department and employee.
    {&SaleOrgTotals::keptSums(),
     "insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_qty, pd_supply, pd_tax)"
     " values (:k, '001', :d, :k, 1, :a, 0)"},
    {&CollectBook::keptSums(),
     "insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_total)"
     " values (:k, :d, '2', 'TRS', 'C1', '가나', :a)"},
};

class KeptMonthSumsTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        exec("delete from hq2");
        for (const char* w : {"W1", "W2"})
            exec("insert into hq2 (hq2_pk, hq2_name, hq2_ord) values (:k, :k, :k)", {{"k", w}});
        for (const char* p : {"P1", "P2", "P3"})
            exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out, pd_prc_in, pd_stock) values (:k, :k, :k, '1,000', '500', 0)",
                 {{"k", p}});
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_enable) values ('C1', 'C', '3', '가나', 'T')");
    }

    // Every row of a statement as text, in order: what two statements are compared by.
    QStringList rowsOf(const std::function<void(Query&)>& build, const QStringList& fields)
    {
        Query q(dm->main());
        build(q);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList cells;
            for (const QString& f : fields)
                cells << f + QLatin1Char('=') + ListModel::plainNumber(q.value(f));
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }

    // What a list shows under its rows: their count and each field summed as the grid sums it.
    QStringList listedTotals(const std::function<void(Query&)>& build, const QStringList& fields)
    {
        Query q(dm->main());
        build(q);
        q.open();
        std::vector<Money> sums(fields.size());
        for (; !q.eof(); q.next())
            for (int i = 0; i < fields.size(); ++i)
                sums[i] += Money::tryParse(ListModel::plainNumber(q.value(fields[i]))).value_or(Money());
        QStringList out{QString::number(q.recordCount())};
        for (const Money& m : sums)
            out << m.toString();
        return out;
    }
    // The count and sums a totals statement reads as its one row.
    QStringList statedTotals(const std::function<void(Query&)>& build, const QStringList& fields)
    {
        Query q(dm->main());
        build(q);
        q.open();
        QStringList out{q.text("counted_rows")};
        for (const QString& f : fields)
            out << Money::tryParse(ListModel::plainNumber(q.value(f))).value_or(Money()).toString();
        return out;
    }

    // The kept sums per key and product, deltas added up.
    QStringList stockMonths()
    {
        return rowsOf([](Query& q) {
            q.add("select smt_key, pd_pk, sum(smt_rows) as r, sum(smt_qty) as q, sum(smt_sale_rows) as sr,"
                  " sum(smt_sale_qty) as sq, sum(smt_sale_qty_n) as sqn, " + MoneySql::column("sum(smt_sale_amt)", "sa")
                  + ", sum(smt_sale_amt_n) as san, " + MoneySql::column("sum(smt_sale_mg)", "sm")
                  + " from StockMonthSums group by smt_key, pd_pk having sum(smt_rows) <> 0 order by 1, 2");
        }, {"smt_key", "pd_pk", "r", "q", "sr", "sq", "sqn", "sa", "san", "sm"});
    }
    QStringList lineMonths()
    {
        return rowsOf([](Query& q) {
            q.add("select lmt_side, lmt_key, pd_pk, pd_code, pd_name, sum(lmt_rows) as r, sum(lmt_qty) as q, sum(lmt_qty_n) as qn, "
                  + MoneySql::column("sum(lmt_supply)", "s") + ", sum(lmt_supply_n) as sn, " + MoneySql::column("sum(lmt_tax)", "t")
                  + ", sum(lmt_tax_n) as tn from LineMonthSums group by 1, 2, 3, 4, 5 having sum(lmt_rows) <> 0 order by 1, 2, 3, 4, 5");
        }, {"lmt_side", "lmt_key", "pd_pk", "pd_code", "pd_name", "r", "q", "qn", "s", "sn", "t", "tn"});
    }
};

// Statements, initial stock, adjustments and raw rows in random order; every
// reader of the monthly sums against the rows over a table of periods (whole
// months, broken ends, one day, an empty start, dates the calendar does not
// know), stock up to a date from either end, after each round.
TEST_F(KeptMonthSumsTest, TheMonthlySumsReadAsTheRowsAfterEveryKindOfWrite)
{
    std::mt19937 rnd(66);
    auto pick = [&rnd](const QStringList& l) { return l[static_cast<int>(rnd() % l.size())]; };
    QStringList dates;
    for (QDate d(2024, 1, 20); d <= QDate(2024, 4, 10); d = d.addDays(1))
        dates << d.toString("yyyy-MM-dd");
    const QStringList odd{"2024-02-30", "2024-13-01", "2024-3-5", " 024-03-05"};
    const QStringList products{"P1", "P2", "P3", "P9"};
    const QStringList quantities{"1", "1.5", "0.0001", "3", "-2.25", "7"};
    StatementStockWriter& stock = stockBookWriter();
    auto saleLineOf = [&] {
        SaleLine l = saleLine(pick(products), 1, 500 + static_cast<qint64>(rnd() % 2000));
        l.qty = Money::parse(pick(quantities));
        // A renamed product keeps its line's name in the sums per product.
        if (rnd() % 5 == 0)
            l.name = QStringLiteral("새 이름");
        return l;
    };
    QStringList sales, purchases;
    auto saveSale = [&] {
        SaleStatement s;
        s.date = pick(dates);
        s.hqPk = company.pk;
        s.hqCName = company.cname;
        s.custPk = "C1";
        s.custName = "가나";
        s.hq2Pk = rnd() % 2 ? "W1" : "W2";
        s.hq2Name = s.hq2Pk;
        if (rnd() % 4 == 0)
            s.shipDate = pick(dates);
        for (int i = 0, n = 1 + static_cast<int>(rnd() % 3); i < n; ++i)
            s.lines.push_back(saleLineOf());
        ASSERT_EQ(SaleStatementStore::save(dm->main(), s, stock).outcome, SaleStatementStore::Outcome::Saved);
        sales << s.pk;
    };
    auto changeSale = [&] {
        if (sales.isEmpty())
            return;
        auto s = SaleStatementStore::load(dm->main(), pick(sales));
        ASSERT_TRUE(s);
        s->date = pick(dates);
        s->lines.front().qty = Money::parse(pick(quantities));
        if (s->lines.size() > 1)
            s->lines.pop_back();
        else
            s->lines.push_back(saleLineOf());
        ASSERT_EQ(SaleStatementStore::save(dm->main(), *s, stock).outcome, SaleStatementStore::Outcome::Saved);
    };
    auto removeSale = [&] {
        if (!sales.isEmpty()) {
            ASSERT_TRUE(SaleStatementStore::remove(dm->main(), sales.takeAt(static_cast<int>(rnd() % sales.size())), stock));
        }
    };
    auto savePurchase = [&] {
        PurcStatement s;
        s.date = rnd() % 8 == 0 ? pick(odd) : pick(dates);
        s.hqPk = company.pk;
        s.hqCName = company.cname;
        s.custPk = "C1";
        s.custName = "가나";
        s.hq2Pk = "W1";
        s.hq2Name = "W1";
        PurcLine l;
        l.pdPk = pick(products);
        l.code = "A-" + l.pdPk;
        l.name = "상품 " + l.pdPk;
        l.unit = "개";
        l.duty = "F";
        l.qty = Money::parse(pick(quantities));
        l.price = won(300);
        s.lines.push_back(l);
        ASSERT_EQ(PurcStatementStore::save(dm->main(), s, stock).outcome, PurcStatementStore::Outcome::Saved);
        purchases << s.pk;
    };
    auto removePurchase = [&] {
        if (!purchases.isEmpty()) {
            ASSERT_EQ(PurcStatementStore::remove(dm->main(), purchases.takeAt(static_cast<int>(rnd() % purchases.size())), {}, stock),
                      PurcStatementStore::Outcome::Saved);
        }
    };
    auto initial = [&] {
        QList<StockReports::InitialLine> lines;
        for (const char* p : {"P1", "P2"})
            lines.push_back({p, "", p, p, "", "개", "1,000", "", "", pick(quantities)});
        StockReports::saveInitial(dm->main(), {StockReports::InitialChoice::One, "W2", "W2"}, lines, pick(dates));
    };
    int batches = 0;
    QStringList adjustments;
    auto adjust = [&] {
        const QString key = QStringLiteral("2024%1").arg(++batches, 13, 10, QLatin1Char('0'));
        const QString pd = pick(products);
        StockReports::saveAdjustment(dm->main(), key, pick(dates), {"W1", "W1"},
                                     {{pd, "", pd, pd, "", "개", "1,000", pick(quantities), "조정"}});
        adjustments << key + ' ' + pd;
    };
    auto unadjust = [&] {
        if (adjustments.isEmpty())
            return;
        const QStringList a = adjustments.takeAt(static_cast<int>(rnd() % adjustments.size())).split(' ');
        StockReports::deleteAdjustment(dm->main(), a[0], a[1], "SAD");
    };
    // Rows no document writes: a date the calendar does not know, no quantity, a
    // moved date; and a save that was rolled back.
    int raw = 0;
    auto rawRows = [&] {
        exec("insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, pd_price, sb_origin, mg_amt)"
             " values (:k, :d, :io, :p, :q, 1000, :o, 150)",
             {{"k", QStringLiteral("X%1").arg(++raw)}, {"d", pick(odd)}, {"io", rnd() % 2 ? "1" : "2"}, {"p", pick(products)},
              {"q", rnd() % 3 ? QVariant(1.25) : QVariant(QMetaType(QMetaType::Double))}, {"o", rnd() % 2 ? "TRS" : "SAD"}});
        exec("update StockBook set sb_date = :d where sb_pk = :k", {{"d", pick(dates)}, {"k", QStringLiteral("X%1").arg(1 + rnd() % raw)}});
        Transaction tx(dm->main());
        StockRow r;
        r.key = "ROLLED";
        r.date = pick(dates);
        r.pdPk = "P1";
        r.qty = won(99);
        StockBook::insertRows(tx, StockKind::Sale, {r});
        Query(dm->main(), "insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_qty) values ('ROLLED', '001', '2024-02-10', 'P1', 5)").exec();
    };

    const std::vector<std::pair<QString, QString>> periods{
        {"2024-02-01", "2024-03-31"}, {"2024-01-25", "2024-03-10"}, {"2024-03-31", "2024-02-01"}, {"2024-02-29", "2024-02-29"},
        {"2024-02-01", "2024-02-29"}, {kBlank, "2024-02-29"},       {kBlank, "2024-03-10"},       {"2024-02-30", "2024-04-01"},
        {"2024-01-01", "2024-02-30"}, {"2024-02-15", kBlank},       {"2023-12-31", "2024-04-30"}};
    int compared = 0;
    auto compareAll = [&](const char* stage) {
        for (const auto& [d1, d2] : periods) {
            const std::string what = std::string(stage) + " " + d1.toStdString() + " ~ " + d2.toStdString();
            const QString from = d1 == kBlank ? QString("") : d1;
            // Up to a date from its start, and from today's end (a today near it).
            for (const QString& today : {QString("2026-12-31"), QString("2024-04-20")})
                EXPECT_EQ(shown(StockMonths::stockOfPeriod(dm->main(), from, d2, today)),
                          shown(StockMonths::plainStockOfPeriod(dm->main(), from, d2)))
                    << what << " today " << today.toStdString();
            const QStringList profitFields{"pd_pk", "pd_code", "pd_name", "sum_qty", "sum_supply", "sum_mg", "avg_mgr"};
            const QStringList profit = rowsOf([&](Query& q) { StockReports::profitListFromRows(q, d1, d2); }, profitFields);
            EXPECT_EQ(rowsOf([&](Query& q) { StockReports::profitList(q, d1, d2); }, profitFields), profit) << what;
            // The screens count and sum a long list by statements of their own.
            EXPECT_EQ(statedTotals([&](Query& q) { StockReports::profitCount(q, d1, d2); }, {}),
                      QStringList{QString::number(profit.size())}) << what;
            const QStringList sumFields{"pd_pk", "pd_code", "pd_name", "pd_qty", "pd_supply", "pd_tax", "pd_total"};
            const QStringList totalFields{"pd_supply", "pd_tax", "pd_total"};
            for (ReportSide side : {ReportSide::Sale, ReportSide::Purchase}) {
                const QStringList lines = rowsOf([&](Query& q) { StatusBook::productSumsFromLines(q, side, d1, d2); }, sumFields);
                EXPECT_EQ(rowsOf([&](Query& q) { StatusBook::productSums(q, side, StatusBook::By::All, {}, d1, d2); }, sumFields), lines)
                    << what;
                for (const auto& [by, key] : {std::pair{StatusBook::By::All, QString()}, std::pair{StatusBook::By::Customer, QString("C1")}})
                    EXPECT_EQ(statedTotals([&](Query& q) { StatusBook::productTotals(q, side, by, key, d1, d2); }, totalFields),
                              listedTotals([&](Query& q) { StatusBook::productSums(q, side, by, key, d1, d2); }, totalFields))
                        << what << " by " << static_cast<int>(by);
                compared += !lines.isEmpty();
            }
            compared += !profit.isEmpty();
        }
    };
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 12; ++i) {
            switch (rnd() % 9) {
            case 0: case 1: saveSale(); break;
            case 2: changeSale(); break;
            case 3: removeSale(); break;
            case 4: savePurchase(); break;
            case 5: removePurchase(); break;
            case 6: initial(); break;
            case 7: adjust(); unadjust(); break;
            case 8: rawRows(); break;
            }
        }
        compareAll("deltas");
        if (round % 2 == 1) {
            TotalsFolder::foldNoted();
            ASSERT_TRUE(TotalsFolder::fold(dm->main(), StockBook::keptSums()));
            ASSERT_TRUE(TotalsFolder::fold(dm->main(), LineMonthTotals::keptSums()));
            exec("execute procedure fold_stock_totals(0)");
            exec("execute procedure fold_line_month_totals(0)");
            compareAll("folded");
            // Every delta merged into its month's one kept row.
            EXPECT_EQ(scalar("select count(*) as n from StockMonthDelta"), "0");
            EXPECT_EQ(scalar("select count(*) as n from LineMonthDelta"), "0");
            EXPECT_EQ(scalar("select count(*) as n from StockMonthTotal where smt_kept_pd is null"), "0");
            EXPECT_EQ(scalar("select count(*) as n from LineMonthTotal where lmt_kept_side is null"), "0");
            EXPECT_EQ(scalar("select count(*) as n from (select smt_key from StockMonthTotal group by smt_key, pd_pk having count(*) > 1)"), "0");
            EXPECT_EQ(scalar("select count(*) as n from (select lmt_key from LineMonthTotal"
                             " group by lmt_side, lmt_key, pd_pk, pd_code, pd_name having count(*) > 1)"), "0");
        }
    }
    EXPECT_GT(compared, 60);
    // The kept sums are the sums made anew from the rows; made anew, one row a key.
    const QStringList keptStock = stockMonths(), keptLines = lineMonths();
    ASSERT_FALSE(keptStock.isEmpty());
    ASSERT_FALSE(keptLines.isEmpty());
    {
        Transaction tx(dm->main());
        StockMonths::rebuild(tx);
        LineMonthTotals::rebuild(tx);
        tx.commit();
    }
    EXPECT_EQ(stockMonths(), keptStock);
    EXPECT_EQ(lineMonths(), keptLines);
    EXPECT_EQ(scalar("select count(*) as n from (select smt_key from StockMonthTotal group by smt_key, pd_pk having count(*) > 1)"), "0");
    compareAll("rebuilt");
}

// Two folds at once can each make a month's kept row from deltas the other did
// not see. The next fold merges them all into one row a month, the sums
// unchanged.
TEST_F(KeptMonthSumsTest, AMonthWithSeveralKeptRowsIsMergedIntoOneByTheNextFold)
{
    StatementStockWriter& stock = stockBookWriter();
    auto sell = [&](const char* date, const char* qty) {
        SaleStatement s;
        s.date = QLatin1String(date);
        s.hqPk = company.pk;
        s.hqCName = company.cname;
        s.custPk = "C1";
        s.custName = "가나";
        s.hq2Pk = "W1";
        s.hq2Name = "W1";
        for (const char* p : {"P1", "P2"}) {
            SaleLine l = saleLine(QLatin1String(p), 1, 1200);
            l.qty = Money::parse(QString::fromLatin1(qty));
            s.lines.push_back(l);
        }
        ASSERT_EQ(SaleStatementStore::save(dm->main(), s, stock).outcome, SaleStatementStore::Outcome::Saved);
    };
    sell("2024-03-04", "2");
    sell("2024-03-09", "0.5");
    // Every delta so far taken for a kept row of its own.
    const QString stockColumns = "smt_key, pd_pk, smt_rows, smt_qty, smt_sale_rows, smt_sale_qty, smt_sale_qty_n,"
                                 " smt_sale_amt, smt_sale_amt_n, smt_sale_mg";
    const QString lineColumns = "lmt_side, lmt_key, pd_pk, pd_code, pd_name, lmt_rows, lmt_qty, lmt_qty_n, lmt_supply,"
                                " lmt_supply_n, lmt_tax, lmt_tax_n";
    exec("insert into StockMonthTotal (" + stockColumns + ", smt_kept_pd, smt_kept_key) select " + stockColumns
         + ", pd_pk, smt_key from StockMonthDelta");
    exec("delete from StockMonthDelta");
    exec("insert into LineMonthTotal (" + lineColumns + ", lmt_kept_side, lmt_kept_key, lmt_kept_pd) select " + lineColumns
         + ", lmt_side, lmt_key, pd_pk from LineMonthDelta");
    exec("delete from LineMonthDelta");
    ASSERT_EQ(scalar("select count(*) as n from StockMonthTotal where smt_key = 'M2024-03'"), "4");
    sell("2024-03-20", "1.25");
    const QStringList keptStock = stockMonths(), keptLines = lineMonths();
    exec("execute procedure fold_stock_totals(0)");
    exec("execute procedure fold_line_month_totals(0)");
    EXPECT_EQ(stockMonths(), keptStock);
    EXPECT_EQ(lineMonths(), keptLines);
    EXPECT_EQ(scalar("select count(*) as n from StockMonthTotal where smt_key = 'M2024-03'"), "2");
    EXPECT_EQ(scalar("select count(*) as n from LineMonthTotal where lmt_key = 'M2024-03'"), "2");
    EXPECT_EQ(scalar("select count(*) as n from StockMonthTotal where smt_kept_pd is distinct from pd_pk"), "0");
    {
        Transaction tx(dm->main());
        StockMonths::rebuild(tx);
        LineMonthTotals::rebuild(tx);
        tx.commit();
    }
    EXPECT_EQ(stockMonths(), keptStock);
    EXPECT_EQ(lineMonths(), keptLines);
}

// A program's first save is merged by its own fold, as every later one is.
TEST_F(KeptMonthSumsTest, TheFirstSaveOfAProgramIsMergedByItsOwnFold)
{
    SaleStatement s;
    s.date = "2024-03-04";
    s.hqPk = company.pk;
    s.hqCName = company.cname;
    s.custPk = "C1";
    s.custName = "가나";
    s.hq2Pk = "W1";
    s.hq2Name = "W1";
    s.lines.push_back(saleLine("P1", 2, 1200));
    s.lines.push_back(saleLine("P2", 3, 1200));
    ASSERT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome, SaleStatementStore::Outcome::Saved);
    TotalsFolder::foldNoted();
    EXPECT_EQ(scalar("select count(*) as n from StockMonthDelta"), "0");
    EXPECT_EQ(scalar("select count(*) as n from LineMonthDelta"), "0");
    EXPECT_EQ(scalar("select count(*) as n from LineMonthTotal where lmt_kept_key = 'M2024-03' and lmt_qty = 20000"), "1");
    // The month's two lines of one department and employee: one row once merged.
    EXPECT_EQ(scalar("select count(*) as n from SaleOrgTotal"), "1");
}

// A write that would take a month's sum (per product, per customer, or per
// department and employee) past the money type is refused before its commit,
// whether that month was merged or not; the next month is not.
TEST_F(KeptMonthSumsTest, AWriteThatWouldTakeAMonthsSumPastTheMoneyTypeIsRefused)
{
    int key = 0;
    int year = 2023;
    for (const MonthWrite& c : kMonthWrites) {
        // A year of its own for each case: the lines of one reach the other's sums too.
        ++year;
        // Written as a writer does: noted, then checked by the commit.
        const auto write = [&](const char* monthDay) {
            Transaction tx(dm->main());
            TotalsFolder::noteWrite(dm->main(), *c.totals);
            Query q(dm->main(), QLatin1String(c.insert));
            q.param("k", QStringLiteral("2024%1").arg(++key, 13, 10, QLatin1Char('0')));
            q.param("d", QStringLiteral("%1-%2").arg(year).arg(QLatin1String(monthDay)));
            q.param("a", "99999999999999.9999");
            q.exec();
            try {
                tx.commit();
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(), TotalsFolder::roomRefusal());
                return false;
            }
            return true;
        };
        for (int i = 0; i < 9; ++i) {
            EXPECT_TRUE(write("05-10")) << i;
            if (i == 4) {
                ASSERT_TRUE(TotalsFolder::fold(dm->main(), *c.totals));
            }
        }
        EXPECT_FALSE(write("05-20"));
        EXPECT_TRUE(write("06-10"));
        ASSERT_TRUE(TotalsFolder::fold(dm->main(), *c.totals));
        EXPECT_FALSE(write("05-20"));
    }
    EXPECT_EQ(scalar("select count(*) as n from StockBook"), "10");
    EXPECT_EQ(scalar("select count(*) as n from TransSale2"), "20");
    // The lines' sums are kept per name the product was sold under, as the
    // fold merges and the list shows them: a full month under one name leaves
    // room under another.
    for (int i = 0; i < 10; ++i) {
        Transaction tx(dm->main());
        Query q(dm->main(), "insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_name, pd_qty, pd_supply, pd_tax)"
                            " values (:k, '001', '2030-05-10', 'P1', :n, 1, 99999999999999.9999, 0)");
        q.param("k", QStringLiteral("2030%1").arg(i, 13, 10, QLatin1Char('0'))).param("n", i < 9 ? "연필" : "색연필");
        q.exec();
        EXPECT_NO_THROW(TotalsFolder::checkRoom(dm->main(), LineMonthTotals::keptSums())) << i;
        tx.commit();
    }
}

// The database's check puts a sum's two parts together exactly: at the money
// type's edges and the quantity's (ten-thousandths in 64 bits), with parts of
// opposite signs whose whole part alone would not fit.
TEST_F(KeptMonthSumsTest, TheRoomCheckPutsASumsPartsTogetherExactlyAtTheEdges)
{
    struct Case {
        const char* function;
        qint64 hi;
        const char* lo;
        const char* fits;
    };
    const Case cases[] = {
        {"money_sum_fits", 922337203685477LL, "0.5807", "1"},
        {"money_sum_fits", 922337203685477LL, "0.5808", "0"},
        {"money_sum_fits", 922337203685478LL, "-0.4193", "1"},
        {"money_sum_fits", 922337203685478LL, "-0.4192", "0"},
        {"money_sum_fits", -922337203685477LL, "-0.5808", "1"},
        {"money_sum_fits", -922337203685477LL, "-0.5809", "0"},
        {"money_sum_fits", -922337203685479LL, "1.4192", "1"},
        {"money_sum_fits", 922337203685476LL, "1.5807", "1"},
        {"money_sum_fits", 922337203685476LL, "1.5808", "0"},
        {"qty_sum_fits", 92233720368LL, "54775807", "1"},
        {"qty_sum_fits", 92233720368LL, "54775808", "0"},
        {"qty_sum_fits", 92233720369LL, "-45224193", "1"},
        {"qty_sum_fits", 92233720369LL, "-45224192", "0"},
        {"qty_sum_fits", -92233720368LL, "-54775808", "1"},
        {"qty_sum_fits", -92233720368LL, "-54775809", "0"},
        {"qty_sum_fits", 92233720367LL, "154775807", "1"},
        {"qty_sum_fits", 92233720367LL, "154775808", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scalar(QStringLiteral("select %1(:h, :l) as n from rdb$database").arg(QLatin1String(c.function)),
                         {{"h", QVariant::fromValue<qlonglong>(c.hi)}, {"l", QString::fromLatin1(c.lo)}}),
                  QLatin1String(c.fits))
            << c.function << " " << c.hi << " " << c.lo;
}

// Amounts of both signs whose month ends inside the money type though a running
// sum of them leaves it on the way: the engine refuses such a plain sum, and the
// check takes the sum again in parts and lets the write through; one more such
// amount, and the month's sum itself no longer fits.
TEST_F(KeptMonthSumsTest, ASumThatLeavesTheMoneyTypeOnTheWayButEndsInsideItFits)
{
    int key = 0;
    int year = 2040;
    for (const MonthWrite& c : kMonthWrites) {
        ++year;
        Transaction tx(dm->main());
        TotalsFolder::noteWrite(dm->main(), *c.totals);
        const auto add = [&](int sign) {
            Query q(dm->main(), QLatin1String(c.insert));
            q.param("k", QStringLiteral("2040%1").arg(++key, 13, 10, QLatin1Char('0')));
            q.param("d", QStringLiteral("%1-05-10").arg(year));
            q.param("a", QString::number(900000000000000LL * sign));
            q.exec();
        };
        // Summed in the order written, or grouped by the engine with either sign
        // first, two of one sign pass the limit before the third of the other.
        for (const int sign : {-1, -1, 1, 1, 1})
            add(sign);
        EXPECT_NO_THROW(TotalsFolder::checkRoom(dm->main(), *c.totals)) << c.totals->name.toStdString();
        add(1);
        try {
            TotalsFolder::checkRoom(dm->main(), *c.totals);
            ADD_FAILURE() << c.totals->name.toStdString() << ": a month of 1,800,000,000,000,000 won let through";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), TotalsFolder::roomRefusal());
        }
    }
}

// Books that already hold a month past the money type (two PCs' saves that each
// fitted alone, or rows another program wrote): making the kept sums anew, as
// the program does after its schema steps at sign-in, keeps every figure
// instead of failing, and the folds after it go on.
TEST_F(KeptMonthSumsTest, SumsMadeAnewOverBooksWithAMonthPastTheMoneyTypeKeepEveryFigure)
{
    int key = 0;
    for (const MonthWrite& w : kMonthWrites)
        for (int i = 0; i < 2; ++i) {
            Query q(dm->main(), QLatin1String(w.insert));
            q.param("k", QStringLiteral("2050%1").arg(++key, 13, 10, QLatin1Char('0')));
            q.param("d", "2050-05-10");
            q.param("a", "900000000000000");
            q.exec();
        }
    {
        Transaction tx(dm->main());
        ASSERT_NO_THROW(KeptTotals::rebuild(tx));
        tx.commit();
    }
    // Each kept sum of the month, its whole won added up row by row, against the books'.
    const std::pair<const char*, const char*> sums[] = {
        {"select sum(cast(trunc(smt_sale_amt) as bigint)) as n from StockMonthSums where smt_key = 'M2050-05'",
         "select sum(cast(trunc(pd_price * pd_qty) as bigint)) as n from StockBook where sb_date starting '2050-05'"},
        {"select sum(cast(trunc(lmt_supply) as bigint)) as n from LineMonthSums where lmt_key = 'M2050-05'",
         "select sum(cast(trunc(pd_supply) as bigint)) as n from TransSale2 where ts_date starting '2050-05'"},
        {"select sum(cast(trunc(sot_supply) as bigint)) as n from SaleOrgTotal where sot_key = 'M2050-05'",
         "select sum(cast(trunc(pd_supply) as bigint)) as n from TransSale2 where ts_date starting '2050-05'"},
        {"select sum(cast(trunc(ts_total) as bigint)) as n from CollectTotal where cbt_month = '2050-05'",
         "select sum(cast(trunc(ts_total) as bigint)) as n from CollectBook where cb_date starting '2050-05'"},
    };
    for (const auto& [kept, books] : sums) {
        EXPECT_EQ(scalar(QLatin1String(kept)), scalar(QLatin1String(books))) << kept;
        EXPECT_NE(scalar(QLatin1String(books)), "") << books;
    }
    for (const MonthWrite& w : kMonthWrites)
        EXPECT_TRUE(TotalsFolder::fold(dm->main(), *w.totals)) << w.totals->name.toStdString();
    EXPECT_EQ(scalar("select sum(cast(trunc(lmt_supply) as bigint)) as n from LineMonthSums where lmt_key = 'M2050-05'"),
              "3600000000000000");
}

// Books with one key past the money type among others that fit: making the
// sums anew keeps only that key a row for each book row, merges every other
// key into one row, and the user log names the sum as the screens do.
TEST_F(KeptMonthSumsTest, SumsMadeAnewKeepOnlyTheKeyPastTheMoneyTypeAsRows)
{
    int key = 0;
    const auto write = [&](const MonthWrite& w, const QString& date, const QString& amount) {
        Query q(dm->main(), QLatin1String(w.insert));
        q.param("k", QStringLiteral("2050%1").arg(++key, 13, 10, QLatin1Char('0')));
        q.param("d", date);
        q.param("a", amount);
        q.exec();
    };
    for (const MonthWrite& w : kMonthWrites) {
        for (int i = 0; i < 2; ++i)
            write(w, "2050-05-10", "900000000000000");
        for (int month = 1; month <= 4; ++month)
            for (int i = 0; i < 3; ++i)
                write(w, QStringLiteral("2050-%1-0%2").arg(month, 2, 10, QLatin1Char('0')).arg(i + 1), "1000");
    }
    const UserLogContext who{"site", "tester", false, {}, {}};
    {
        Transaction tx(dm->main());
        ASSERT_NO_THROW(KeptTotals::rebuild(tx, who));
        tx.commit();
    }
    // Per kept table: its key, the month's part of it.
    const std::pair<const char*, const char*> kept[] = {
        {"StockMonthTotal", "smt_kept_pd || '/' || smt_kept_key"},
        {"LineMonthTotal", "lmt_kept_side || '/' || lmt_kept_key || '/' || coalesce(lmt_kept_pd, '') || '/'"
                           " || coalesce(pd_code, '') || '/' || coalesce(pd_name, '')"},
        {"SaleOrgTotal", "sot_key || '/' || coalesce(emo_pk, '') || '/' || coalesce(emp_pk, '')"},
        {"CollectTotal", "cust_pk || '/' || coalesce(cust_name, '') || '/' || cbt_side || '/' || cbt_month"},
        {"StockTotal", "pd_pk"},
    };
    for (const auto& [table, k] : kept) {
        const QString keys = QStringLiteral("select %1 as k, count(*) as c from %2 group by 1").arg(k, table);
        EXPECT_EQ(scalar("select count(*) as n from (" + keys + ") where c > 1 and k not containing '2050-05'"), "0")
            << table;
        EXPECT_NE(scalar("select count(*) as n from (" + keys + ")"), "0") << table;
    }
    for (const char* sql : {"select count(*) as n from StockMonthTotal where smt_kept_key = 'M2050-05'",
                            "select count(*) as n from LineMonthTotal where lmt_kept_key = 'M2050-05' and lmt_kept_pd = 'P1'",
                            "select count(*) as n from SaleOrgTotal where sot_key = 'M2050-05'"})
        EXPECT_GE(scalar(QLatin1String(sql)).toInt(), 2) << sql;
    EXPECT_EQ(scalar("select count(*) as n from CollectTotal where cbt_month = '2050-05'"), "2");
    // Each such sum named once, in the screens' words, beside its key.
    EXPECT_EQ(scalar("select count(*) as n from UserLog where log_event like '%범위 초과'"), "4");
    EXPECT_EQ(scalar("select count(*) as n from UserLog where log_event like '%Total%'"), "0");
    EXPECT_EQ(scalar("select count(*) as n from UserLog where log_event = '거래처 잔액 합계 범위 초과'"
                     " and log_eventobj containing 'C1'"),
              "1");
    // The figures are the books' and the folds go on.
    EXPECT_EQ(scalar("select sum(cast(trunc(ts_total) as bigint)) as n from CollectTotal"),
              scalar("select sum(cast(trunc(ts_total) as bigint)) as n from CollectBook"));
    for (const MonthWrite& w : kMonthWrites)
        EXPECT_TRUE(TotalsFolder::fold(dm->main(), *w.totals)) << w.totals->name.toStdString();
}

// A database of the version before the monthly sums per product, with rows in
// its books: the steps bring in the sums, made from the rows, and their triggers.
TEST_F(KeptMonthSumsTest, AnEarlierDatabaseGetsItsMonthlySumsFromItsRows)
{
    const QStringList newSteps{"0096_stock_month_totals.sql", "0097_stock_month_totals_trigger.sql",
                               "0098_line_month_totals.sql", "0099_line_month_totals_trigger.sql",
                               "0101_folds_pass_over_what_does_not_fit.sql", "0102_month_totals_kept_rows.sql",
                               "0103_month_totals_fold_kept_rows.sql", "0104_room_checks.sql",
                               "0105_stock_month_totals_no_id_index.sql", "0106_line_month_totals_no_id_index.sql",
                               "0107_room_check_in_one.sql", "0108_month_deltas_apart.sql",
                               "0109_room_check_plain_first.sql"};
    const QString old = file("old-schema");
    makeEarlierSchema(old, 109, newSteps);
    const QString path = file("old.fdb");
    QString error;
    ASSERT_TRUE(Schema::createDatabase(path, Schema::mainFiles(old), &error)) << error.toStdString();
    {
        QSqlDatabase db = addDatabaseFile("older", path);
        ASSERT_TRUE(db.open());
        for (const char* sql : {
                 "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, pd_price, sb_origin, mg_amt)"
                 " values ('S1', '2024-03-05', '2', 'P1', 2.5, 1000, 'TRS', 700)",
                 "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) values ('B1', '2024-02-01', '1', 'P1', 10, 'TRP')",
                 "insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_supply, pd_tax)"
                 " values ('S1', '001', '2024-03-05', 'P1', 'A-1', '연필', 2.5, 2500, 250)",
                 "insert into TransPurc2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_supply)"
                 " values ('B1', '001', '2024-02-01', 'P1', 'A-1', '연필', 10, 5000)"})
            Query(db, QString::fromUtf8(sql)).exec();
        Schema::setAfterSteps([](const QSqlDatabase& d, const QStringList&) {
            Transaction tx(d);
            KeptTotals::rebuild(tx);
            tx.commit();
        });
        const Schema::Outcome o = Schema::bringForward(db, Schema::mainFiles(schemaFolder()));
        Schema::setAfterSteps({});
        ASSERT_TRUE(o.ok) << o.failedStep.toStdString() << ": " << o.error.toStdString();
        // What is left of them as steps; their procedures and triggers come as live code.
        EXPECT_EQ(o.applied, QStringList({"0096_stock_month_totals", "0098_line_month_totals", "0102_month_totals_kept_rows",
                                          "0105_stock_month_totals_no_id_index", "0106_line_month_totals_no_id_index",
                                          "0108_month_deltas_apart", "0110_invoice_line_refs",
                                          "0130_kept_sums_per_kind", "0135_invoice_issuing_state", "0136_attachments",
                                          "0140_kept_sums_owed", "0141_invoice_send_guard",
                                          "0142_sale_org_total_id_index", "0143_invoice_send_owner"}));
        auto rows = [&](const QString& sql, const QStringList& fields) {
            Query q(db, sql);
            q.open();
            QStringList out;
            for (; !q.eof(); q.next()) {
                QStringList cells;
                // Side codes come padded and money as four decimals; compared as plain figures.
                for (const QString& f : fields) {
                    const QString t = q.text(f).trimmed();
                    const auto m = Money::tryParse(t);
                    cells << (m ? m->toString() : t);
                }
                out << cells.join(' ');
            }
            return out;
        };
        const QStringList stockFields{"smt_key", "pd_pk", "r", "q", "sr", "sq", "sa", "sm"};
        const QString stock = "select smt_key, pd_pk, sum(smt_rows) as r, sum(smt_qty) as q, sum(smt_sale_rows) as sr,"
                              " sum(smt_sale_qty) as sq, " + MoneySql::column("sum(smt_sale_amt)", "sa") + ", "
                              + MoneySql::column("sum(smt_sale_mg)", "sm") + " from StockMonthSums group by 1, 2 order by 1, 2";
        EXPECT_EQ(rows(stock, stockFields), QStringList({"M2024-02 P1 1 100000 0 0 0 0", "M2024-03 P1 1 -25000 1 25000 2500 700"}));
        const QStringList lineFields{"lmt_side", "lmt_key", "pd_name", "r", "q", "s", "t"};
        const QString lines = "select lmt_side, lmt_key, pd_name, sum(lmt_rows) as r, sum(lmt_qty) as q, "
                              + MoneySql::column("sum(lmt_supply)", "s") + ", " + MoneySql::column("sum(lmt_tax)", "t")
                              + " from LineMonthSums group by 1, 2, 3 order by 1, 2, 3";
        EXPECT_EQ(rows(lines, lineFields), QStringList({"P M2024-02 연필 1 100000 5000 0", "S M2024-03 연필 1 25000 2500 250"}));
        // The triggers keep them from then on.
        Query(db, "delete from StockBook where sb_pk = 'S1'").exec();
        Query(db, "delete from TransSale2 where ts_pk = 'S1'").exec();
        EXPECT_EQ(rows(stock, stockFields), QStringList({"M2024-02 P1 1 100000 0 0 0 0", "M2024-03 P1 0 0 0 0 0 0"}));
        EXPECT_EQ(rows(lines, lineFields), QStringList({"P M2024-02 연필 1 100000 5000 0", "S M2024-03 연필 0 0 0 0"}));
        db.close();
    }
    QSqlDatabase::removeDatabase("older");
}

}
