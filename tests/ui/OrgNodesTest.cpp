/*
 * Checks the organisation trees, the tree combo box and the contact lists that OrgNodes fills.
 * Rows made in memory or inserted into a table go through fillTree or loadTree, and the finished
 * tree is read back as indented text, so one comparison covers nesting, order and dropped rows. A
 * node carries the whole row it came from, and choosing in the box works through that row's key.
 * Tests that need a database create their table before they insert anything, and the contact tests
 * share one fixture that seeds the rows and counts callbacks and signals separately.
 */
#include "TestEnv.h"

#include "ui/OrgNodes.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "ui/TreeComboBox.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <QSqlError>

namespace {
// Builds one row with a code for each named level, made from "c" and the name. For example
// node("A1", "2", "A", "영업", "A1", "1팀") has the codes "c영업" and "c1팀" and a null third code.
TEmpOrgData node(const char* pk, const char* level, const char* id1, const char* name1, const char* id2 = "",
                 const char* name2 = "", const char* id3 = "", const char* name3 = "")
{
    TEmpOrgData d;
    d.OrgPK = pk;
    d.Level = level;
    d.Cat1Id = id1; d.Cat1Code = QString("c") + name1; d.Cat1Name = QString::fromUtf8(name1);
    // Testing the first character keeps an unused level's code null; without it the code would be
    // a lone "c".
    d.Cat2Id = id2; d.Cat2Code = *name2 ? QString("c") + name2 : QString(); d.Cat2Name = QString::fromUtf8(name2);
    d.Cat3Id = id3; d.Cat3Code = *name3 ? QString("c") + name3 : QString(); d.Cat3Name = QString::fromUtf8(name3);
    return d;
}

// The tree as text: one line per item, indented by depth.
QStringList shape(QTreeWidget& tree)
{
    QStringList out;
    // The walk calls itself, so it needs a named std::function captured by reference. It writes a
    // parent before its children, which makes the list read from top to bottom like the tree on
    // screen.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        // Two blanks per depth: a root gets none, a third-level item gets four.
        out << QString(depth * 2, ' ') + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return out;
}

// Creates the table only when the database's catalogue doesn't list it, so tests can share a
// database and call this in any order. It returns void because ASSERT_TRUE leaves the function
// with a plain return.
void ensureTable(const QSqlDatabase& db, const char* name, const char* ddl)
{
    Query q(db);
    q.add("select count(*) as n from rdb$relations where rdb$relation_name = :name");
    // The catalogue holds unquoted names in upper case, so "prod_org" has to be looked up as
    // PROD_ORG.
    q.param("name", QString::fromLatin1(name).toUpper());
    q.open();
    if (q.value("n").toInt() == 0) {
        QSqlQuery create(db);
        ASSERT_TRUE(create.exec(QString::fromLatin1(ddl))) << create.lastError().text().toStdString();
    }
}
}

TEST(OrgNodes, TreeFindsParentsByKey)
{
    // Of the ten rows seven become items. X1 names a first-level key ZZ and X11 a second-level key
    // QQ that no row has, and W has level 4, so these three are left out.
    QTreeWidget tree;
    const std::vector<TEmpOrgData> rows = {
        node("A", "1", "A", "영업"),
        node("B", "1", "B", "영업"),                       // same name, another root
        node("A1", "2", "A", "영업", "A1", "1팀"),
        node("B1", "2", "B", "영업", "B1", "2팀"),
        node("A2", "2", "A", "영업", "A2", "3팀"),
        node("X1", "2", "ZZ", "영업", "X1", "고아"),       // parent missing
        node("A11", "3", "A", "영업", "A1", "1팀", "A11", "가조"),
        node("A12", "3", "A", "영업", "A1", "1팀", "A12", "나조"),
        node("X11", "3", "A", "영업", "QQ", "?", "X11", "고아조"),
        node("W", "4", "W", "넷째"),                        // not a level
    };
    OrgNodes::fillTree(&tree, rows);
    // Both roots read "영업", yet 2팀 stands under the second one because its Cat1Id is B. A search
    // for the parent by name could not tell the two apart.
    EXPECT_EQ(shape(tree), (QStringList{"영업", "  1팀", "    가조", "    나조", "  3팀", "영업", "  2팀"}));

    QTreeWidgetItem* team = tree.topLevelItem(0)->child(0);
    EXPECT_TRUE(team->isExpanded());
    // The node gives back its complete row, equal in every compared field to rows[2] from which it
    // was made.
    const auto data = OrgNodes::nodeOf<TEmpOrgData>(team);
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, rows[2]);
    EXPECT_FALSE(OrgNodes::nodeOf<TProdOrgData>(team));   // carries a department, not a product group
    // The second child of 1팀 is 나조, whose key is A12.
    EXPECT_EQ(OrgNodes::chosenOrgPK(team->child(1)), QStringLiteral("A12"));
    EXPECT_EQ(OrgNodes::chosenOrgPK(nullptr), QString());
    // The tree owns this item as its parent. It was not made by fillTree and carries no row, so
    // its key reads as empty, just as for a null item.
    EXPECT_EQ(OrgNodes::chosenOrgPK(new QTreeWidgetItem(&tree, QStringList{"plain"})), QString());

    // Filling replaces what was there: with no rows the tree ends up empty, and the plain item
    // added above goes too.
    OrgNodes::fillTree(&tree, std::vector<TEmpOrgData>{});
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

