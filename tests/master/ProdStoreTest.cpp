/*
 * Checks product codes and product storage through ProdStore, using the fixture's connection
 * dm->main(). Records built with product() are written and then read back by key, since a code may
 * belong to several products. One test adds a second connection on its own thread, and the last
 * removes a group through OrgTreeStore to see the group key cleared in the product rows.
 */
#include "TestEnv.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "master/OrgTreeStore.h"
#include "master/ProdStore.h"

#include <QThread>
#include <QSqlError>

using ProdStoreTest = DatabaseTest;

namespace {
Product product(const QString& pk, const QString& code)
{
    Product p;
    p.pk = pk;
    p.code = code;
    p.name = QStringLiteral("볼펜 ") + code;
    return p;
}
}

TEST(ProdCode, SuccessorCountsTheTrailingDigitRun)
{
    // Leading zeros keep the width, so A0099 gives A0100, and a full run grows, so A9999 gives
    // A10000. Without final digits 001 is appended. The 20-digit cases exceed a signed 64-bit
    // integer, so the run cannot be counted in one.
    const std::pair<const char*, const char*> cases[] = {
        {"A0001", "A0002"}, {"A0099", "A0100"}, {"A9999", "A10000"}, {"ABC", "ABC001"}, {"12", "13"},
        {"X-7", "X-8"}, {"ITEM9", "ITEM10"}, {"P12345678901234567890", "P12345678901234567891"},
        {"99999999999999999999", "100000000000000000000"}, {"상품", "상품001"},
    };
    for (const auto& [code, next] : cases)
        EXPECT_EQ(ProdStore::successorCode(QString::fromUtf8(code)), QString::fromUtf8(next)) << code;
}

TEST_F(ProdStoreTest, AutomaticCodeFollowsTheHighestCodeAndSkipsTakenOnes)
{
    EXPECT_EQ(ProdStore::nextCode(dm->main()), "A0002");
    // The fifth character decides the text order: 9 is above 1, so ITEM10 sorts below ITEM9.
    // Highest plus one would offer ITEM10 again, so the search has to go on.
    ASSERT_EQ(ProdStore::insert(dm->main(), product("1", "ITEM9")), ProdStore::Outcome::Saved);
    ASSERT_EQ(ProdStore::insert(dm->main(), product("2", "ITEM10")), ProdStore::Outcome::Saved);
    // Text order makes ITEM9 the highest; its successor is taken.
    EXPECT_EQ(ProdStore::nextCode(dm->main()), "ITEM11");
}

TEST_F(ProdStoreTest, SavesLoadsChangesAndDeletes)
{
    Product p = product("20240101000000000", "A0002");
    p.prcOut = "12,500";
    p.stock = 1000;
    p.taxFree = true;
    p.specialPrice[9] = "9,000";
    // Quotes in the value must survive the way into the SQL statement and back.
    p.specialMemo[9] = "도매 '특가'";
    ASSERT_EQ(ProdStore::insert(dm->main(), p), ProdStore::Outcome::Saved);
    auto back = ProdStore::load(dm->main(), p.pk);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->prcOut, "12,500");
    EXPECT_EQ(back->prcIn, "0");            // empty basic price is stored as "0"
    EXPECT_EQ(back->specialPrice[0], "");   // empty special price stays empty
    EXPECT_EQ(back->specialMemo[9], "도매 '특가'");
    EXPECT_EQ(back->stock, 1000);
    EXPECT_TRUE(back->taxFree);
    EXPECT_TRUE(back->sellable);

    // Codes are free text: a second product with a code in use is stored, and a
    // change to another product's code too.
    EXPECT_EQ(ProdStore::insert(dm->main(), product("2", "A0002")), ProdStore::Outcome::Saved);
    ASSERT_EQ(ProdStore::insert(dm->main(), product("3", "A0003")), ProdStore::Outcome::Saved);
    // The copy keeps the loaded key, and update finds its row by that key. Products 2 and 3 must
    // keep their codes although they share them with this one.
    Product changed = *back;
    changed.code = "A0003";
    EXPECT_EQ(ProdStore::update(dm->main(), changed), ProdStore::Outcome::Saved);
    EXPECT_EQ(ProdStore::load(dm->main(), "3")->code, "A0003");
    EXPECT_EQ(ProdStore::load(dm->main(), "2")->code, "A0002");
    changed.code = "B0001";
    EXPECT_EQ(ProdStore::update(dm->main(), changed), ProdStore::Outcome::Saved);
    EXPECT_EQ(ProdStore::load(dm->main(), p.pk)->code, "B0001");

    EXPECT_TRUE(ProdStore::remove(dm->main(), p.pk));
    EXPECT_FALSE(ProdStore::remove(dm->main(), p.pk));   // already gone: reported, not counted
    EXPECT_EQ(ProdStore::update(dm->main(), changed), ProdStore::Outcome::NotFound);
    EXPECT_EQ(ProdStore::freeKey(dm->main(), "3"), "4");
}

