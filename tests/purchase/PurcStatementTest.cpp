// The purchase statement's rules and its store: what one save, change, return
// and removal leave in the five tables, and the balance and stock they move.
#include "Print.h"
#include "TestEnv.h"

#include "books/CollectBook.h"
#include "core/AmountText.h"
#include "books/PriceLog.h"
#include "books/StockBook.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "documents/PurcStatementStore.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

Money m(const char* text)
{
    return Money::fromAmountText(QString::fromUtf8(text));
}

PurcLine line(const QString& pk, const char* qty, const char* price, const char* duty = "F")
{
    PurcLine l;
    l.pdPk = pk;
    l.code = QStringLiteral("A-") + pk;
    l.name = QStringLiteral("상품 ") + pk;
    l.unit = QStringLiteral("개");
    l.duty = QString::fromLatin1(duty);
    if (*qty)
        l.qty = m(qty);
    if (*price)
        l.price = m(price);
    return l;
}

PurcStatement statement(std::vector<PurcLine> lines = {}, const QString& date = QStringLiteral("2024-03-05"))
{
    PurcStatement s;
    s.date = date;
    s.hqPk = QStringLiteral("1");
    s.hqCName = QStringLiteral("우리상사");
    s.custPk = QStringLiteral("S1");
    s.custName = QStringLiteral("가나공업");
    s.emoPk = QStringLiteral("E1");
    s.emoName = QStringLiteral("구매부");
    s.hq2Pk = QStringLiteral("W1");
    s.hq2Name = QStringLiteral("본사 창고");
    s.lines = std::move(lines);
    return s;
}

QString amounts(const PurcLine& l)
{
    const auto t = [](const std::optional<Money>& v) { return v ? FormatAmountText(*v) : QStringLiteral("-"); };
    return t(l.supply) + "/" + t(l.tax) + "/" + t(l.total);
}

}

