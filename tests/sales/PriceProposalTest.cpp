/*
 * Runs the price proposal for a sale line against a real test database: the last price a customer
 * got, the special price of a level, and the choice between them and the sale price. Each test
 * starts from the two products stored in SetUp and adds its own past prices with logPrice.
 * ShowLastPrice and ShowSPrice answer as text, while ShowProdPrice changes the price and VAT mark
 * of the line it is given, so the tests hand it a fresh picked() line.
 */
#include "Print.h"
#include "TestEnv.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "documents/PriceProposal.h"
#include "documents/SaleStatement.h"

using namespace PriceProposal;

namespace {

class PriceProposalTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Query p(dm->main());
        p.add("insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out, pd_sprc1, pd_sprc3, pd_sprc10)");
        // Prices are text with thousands separators. The empty pd_sprc3 is what the level 03 cases
        // below rely on.
        p.add(" values (:pk, :code, '볼펜', '10,000', '9,000', '', '7,500')");
        p.param("pk", "P1").param("code", "A0001").exec();
        p.param("pk", "P2").param("code", "A0002").exec();
    }
    void logPrice(const char* ts, const char* date, const char* cust, const char* pd, const char* price, const char* vat)
    {
        Query q(dm->main());
        q.add("insert into CPO_Log (ts_pk, cp_date, cust_pk, pd_pk, pd_code, cp_price, pd_vat)");
        q.add(" values (:ts, :d, :c, :p, 'A', :price, :vat)");
        q.param("ts", ts).param("d", date).param("c", cust).param("p", pd).param("price", price).param("vat", vat);
        q.exec();
    }
    // A line as the product picker leaves it: the sale price in the price cell.
    SaleLine picked(const char* pd = "P1")
    {
        SaleLine l;
        l.pdPk = pd;
        l.price = won(10000);
        return l;
    }
};

}

TEST_F(PriceProposalTest, LastPriceIsTheNewestByDateThenKey)
{
    // Without a logged price the answer is N before the underscore and an empty VAT mark after it.
    EXPECT_EQ(ShowLastPrice(dm->main(), "C1", "P1"), "N_");
    logPrice("20240301000000009", "2024-03-01", "C1", "P1", "8,000", "");
    logPrice("20240302000000001", "2024-03-02", "C1", "P1", "8500", "T");
    // Same date as the row before but a lower key, and inserted later: 8,500 still wins, so the
    // key breaks the tie and not the insertion order.
    logPrice("20240302000000000", "2024-03-02", "C1", "P1", "8,400", "");
    logPrice("20240309000000000", "2024-03-09", "C2", "P1", "1,000", "");
    logPrice("20240309000000000", "2024-03-09", "C1", "P2", "2,000", "");
    EXPECT_EQ(ShowLastPrice(dm->main(), "C1", "P1"), "8,500_T");
    EXPECT_EQ(ShowLastPrice(dm->main(), "C2", "P1"), "1,000_");
}

TEST_F(PriceProposalTest, SpecialPriceByLevel)
{
    EXPECT_EQ(ShowSPrice(dm->main(), "P1", "01"), "9,000");
    EXPECT_EQ(ShowSPrice(dm->main(), "P1", "10"), "7,500");
    // An empty price, a level without a filled column and a malformed level all give N; "1" is not
    // read as "01".
    for (const char* level : {"03", "02", "11", "00", "1", "ab", ""})
        EXPECT_EQ(ShowSPrice(dm->main(), "P1", level), "N") << level;
    EXPECT_EQ(ShowSPrice(dm->main(), "nope", "01"), "N");
}

TEST_F(PriceProposalTest, TheCustomersOptionDecidesTheProposedPrice)
{
    const struct Case {
        std::optional<QString> option;
        bool logged;
        qint64 price;
        bool vatIncluded;
    } cases[] = {
        {std::nullopt, false, 10000, false},
        {std::nullopt, true, 8500, true},
        {QStringLiteral("00"), true, 10000, false},
        {QStringLiteral("99"), true, 8500, true},
        {QStringLiteral("99"), false, 10000, false},
        {QStringLiteral("01"), true, 9000, false},
        // An empty special price falls back to the last price, then the sale price.
        {QStringLiteral("03"), true, 8500, true},
        {QStringLiteral("03"), false, 10000, false},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty log, or the row of an earlier case would count as a last
        // price.
        Query(dm->main(), "delete from CPO_Log").exec();
        if (c.logged)
            logPrice("20240302000000001", "2024-03-02", "C1", "P1", "8,500", "T");
        SaleLine l = picked();
        l.vatIncluded = c.option.has_value();   // an option clears a mark left on the row
        ShowProdPrice(dm->main(), "C1", c.option, l);
        const std::string label = c.option.value_or("none").toStdString() + (c.logged ? " logged" : "");
        EXPECT_EQ(l.price, won(c.price)) << label;
        EXPECT_EQ(l.vatIncluded, c.vatIncluded) << label;
    }
}

TEST_F(PriceProposalTest, ReturnsAndEstimatesKeepTheSalePriceWithoutAnOption)
{
    const struct Case {
        std::optional<QString> option;
        qint64 price;
        bool vatIncluded;
    } cases[] = {
        {std::nullopt, 10000, false},
        {QStringLiteral("00"), 10000, false},
        {QStringLiteral("99"), 8500, true},
        {QStringLiteral("01"), 9000, false},
        // An empty special price keeps the sale price, not the last one.
        {QStringLiteral("03"), 10000, false},
    };
    // The logged price is there for every case, so a result of 10,000 shows it was passed over and
    // not merely absent.
    logPrice("20240302000000001", "2024-03-02", "C1", "P1", "8,500", "T");
    for (const Case& c : cases) {
        SaleLine l = picked();
        ShowProdPrice(dm->main(), "C1", c.option, l, Rule::SalePrice);
        const std::string label = c.option.value_or("none").toStdString();
        EXPECT_EQ(l.price, won(c.price)) << label;
        EXPECT_EQ(l.vatIncluded, c.vatIncluded) << label;
    }
    // A mark already on the line stays: only a last price sets it.
    SaleLine marked = picked();
    marked.vatIncluded = true;
    // Under the default rule option 00 clears such a mark, as the test before expects;
    // Rule::SalePrice leaves it.
    ShowProdPrice(dm->main(), "C1", QStringLiteral("00"), marked, Rule::SalePrice);
    EXPECT_TRUE(marked.vatIncluded);
}