// codeName picks the code and name of the level the row itself stands on, not those of its
// ancestors: the level 3 row A11 gives "c가조", although it also carries 영업 and 1팀.
TEST(OrgNodes, CodeAndNameOfTheNodesOwnLevel)
{
    struct Case { TOrgNodeFields n; const char* code; const char* name; };
    const Case cases[] = {
        {node("A", "1", "A", "영업"), "c영업", "영업"},
        {node("A1", "2", "A", "영업", "A1", "1팀"), "c1팀", "1팀"},
        {node("A11", "3", "A", "영업", "A1", "1팀", "A11", "가조"), "c가조", "가조"},
        {node("W", "4", "W", "넷째"), "", ""},
        {node("W", "", "W", "빈"), "", ""},
    };
    for (const Case& c : cases) {
        // The outputs start as "x" to show that they are written even for a level outside 1 to 3.
        // Both W rows have a first-level name, yet must give empty strings.
        QString code = "x", name = "x";
        OrgNodes::codeName(c.n, code, name);
        EXPECT_EQ(code, QString::fromUtf8(c.code));
        EXPECT_EQ(name, QString::fromUtf8(c.name));
    }
}

TEST(OrgNodes, TreeBoxChoosesAGroupByKey)
{
    QWidget screen;
    auto* box = new TreeComboBox(&screen);
    // The screen has to be shown, since the focus, the popup and the clicks below need visible
    // widgets.
    screen.show();
    OrgNodes::fillTree(box->tree(), std::vector<TEmpOrgData>{
        node("A", "1", "A", "영업"), node("A1", "2", "A", "영업", "A1", "1팀"), node("B", "1", "B", "관리")});
    // Filling the tree chooses nothing by itself: the box has neither key nor text until a node is
    // chosen.
    EXPECT_EQ(OrgNodes::chosenOrgPK(*box), QString());
    EXPECT_EQ(box->currentText(), QString());
    QList<QTreeWidgetItem*> chosen, pressed;
    QObject::connect(box, &TreeComboBox::selectedItemChanged, [&](QTreeWidgetItem* i) { chosen << i; });
    QObject::connect(box, &TreeComboBox::treeMouseDown, [&](QTreeWidgetItem* i) { pressed << i; });

    // A stored member's group shown; a key no node has shows none.
    OrgNodes::chooseByOrgPK(*box, "A1");
    EXPECT_EQ(box->currentText(), QStringLiteral("1팀"));
    EXPECT_EQ(OrgNodes::chosenOrgPK(*box), QStringLiteral("A1"));
    // The chosen node is 1팀, but its row also knows its parent's name, so no walk up the tree is
    // needed.
    EXPECT_EQ(OrgNodes::nodeOf<TEmpOrgData>(box->selectedItem())->Cat1Name, QStringLiteral("영업"));
    // One choice gives one selectedItemChanged.
    ASSERT_EQ(chosen.size(), 1);
    // B is chosen again before each key so that there is a choice to lose. Otherwise the second
    // key would start from an already empty box and prove nothing.
    for (const char* key : {"ZZ", ""}) {
        OrgNodes::chooseByOrgPK(*box, "B");
        OrgNodes::chooseByOrgPK(*box, key);
        EXPECT_EQ(box->selectedItem(), nullptr) << key;
        EXPECT_EQ(box->currentText(), QString()) << key;
    }

    // Space opens the tree; a click on a node chooses it and closes the tree.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    ASSERT_TRUE(box->isPopupVisible());
    QTreeWidget* tree = box->tree();
    QTreeWidgetItem* sales = tree->topLevelItem(0);
    ASSERT_EQ(sales->text(0), QStringLiteral("영업"));
    // An item view takes mouse events on its viewport, and visualItemRect is given in the
    // viewport's coordinates.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(sales).center());
    EXPECT_FALSE(box->isPopupVisible());
    EXPECT_EQ(OrgNodes::chosenOrgPK(*box), QStringLiteral("A"));
    EXPECT_EQ(pressed, QList<QTreeWidgetItem*>{sales});
    // Renamed in place, the box shows the new name.
    sales->setText(0, QStringLiteral("영업본부"));
    EXPECT_EQ(box->currentText(), QStringLiteral("영업본부"));

    // A click beside every node clears the choice.
    box->showPopup();
    // Three pixels above the lower edge lies below the few nodes of this tree, so the click hits
    // no item.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(5, tree->viewport()->height() - 3));
    EXPECT_EQ(box->selectedItem(), nullptr);
    EXPECT_EQ(box->currentText(), QString());
    // The press is still reported, with a null item, so receivers of treeMouseDown must expect
    // null.
    EXPECT_EQ(pressed.last(), nullptr);
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(box->isPopupVisible());

    // Emptying the tree empties the box.
    OrgNodes::chooseByOrgPK(*box, "A1");
    // A1 is chosen when its item is removed. The box hands out item pointers, so it must let go of
    // this one and not keep a pointer to a deleted item.
    OrgNodes::clearTree(tree);
    EXPECT_EQ(box->selectedItem(), nullptr);
    EXPECT_EQ(box->currentText(), QString());
}