TEST_F(ProdStoreTest, UnitListKeepsLineNumbersAndBlanks)
{
    // The second line is empty: it is not stored, but it still uses up number 0002. Blanks around
    // a name are kept, and both kinds of line end are accepted.
    ProdStore::saveUnits(dm->main(), "EA\r\n\r\n BOX\nkg  \n");
    Query q(dm->main(), "select pdu_ord || '=' || pdu_name as n from prod_unit order by pdu_ord");
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next())
        rows << q.text("n");
    EXPECT_EQ(rows, QStringList({"0001=EA", "0003= BOX", "0004=kg  "}));
    EXPECT_EQ(ProdStore::units(dm->main()), QStringList({"EA", " BOX", "kg  "}));
}

// Two PCs save the same automatic code at once: neither waits for the other's
// code and both products are stored.
TEST_F(ProdStoreTest, TwoPcsSavingOneCodeStoreBothProducts)
{
    ProdStore::Outcome other = ProdStore::Outcome::Saved;
    QString otherError;
    std::unique_ptr<QThread> otherPc;
    {
        Transaction tx(dm->main());
        Query(dm->main(), "insert into prod1 (pd_pk, pd_code) values ('1', 'A0002')").exec();
        otherPc.reset(QThread::create([&] {
            {
                // A Qt database connection may be used only in the thread that made it, so this
                // thread clones its own. The inner block ends the handle's life before
                // removeDatabase, which must not run while the connection is in use.
                QSqlDatabase db = QSqlDatabase::cloneDatabase(QLatin1String(kMainConnection), "otherPc");
                if (db.open()) {
                    // An exception that left the thread's function would end the whole program, so
                    // it is carried out as text.
                    try {
                        other = ProdStore::insert(db, product("2", "A0002"));
                    } catch (const std::exception& e) {
                        otherError = e.what();
                    }
                    db.close();
                } else {
                    otherError = db.lastError().text();
                }
            }
            QSqlDatabase::removeDatabase("otherPc");
        }));
        otherPc->start();
        // Leaves the other thread time to insert while the first row is still uncommitted.
        otherPc->wait(700);
        tx.commit();
    }
    ASSERT_TRUE(otherPc->wait(30000));
    EXPECT_EQ(otherError, QString());
    EXPECT_EQ(other, ProdStore::Outcome::Saved);
    Query q(dm->main(), "select count(*) as n from prod1 where pd_code = 'A0002'");
    q.open();
    EXPECT_EQ(q.value("n").toInt(), 2);
}

// Deleting a group releases the products of the group and of its subgroups.
TEST_F(ProdStoreTest, DeletedGroupEmptiesItsProductsGroup)
{
    TOrgNodeFields top, sub;
    ASSERT_EQ(OrgTreeStore::add(dm->main(), OrgTrees::product(), nullptr, "G1", "문구", &top), OrgTreeStore::Outcome::Saved);
    ASSERT_EQ(OrgTreeStore::add(dm->main(), OrgTrees::product(), &top, "G11", "필기구", &sub), OrgTreeStore::Outcome::Saved);
    Product a = product("1", "A0002"), b = product("2", "A0003"), c = product("3", "A0004");
    a.orgPk = top.OrgPK;
    b.orgPk = sub.OrgPK;
    // This key belongs to neither group, so the product must keep it.
    c.orgPk = "other";
    for (const Product& p : {a, b, c})
        ASSERT_EQ(ProdStore::insert(dm->main(), p), ProdStore::Outcome::Saved);
    OrgTreeStore::remove(dm->main(), OrgTrees::product(), top);
    EXPECT_EQ(ProdStore::load(dm->main(), "1")->orgPk, "");
    EXPECT_EQ(ProdStore::load(dm->main(), "2")->orgPk, "");
    EXPECT_EQ(ProdStore::load(dm->main(), "3")->orgPk, "other");
}
