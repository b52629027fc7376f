/*
 * Checks PriceStore against a real database: how option codes and captions map to each other for
 * sales and purchases, and which rows a save writes, replaces or turns down. Products go in
 * through ProdStore first, because a special price option is judged against the prices stored for
 * that product. The saves in the second test build on the rows left by the ones before them, so
 * their order matters.
 */
#include "Print.h"
#include "SignedInFixture.h"

#include "data/DM1.h"
#include "master/PriceStore.h"
#include "master/ProdStore.h"

namespace {

class PriceStoreTest : public SignedInTest {
protected:
    void product(const QString& pk, const QString& sprc3)
    {
        Product p;
        p.pk = pk;
        p.code = "C" + pk;
        p.name = "상품" + pk;
        p.prcOut = "1,000";
        // Index 2 holds the third special price, the one option "03" points to; an empty text
        // leaves the product without it.
        p.specialPrice[2] = sprc3;
        ASSERT_EQ(ProdStore::insert(dm->main(), p), ProdStore::Outcome::Saved);
    }
};

TEST_F(PriceStoreTest, ShippedNamesAndCaptions)
{
    const QStringList names = PriceStore::priceNames(dm->main());
    ASSERT_EQ(names.size(), 10);
    EXPECT_EQ(names[0], "도매가");
    using PriceStore::Side;
    EXPECT_EQ(PriceStore::optionCaption(Side::Sale, std::nullopt, names), "최종단가");
    EXPECT_EQ(PriceStore::optionCaption(Side::Sale, QString("00"), names), "기본단가");
    EXPECT_EQ(PriceStore::optionCaption(Side::Sale, QString("03"), names), "대리점가");
    EXPECT_EQ(PriceStore::optionCaption(Side::Purchase, QString("03"), names), "최종단가");
    EXPECT_EQ(PriceStore::optionCode(Side::Sale, "직원가", names), "10");
    EXPECT_EQ(PriceStore::optionCode(Side::Purchase, "직원가", names), "99");
}

// A save skips and names the options the product has no price for, and writes the others.
TEST_F(PriceStoreTest, InvalidRowsAreSkippedAndTheValidOnesWritten)
{
    product("1", "900");
    product("2", "");
    using PriceStore::Side;
    // Both rows fail: product 2 has no third price and "12" lies beyond the ten names. The
    // reported numbers are positions in the request, not product keys.
    auto r = PriceStore::save(dm->main(), Side::Sale, "K1", {{"2", "03"}, {"1", "12"}});
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.invalid, (QList<int>{0, 1}));
    EXPECT_EQ(scalar("select count(*) as n from ProdPrice"), "0");
    r = PriceStore::save(dm->main(), Side::Sale, "K1", {{"1", "03"}, {"2", "03"}, {"1", "12"}});
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.invalid, (QList<int>{1, 2}));
    EXPECT_EQ(PriceStore::saleOption(dm->main(), "K1", "1"), QString("03"));
    EXPECT_FALSE(PriceStore::saleOption(dm->main(), "K1", "2"));

    // "00" needs no special price, so product 2 passes now. Product 1 is saved again and replaces
    // its row, which keeps the count below at 2.
    r = PriceStore::save(dm->main(), Side::Sale, "K1", {{"1", "03"}, {"2", "00"}});
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(PriceStore::saleOption(dm->main(), "K1", "1"), QString("03"));
    r = PriceStore::save(dm->main(), Side::Sale, "K1", {{"1", "99"}});
    EXPECT_EQ(PriceStore::saleOption(dm->main(), "K1", "1"), QString("99"));
    EXPECT_EQ(scalar("select count(*) as n from ProdPrice"), "2");

    // Purchases refuse "03" even though product 1 has a third price.
    EXPECT_FALSE(PriceStore::save(dm->main(), Side::Purchase, "K1", {{"1", "03"}}).saved);
    EXPECT_TRUE(PriceStore::save(dm->main(), Side::Purchase, "K1", {{"1", "00"}}).saved);
    EXPECT_EQ(PriceStore::purchaseOption(dm->main(), "K1", "1"), QString("00"));
}

}