using OrgNodesDbTest = DatabaseTest;

TEST_F(OrgNodesDbTest, TreeLoadsFromTheGroupTableInItsOrder)
{
    const QSqlDatabase db = dm->main();
    ensureTable(db, "prod_org",
                "create table prod_org (pdo_org_pk varchar(17) not null, pdo_level varchar(1), "
                "pdo_cat1_id varchar(17), pdo_cat1_code varchar(30), pdo_cat1_name varchar(50), "
                "pdo_cat2_id varchar(17), pdo_cat2_code varchar(30), pdo_cat2_name varchar(50), "
                "pdo_cat3_id varchar(17), pdo_cat3_code varchar(30), pdo_cat3_name varchar(50))");
    struct R { const char* pk; const char* lv; const char* c1; const char* n1; const char* c2; const char* n2; const char* c3; const char* n3; };
    // The rows go in out of order: 음료 (3) comes before its parent 식품 (1), and 탄산 (5) before 주스
    // (4). The order of the tree therefore can't come from the order of insertion.
    const R rows[] = {
        {"3", "2", "1", "식품", "3", "음료", "", ""},
        {"1", "1", "1", "식품", "", "", "", ""},
        {"2", "2", "1", "식품", "2", "과자", "", ""},
        {"5", "3", "1", "식품", "3", "음료", "5", "탄산"},
        {"4", "3", "1", "식품", "3", "음료", "4", "주스"},
        {"6", "1", "6", "가전", "", "", "", ""},
    };
    for (const R& r : rows) {
        Query q(db);
        // No columns are named, so the eleven values must follow the order of the create
        // statement. The codes are the same in every row.
        q.add("insert into prod_org values (:pk, :lv, :c1, 'k1', :n1, :c2, 'k2', :n2, :c3, 'k3', :n3)");
        q.param("pk", r.pk).param("lv", r.lv).param("c1", r.c1).param("n1", QString::fromUtf8(r.n1));
        q.param("c2", r.c2).param("n2", QString::fromUtf8(r.n2)).param("c3", r.c3).param("n3", QString::fromUtf8(r.n3));
        q.exec();
    }
    QTreeWidget tree;
    OrgNodes::loadTree<TProdOrgData>(&tree, db);
    // 가전 has key 6 and 식품 key 1, yet 가전 comes first: the roots stand in the order of their names,
    // not of their keys.
    EXPECT_EQ(shape(tree), (QStringList{"가전", "식품", "  과자", "  음료", "    주스", "    탄산"}));
    // The path runs 식품, 음료, 탄산, which is the row with key 5.
    const auto leaf = OrgNodes::nodeOf<TProdOrgData>(tree.topLevelItem(1)->child(1)->child(1));
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->OrgPK, QStringLiteral("5"));
    EXPECT_EQ(leaf->Cat2Code, QStringLiteral("k2"));
    EXPECT_EQ(leaf->Cat3Name, QStringLiteral("탄산"));
    OrgNodes::clearTree(&tree);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