// Quantity × price to the won (ties to even), tax at the rate, a tax-free line
// or the VAT box off without tax; a VAT-included line split 10/11.
TEST(PurcRules, LinesFollowQuantityPriceRateAndVatBox)
{
    struct Case {
        const char *qty, *price, *duty;
        bool vatOn, included;
        const char* typed;
        const char* expected;
    } cases[] = {
        {"0.5", "5", "F", true, false, "", "2/0/2"},
        {"1.5", "5", "F", true, false, "", "8/1/9"},
        {"1", "25", "F", true, false, "", "25/2/27"},
        {"1", "35", "F", true, false, "", "35/4/39"},
        {"3", "333.5", "F", true, false, "", "1,000/100/1,100"},
        {"1", "1,005", "F", true, false, "", "1,005/100/1,105"},
        {"2", "1,000", "T", true, false, "", "2,000/0/2,000"},
        {"2", "1,000", "F", false, false, "", "2,000/0/2,000"},
        {"1", "11,000", "F", false, true, "11,000", "10,000/0/10,000"},
        // The typed VAT-included total stays what the line adds up to.
        {"1", "10,000", "F", true, true, "5,000", "4,545/455/5,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " x " + c.price);
        PurcLine l = line("P1", c.qty, c.price, c.duty);
        l.vatIncluded = c.included;
        if (*c.typed)
            l.typedTotal = m(c.typed);
        PurcStatement s = statement({l});
        s.vatOn = c.vatOn;
        ProcPriceAll(s);
        EXPECT_EQ(amounts(s.lines[0]), QString::fromUtf8(c.expected));
        EXPECT_EQ(s.total, *s.lines[0].total);
    }
}

TEST(PurcRules, EnterRulesSplitRefuseAndTotal)
{
    PurcStatement s = statement({line("P1", "1", "10,000"), line("P2", "", "500")});
    s.discount = won(1000);
    s.receivable = won(50000);
    EXPECT_TRUE(ProcPrice(s, 0).ok());
    EXPECT_EQ(amounts(s.lines[0]), "10,000/1,000/11,000");
    EXPECT_EQ(s.total, won(10000));
    EXPECT_EQ(s.sum, won(60000));
    // A missing quantity is refused on its cell.
    const RuleResult missing = ProcPrice(s, 1);
    EXPECT_EQ(missing.messages, QStringList{"수량을 확인하십시오."});
    EXPECT_EQ(missing.focusColumn, PurcCol::Qty);

    // 11,000 typed for 1 × 10,000 is not below the price with VAT: only the mark goes.
    s.lines[0].total = won(11000);
    DividePrice(s, 0);
    EXPECT_FALSE(s.lines[0].vatIncluded);
    EXPECT_EQ(amounts(s.lines[0]), "10,000/1,000/11,000");
    s.lines[0].total = won(10000);
    DividePrice(s, 0);
    EXPECT_TRUE(s.lines[0].vatIncluded);
    EXPECT_EQ(amounts(s.lines[0]), "9,091/909/10,000");

    // 100,000,000,000 won of supply does not fit; 99,999,999,999 does.
    PurcStatement big = statement({line("P1", "1", "100,000,000,000"), line("P2", "1", "99,999,999,999")});
    EXPECT_EQ(ProcPrice(big, 0).messages, QStringList{"공급가액을 확인하십시오."});
    EXPECT_FALSE(big.lines[0].supply);
    EXPECT_TRUE(ProcPrice(big, 1).ok());
    EXPECT_EQ(lineBeyondSupply(big.lines), 0);
}

// A VAT-included total is compared with quantity × price with VAT by its size
// and sign, so a negative line splits as a positive one does.
TEST(PurcRules, AVatIncludedTotalIsComparedBySizeAndSign)
{
    struct Case {
        const char *qty, *price, *typed;
        bool included;
        const char* expected;
    } cases[] = {
        {"1", "10,000", "10,000", true, "9,091/909/10,000"},
        {"-1", "10,000", "-10,000", true, "-9,091/-909/-10,000"},
        {"1", "-10,000", "-10,000", true, "-9,091/-909/-10,000"},
        {"-1", "10,000", "-11,000", false, "-10,000/-1,000/-11,000"},
        {"-1", "10,000", "-20,000", false, "-10,000/-1,000/-11,000"},
        {"1", "10,000", "-5,000", false, "10,000/1,000/11,000"},
        {"-1", "10,000", "5,000", false, "-10,000/-1,000/-11,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " x " + c.price + ", " + c.typed);
        PurcStatement s = statement({line("P1", c.qty, c.price)});
        ASSERT_TRUE(ProcPrice(s, 0).ok());
        s.lines[0].total = m(c.typed);
        const RuleResult r = DividePrice(s, 0);
        EXPECT_EQ(s.lines[0].vatIncluded, c.included);
        EXPECT_EQ(amounts(s.lines[0]), QString::fromUtf8(c.expected));
        // A typed total the line does not show is told.
        EXPECT_EQ(r.messages.isEmpty(), s.lines[0].total == m(c.typed)) << r.messages.join('|').toStdString();
        if (!r.messages.isEmpty()) {
            EXPECT_TRUE(r.messages[0].startsWith(QStringLiteral("입력한 합계금액 ") + c.typed + "원은"))
                << r.messages[0].toStdString();
        }
        // Stored as shown: the save prices every line again.
        ProcPriceAll(s);
        EXPECT_EQ(amounts(s.lines[0]), QString::fromUtf8(c.expected));
    }
}

// A stored statement sets the VAT box from its lines without repricing them: a
// taxable line of a few won has no tax either way.
TEST(PurcRules, TheVatBoxOfStoredLines)
{
    PurcLine small = line("P1", "1", "3");
    small.supply = won(3);
    small.tax = won(0);
    PurcLine stripped = line("P2", "1", "1,000");
    stripped.supply = won(1000);
    stripped.tax = won(0);
    PurcLine taxFree = line("P3", "1", "1,000", "T");
    taxFree.supply = won(1000);
    taxFree.tax = won(0);
    EXPECT_TRUE(vatOnForStoredLines({small, taxFree}, 10));
    EXPECT_FALSE(vatOnForStoredLines({small, stripped}, 10));
    EXPECT_FALSE(vatOnForStoredLines({stripped, small}, 10));
}

namespace {

class PurcStoreTest : public DatabaseTest {
protected:
    QSqlDatabase db() const { return dm->main(); }
    QStringList rows(const QString& table, const QString& keyColumn, const QString& key, const QStringList& columns)
    {
        Query q(db());
        QStringList parts;
        for (const QString& c : columns)
            parts << QStringLiteral("coalesce(cast(%1 as varchar(200)), '')").arg(c);
        q.add(QStringLiteral("select %1 as r from %2 where %3 = :k order by 1")
                  .arg(parts.join(" || '|' || "), table, keyColumn));
        q.param("k", key);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.text("r");
        return out;
    }
    PurcStatementStore::SaveResult save(PurcStatement& s)
    {
        return PurcStatementStore::save(db(), s, stockBookWriter());
    }
    Money stock(const QString& pd)
    {
        return StockBook::currentStock(db(), "2099-12-31").value(pd);
    }
    Money payable(const QString& date = "2099-12-31")
    {
        return CollectBook::balanceAsOf(db(), CollectBook::Balance::Payable, "S1", date);
    }
};

}

// One save writes the header, its lines in order (empty rows dropped first, so
// the total is the sum of the stored lines), the payable row, stock-in rows
// dated by the receiving date and the price log.
TEST_F(PurcStoreTest, ASaveWritesTheFiveKindsOfRows)
{
    PurcLine gap;   // a row without a product between two lines
    PurcLine two = line("P2", "2", "3,000");
    two.remark = QStringLiteral("파손 주의");
    PurcStatement s = statement({line("P1", "5", "1,000"), gap, two});
    s.shipDate = "2024-03-07";
    s.discount = won(100);
    s.memo = QStringLiteral("3월 입고");
    ASSERT_EQ(save(s).outcome, PurcStatementStore::Outcome::Saved);
    ASSERT_EQ(s.pk.size(), 17);
    EXPECT_EQ(rows("TransPurc1", "ts_pk", s.pk,
                   {"ts_date", "ts_shipdate", "cust_name", "pd_name", "ts_line", "cast(ts_supply as integer)",
                    "cast(ts_tax as integer)", "cast(ts_discount as integer)", "cast(ts_total as integer)"}),
              QStringList{"2024-03-05|2024-03-07|가나공업|상품 P1|2|11000|1100|100|12000"});
    EXPECT_EQ(rows("TransPurc2", "ts_pk", s.pk,
                   {"ts_ord", "pd_pk", "cast(pd_qty as integer)", "pd_price", "cast(pd_supply as integer)",
                    "cast(pd_tax as integer)", "cast(pd_sum as integer)", "pd_duty", "ts_etc"}),
              (QStringList{"001|P1|5|1,000|5000|500|5500|F|", "002|P2|2|3,000|6000|600|6600|F|파손 주의"}));
    EXPECT_EQ(rows("CollectBook", "cb_pk", s.pk,
                   {"cb_origin", "cb_io", "cust_pk", "cast(ts_total as integer)", "cast(coalesce(cb_total, -1) as integer)"}),
              QStringList{"TRP|1|S1|12000|-1"});
    EXPECT_EQ(rows("StockBook", "sb_pk", s.pk,
                   {"sb_origin", "sb_io", "sb_date", "sb_shipdate", "pd_pk", "cast(pd_qty as integer)",
                    "cast(pd_price as integer)", "ts_etc"}),
              (QStringList{"TRP|1|2024-03-07|2024-03-07|P1|5|1000|", "TRP|1|2024-03-07|2024-03-07|P2|2|3000|파손 주의"}));
    EXPECT_EQ(rows("CPI_Log", "ts_pk", s.pk, {"cp_date", "cust_pk", "pd_pk", "cp_price", "coalesce(pd_vat, '')"}),
              (QStringList{"2024-03-05|S1|P1|1,000|", "2024-03-05|S1|P2|3,000|"}));
    EXPECT_EQ(stock("P1"), won(5));
    EXPECT_EQ(payable(), won(12000));
    // The next statement for this supplier proposes what was paid.
    const auto last = PriceLog::lastPrice(db(), PriceLog::Side::Purchase, "S1", "P2");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->price, "3,000");
}

// A statement without lines: a header of zero amounts, one line counted, one money-book row.
TEST_F(PurcStoreTest, AStatementWithoutLinesStoresZeroAmounts)
{
    PurcStatement s = statement({PurcLine{}});
    ASSERT_EQ(save(s).outcome, PurcStatementStore::Outcome::Saved);
    EXPECT_EQ(rows("TransPurc1", "ts_pk", s.pk, {"ts_shipdate", "pd_name", "ts_line", "cast(ts_total as integer)"}),
              QStringList{"    -  -  ||1|0"});
    EXPECT_EQ(rows("CollectBook", "cb_pk", s.pk, {"cb_origin"}), QStringList{"TRP"});
    EXPECT_TRUE(rows("StockBook", "sb_pk", s.pk, {"pd_pk"}).isEmpty());
    EXPECT_TRUE(rows("CPI_Log", "ts_pk", s.pk, {"pd_pk"}).isEmpty());
}

// A rewrite replaces the whole set under the same key; a statement changed on
// another PC since it was loaded, or removed meanwhile, is not written at all.
TEST_F(PurcStoreTest, ARewriteReplacesTheSetAndRefusesAStaleOrRemovedStatement)
{
    PurcStatement s = statement({line("P1", "5", "1,000"), line("P2", "2", "3,000")});
    ASSERT_EQ(save(s).outcome, PurcStatementStore::Outcome::Saved);
    const QString key = s.pk;
    auto loaded = PurcStatementStore::load(db(), key);
    ASSERT_TRUE(loaded);
    PurcStatement stale = *loaded;
    loaded->lines = {line("P3", "1", "700")};
    ASSERT_EQ(save(*loaded).outcome, PurcStatementStore::Outcome::Saved);
    EXPECT_EQ(loaded->pk, key);
    EXPECT_EQ(rows("TransPurc2", "ts_pk", key, {"pd_pk"}), QStringList{"P3"});
    EXPECT_EQ(rows("StockBook", "sb_pk", key, {"pd_pk"}), QStringList{"P3"});
    EXPECT_EQ(rows("CPI_Log", "ts_pk", key, {"pd_pk"}), QStringList{"P3"});
    EXPECT_EQ(rows("CollectBook", "cb_pk", key, {"cast(ts_total as integer)"}), QStringList{"770"});
    EXPECT_EQ(stock("P1"), Money());
    EXPECT_EQ(payable(), won(770));

    stale.lines = {line("P1", "9", "1,000")};
    EXPECT_EQ(save(stale).outcome, PurcStatementStore::Outcome::Changed);
    EXPECT_EQ(rows("TransPurc2", "ts_pk", key, {"pd_pk"}), QStringList{"P3"});

    ASSERT_EQ(PurcStatementStore::remove(db(), key, loaded->storedVersion, stockBookWriter()),
              PurcStatementStore::Outcome::Saved);
    for (const auto& [table, column] : {std::pair{"TransPurc1", "ts_pk"}, {"TransPurc2", "ts_pk"},
                                        {"CollectBook", "cb_pk"}, {"StockBook", "sb_pk"}, {"CPI_Log", "ts_pk"}})
        EXPECT_TRUE(rows(table, column, key, {"1"}).isEmpty()) << table;
    loaded->storedVersion.clear();
    EXPECT_EQ(save(*loaded).outcome, PurcStatementStore::Outcome::NotFound);
    EXPECT_TRUE(rows("TransPurc1", "ts_pk", key, {"1"}).isEmpty());
    EXPECT_EQ(payable(), Money());
}

// A return negates quantities and amounts (the line total too, so the lines add
// up), keeps prices, dates its stock by the return date and logs no price.
TEST_F(PurcStoreTest, AReturnTakesBackStockAndPayable)
{
    PurcStatement s = statement({line("P1", "5", "1,000"), line("P2", "2", "3,000")});
    s.shipDate = "2024-03-07";
    ASSERT_EQ(save(s).outcome, PurcStatementStore::Outcome::Saved);

    PurcStatement r = *PurcStatementStore::load(db(), s.pk);
    r.date = "2024-03-10";
    r.discount = won(500);
    ASSERT_EQ(PurcStatementStore::saveReturn(db(), r, stockBookWriter()).outcome, PurcStatementStore::Outcome::Saved);
    ASSERT_TRUE(r.pk.endsWith("ret"));
    EXPECT_EQ(r.pk.size(), 17);
    EXPECT_EQ(rows("TransPurc1", "ts_pk", r.pk,
                   {"cast(ts_supply as integer)", "cast(ts_tax as integer)", "cast(ts_discount as integer)",
                    "cast(ts_total as integer)", "cast(ts_receivable as integer)", "ts_shipdate"}),
              QStringList{"-11000|-1100|-500|-11600|0|2024-03-07"});
    EXPECT_EQ(rows("TransPurc2", "ts_pk", r.pk,
                   {"cast(pd_qty as integer)", "pd_price", "cast(pd_supply as integer)", "cast(pd_tax as integer)",
                    "cast(pd_sum as integer)"}),
              (QStringList{"-2|3,000|-6000|-600|-6600", "-5|1,000|-5000|-500|-5500"}));
    EXPECT_EQ(rows("StockBook", "sb_pk", r.pk, {"sb_io", "sb_date", "cast(pd_qty as integer)"}),
              (QStringList{"1|2024-03-10|-2", "1|2024-03-10|-5"}));
    EXPECT_TRUE(rows("CPI_Log", "ts_pk", r.pk, {"1"}).isEmpty());
    EXPECT_EQ(stock("P1"), Money());
    EXPECT_EQ(payable(), won(12100 - 11600));

    // Two returns within one second get keys one apart.
    const QString stamp = r.pk.left(14);
    EXPECT_EQ(PurcStatementStore::returnKey(db(), stamp), QString::number(stamp.toLongLong() + 1) + "ret");
}

// A whole return of an eleven-digit line is the negation of a line that fit:
// loaded and saved again unchanged it is stored as it was (the sign is no digit).
TEST_F(PurcStoreTest, AWholeReturnOfAnElevenDigitLineIsSavedAgainUnchanged)
{
    for (const char* qty : {"1", "9"}) {
        SCOPED_TRACE(qty);
        PurcStatement s = statement({line("P1", qty, *qty == '1' ? "99,999,999,999" : "10,101,010,101")});
        s.vatOn = false;
        ASSERT_EQ(save(s).outcome, PurcStatementStore::Outcome::Saved);
        // The return screen and the change screen take the VAT box from the lines.
        PurcStatement r = *PurcStatementStore::load(db(), s.pk);
        r.vatOn = vatOnForStoredLines(r.lines, r.vatRate);
        ASSERT_FALSE(r.vatOn);
        ASSERT_EQ(PurcStatementStore::saveReturn(db(), r, stockBookWriter()).outcome, PurcStatementStore::Outcome::Saved);
        const QStringList stored = rows("TransPurc2", "ts_pk", r.pk, {"cast(pd_supply as bigint)", "cast(pd_sum as bigint)"});
        ASSERT_EQ(stored.size(), 1);
        EXPECT_TRUE(stored[0].startsWith("-9")) << stored[0].toStdString();

        PurcStatement again = *PurcStatementStore::load(db(), r.pk);
        again.vatOn = vatOnForStoredLines(again.lines, again.vatRate);
        const auto result = save(again);
        EXPECT_EQ(result.outcome, PurcStatementStore::Outcome::Saved)
            << (result.refusal ? result.refusal->message.toStdString() : std::string());
        EXPECT_EQ(rows("TransPurc2", "ts_pk", r.pk, {"cast(pd_supply as bigint)", "cast(pd_sum as bigint)"}), stored);
    }
}

// The previous balance: up to the date while new; once keyed, earlier days and
// smaller keys of the day, never its own row. A key another row holds is passed.
TEST_F(PurcStoreTest, ThePreviousBalanceAndAKeyAlreadyTaken)
{
    PurcStatement a = statement({line("P1", "1", "1,000")}, "2024-03-05");
    ASSERT_EQ(save(a).outcome, PurcStatementStore::Outcome::Saved);
    PurcStatement b = statement({line("P1", "1", "2,000")}, "2024-03-06");
    EXPECT_EQ(*PurcStatementStore::ShowReceivable(db(), b), won(1100));
    ASSERT_EQ(save(b).outcome, PurcStatementStore::Outcome::Saved);
    EXPECT_EQ(*PurcStatementStore::ShowReceivable(db(), b), won(1100));
    b.custPk.clear();
    EXPECT_FALSE(PurcStatementStore::ShowReceivable(db(), b));
    EXPECT_EQ(PurcStatementStore::freeKey(db(), a.pk), QString::number(a.pk.toLongLong() + 1));
}

// What a save refuses before anything is written: a product line without a
// quantity (named by its line), a discount with decimals, and totals longer
// than the 14 characters of their boxes.
TEST_F(PurcStoreTest, ASaveRefusesAMissingQuantityADecimalDiscountAndOverlongTotals)
{
    using F = PurcStatementStore::Field;
    struct Case {
        const char* name;
        std::function<void(PurcStatement&)> change;
        F field;
        const char* message;
        int line;
    };
    const Case cases[] = {
        {"no quantity on line 1", [](PurcStatement& s) { s.lines.insert(s.lines.begin(), line("P2", "", "500")); },
         F::Quantity, "1번째 줄의 수량을 확인하십시오.", 0},
        {"no quantity after an empty row",
         [](PurcStatement& s) { s.lines.push_back(PurcLine{}); s.lines.push_back(line("P2", "", "500")); },
         F::Quantity, "3번째 줄의 수량을 확인하십시오.", 2},
        {"a discount of 500.5", [](PurcStatement& s) { s.discount = m("500.5"); }, F::Discount,
         "변환 오류 : 문자/숫자 입력 확인", -1},
        {"a supply sum of 15 characters",
         [](PurcStatement& s) { s.lines = {line("P1", "1", "99,999,999,999"), line("P2", "1", "99,999,999,999")}; },
         F::Totals, "공급가액, 세액, 합계금액은 쉼표를 포함해 14자리까지 저장할 수 있습니다.\r\r품목의 금액을 확인해 주십시오.",
         -1},
        {"a total of 15 characters (104,500,000,000)",
         [](PurcStatement& s) { s.lines = {line("P1", "1", "95,000,000,000")}; }, F::Totals,
         "공급가액, 세액, 합계금액은 쉼표를 포함해 14자리까지 저장할 수 있습니다.\r\r품목의 금액을 확인해 주십시오.",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PurcStatement s = statement({line("P1", "1", "1,000")});
        c.change(s);
        const auto r = save(s);
        ASSERT_EQ(r.outcome, PurcStatementStore::Outcome::Refused);
        EXPECT_EQ(r.refusal->field, c.field);
        EXPECT_EQ(r.refusal->message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.refusal->line, c.line);
        EXPECT_TRUE(s.pk.isEmpty());
    }
    for (const char* table : {"TransPurc1", "TransPurc2", "CollectBook", "StockBook", "CPI_Log"}) {
        Query q(db());
        q.add(QStringLiteral("select count(*) as n from %1").arg(QLatin1String(table)));
        q.open();
        EXPECT_EQ(q.text("n"), "0") << table;
    }
    // 14 characters are stored: 99,999,999,999 of total.
    PurcStatement fits = statement({line("P1", "1", "90,909,090,908")});
    ASSERT_EQ(save(fits).outcome, PurcStatementStore::Outcome::Saved);
    EXPECT_EQ(FormatAmountText(fits.total), "99,999,999,999");
}
