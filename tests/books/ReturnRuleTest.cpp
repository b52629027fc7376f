#include "Print.h"

#include "books/ReturnRule.h"

#include <gtest/gtest.h>

namespace {

// A line shaped as the sales grid holds it, and one without margins.
struct MarginLine {
    std::optional<Money> qty, price, purchasePrice, supply, tax, margin, total, typedTotal;
    std::optional<qint64> marginRate;
};
struct PlainLine {
    std::optional<Money> qty, price, supply, tax, total;
};
struct Header {
    Money supply, tax, discount, total, roundOff, receivable;
};

}

// Quantities, amounts and margins turn, whatever their sign; unit prices stay
// as shown and an empty cell stays empty.
TEST(ReturnRuleTest, ALineTurnsItsFiguresButNotItsPrices)
{
    MarginLine m{won(3), won(1000), won(600), won(3000), won(300), won(1200), won(3300), won(3300), 40};
    ReturnRule::turnLine(m);
    EXPECT_EQ(m.qty, won(-3));
    EXPECT_EQ(m.supply, won(-3000));
    EXPECT_EQ(m.tax, won(-300));
    EXPECT_EQ(m.total, won(-3300));
    EXPECT_EQ(m.typedTotal, won(-3300));
    EXPECT_EQ(m.margin, won(-1200));
    EXPECT_EQ(m.marginRate, -40);
    EXPECT_EQ(m.price, won(1000));
    EXPECT_EQ(m.purchasePrice, won(600));

    PlainLine p{Money::parse(u"-1.5"), won(2000), won(-3000), std::nullopt, won(-3000)};
    ReturnRule::turnLine(p);
    EXPECT_EQ(p.qty, Money::parse(u"1.5"));
    EXPECT_EQ(p.supply, won(3000));
    EXPECT_FALSE(p.tax.has_value());
    EXPECT_EQ(p.total, won(3000));
    EXPECT_EQ(p.price, won(2000));
}

TEST(ReturnRuleTest, AHeaderTurnsItsTotalsAndItsRoundOff)
{
    Header h{won(11000), won(1100), won(500), won(11600), won(5), won(70000)};
    ReturnRule::turnTotals(h);
    EXPECT_EQ(h.supply, won(-11000));
    EXPECT_EQ(h.tax, won(-1100));
    EXPECT_EQ(h.discount, won(-500));
    EXPECT_EQ(h.total, won(-11600));
    EXPECT_EQ(h.roundOff, won(-5));
    EXPECT_EQ(h.receivable, won(70000));   // no figure of the rule
}