// Seeds two customers' contacts for the combo box routines. C1 has two contacts of the same name
// and one without e-mail; C2 has a single contact.
class ContactListTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        // The base goes first because the table and the rows below are made through dm.
        DatabaseTest::SetUp();
        ensureTable(dm->main(), "cust_cp",
                    "create table cust_cp (cust_cp_pk varchar(17), cust_pk varchar(17), cust_cp_org varchar(40), "
                    "cust_cp_name varchar(30), cust_cp_pn varchar(20), cust_cp_mail varchar(40), "
                    "cust_cp_hp varchar(20), cust_cp_ord varchar(2))");
        // The second argument is the contact's place in the list, and the rows are added out of
        // that order.
        add("C1", "02", "박과장", "");
        add("C1", "01", "김대리", "kim@a.kr");
        add("C1", "03", "김대리", "kim2@a.kr");
        add("C2", "01", "이부장", "lee@b.kr");
        // An editable box can show a name that is not in its list, which a stored contact may
        // need.
        list.setEditable(true);
        mails.setEditable(true);
        QObject::connect(&list, &QComboBox::currentIndexChanged, [this] { ++signalled; });
    }
    // The key joins customer and place, so "C1" and "02" give C102, and the mobile number becomes
    // 010-02.
    void add(const char* cust, const char* ord, const char* name, const char* mail)
    {
        Query q(dm->main());
        q.add("insert into cust_cp (cust_cp_pk, cust_pk, cust_cp_org, cust_cp_name, cust_cp_pn, cust_cp_mail, cust_cp_hp, cust_cp_ord)");
        q.add(" values (:pk, :cust, '영업부', :name, '02-1', :mail, :hp, :ord)");
        q.param("pk", QString(cust) + ord).param("cust", cust).param("name", QString::fromUtf8(name));
        q.param("mail", mail).param("hp", QString("010-") + ord).param("ord", ord);
        q.exec();
    }
    QComboBox list, mails;
    int changes = 0, signalled = 0;
    // Handed to the routines as their step after a change. It has its own counter, so a call by
    // the routine can be told from a signal of the box.
    std::function<void()> itemChange = [this] { ++changes; };
};

TEST_F(ContactListTest, ShowSelectsTheFirstContact)
{
    OrgNodes::showContacts(&list, &mails, dm->main(), "C1", itemChange);
    // The places 01, 02, 03 decide the order: 김대리, 박과장, 김대리.
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.itemText(0), QStringLiteral("김대리"));
    EXPECT_EQ(list.itemText(1), QStringLiteral("박과장"));
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(signalled, 0);   // the step runs once, by the routine
    const auto c = OrgNodes::contactOf(&list, list.currentIndex());
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, (TCustCpData{"영업부", "김대리", "02-1", "010-01", "kim@a.kr"}));
    // The contact without e-mail adds none: the lists differ in length.
    ASSERT_EQ(mails.count(), 2);
    EXPECT_EQ(mails.itemText(0), QStringLiteral("kim@a.kr"));
    // The second address belongs to the third contact, so an index in one list must not be used in
    // the other.
    EXPECT_EQ(mails.itemText(1), QStringLiteral("kim2@a.kr"));

    OrgNodes::showContacts(&list, &mails, dm->main(), "C2", itemChange);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(mails.count(), 1);

    // A customer without contacts empties both lists left by C2, and the step still runs: one
    // change for each of the three calls.
    OrgNodes::showContacts(&list, &mails, dm->main(), "NONE", itemChange);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(mails.count(), 0);
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(OrgNodes::contactOf(&list, 0));
}

TEST_F(ContactListTest, SetPicksTheLastContactOfTheStoredName)
{
    // 김대리 stands at 0 and at 2, and the later one is taken, as the address kim2 confirms.
    OrgNodes::setStoredContact(&list, &mails, dm->main(), "C1", QStringLiteral("김대리"), itemChange);
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_EQ(OrgNodes::contactOf(&list, 2)->CpMail, QStringLiteral("kim2@a.kr"));
    EXPECT_EQ(changes, 1);

    // A stored name that no contact has any more stays readable as the box's text, with no item
    // selected. The step runs here too.
    OrgNodes::setStoredContact(&list, &mails, dm->main(), "C1", QStringLiteral("퇴사자"), itemChange);
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(list.currentText(), QStringLiteral("퇴사자"));
    EXPECT_EQ(changes, 2);

    OrgNodes::clearContacts(&list);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentIndex(), -1);
}
