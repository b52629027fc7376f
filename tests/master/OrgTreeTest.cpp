/*
 * Drives the product, customer and employee group trees with mouse and key events against a
 * signed-in database, and checks the tree, the table rows and the messages against each other. The
 * usual path is to click a node, install a handler that will fill the dialog, and press the add or
 * edit button; the handler has to be in place before the press, because the dialog runs inside it.
 * shape() then reads the widget while row() and count() read the table, so a change that reached
 * just one of them shows up. One test skips the screens and calls OrgTreeStore directly, to follow
 * a delete into a table of members.
 */
#include "Print.h"
#include "SignedInFixture.h"

#include "data/ChangeBus.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "master/CustOrg.h"
#include "master/EmpOrg.h"
#include "master/MasterScreens.h"
#include "master/ProdOrg.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "ui/ByteLimit.h"
#include "ui/InputGuard.h"
#include "ui/Modal.h"
#include "ui/TreeComboBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
// Compared as a whole where a save found its row gone, and as the start of the message where the
// database itself refused the change.
const QString kSaveError = QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r화면을 종료하고 다시 열어서 목록을 확인하시고 \r\r"
                                          "자료를 다시 저장해 주십시오.");

// The tree as text: one line per item, indented by depth.
QStringList shape(const QTreeWidget* tree)
{
    QStringList out;
    // The iterator takes a non-const tree, hence the cast; nothing is changed. It visits a parent
    // before its children, so the lines come out in the order seen on screen.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        int depth = 0;
        // Counts the ancestors: a level-3 node has two and is indented by four blanks.
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        out << QString(depth * 2, ' ') + (*it)->text(0);
    }
    return out;
}

class OrgTreeTest : public SignedInTest {
protected:
    void SetUp() override
    {
        // The base comes first, as it signs in and provides the database. The screens must be
        // registered before open() can find them by name, and the messages are cleared so that a
        // test counts just its own.
        SignedInTest::SetUp();
        registerMasterScreens();
        messages.clear();
    }

    OrgTreeForm* open(const char* name)
    {
        // Null when the registry gives no form or one of another type. Pending events are handled
        // next, so that the layout has settled before a test works out mouse positions from it.
        auto* f = qobject_cast<OrgTreeForm*>(ScreenRegistry::open(QLatin1String(name)));
        QApplication::processEvents();
        return f;
    }

    // A mouse press on the item, or beside every item without one.
    void click(OrgTreeForm* f, QTreeWidgetItem* item)
    {
        QWidget* view = f->tvOrgList->viewport();
        // The point for no item lies near the lower left corner, so it misses the items only while
        // they leave the bottom of the view free. An item must be visible, with its parents
        // expanded, or its rectangle is empty.
        const QPoint at = item ? f->tvOrgList->visualItemRect(item).center() : QPoint(5, view->height() - 3);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
    }

    QTreeWidgetItem* item(OrgTreeForm* f, const QString& text)
    {
        // With several nodes of the same text the first one in the tree is returned; tests that
        // need another one go through topLevelItem.
        const auto found = f->tvOrgList->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Fills the dialog that the next button opens and presses its save button.
    void fillNextDialog(const QString& code, const QString& name)
    {
        // Code and name are captured by value because the handler runs after this function has
        // returned. It stays installed until another one replaces it.
        setModalHandler([this, code, name](QDialog* d) {
            ++dialogs;
            auto* dlg = qobject_cast<OrgNodeDialog*>(d);
            dlg->edCode->clear();
            // insert() passes through the edit's validator, which setText() would bypass.
            dlg->edCode->insert(code);
            dlg->edName->clear();
            dlg->edName->insert(name);
            QTest::mouseClick(dlg->sbSave, Qt::LeftButton);
            // Still 0 when the save was refused and the dialog stayed open.
            return dlg->result();
        });
    }

    // "추가" under item (nullptr: a level-1 node).
    void add(OrgTreeForm* f, QTreeWidgetItem* under, const QString& code, const QString& name)
    {
        // The click decides the parent, so it has to come before the button.
        click(f, under);
        fillNextDialog(code, name);
        QTest::mouseClick(f->sbAdd, Qt::LeftButton);
    }

    void rename(OrgTreeForm* f, QTreeWidgetItem* node, const QString& code, const QString& name)
    {
        click(f, node);
        // Saving a rename asks for confirmation, so a successful one leaves that question in
        // messages.
        fillNextDialog(code, name);
        QTest::mouseClick(f->sbEdit, Qt::LeftButton);
    }

    // One row of prod_org as "level|cat1 id,code,name|cat2 ...|cat3 ..." with
    // the ids written as the names of the nodes they are the keys of.
    QString row(const QString& pk)
    {
        Query q(frmDM1->main(), "select * from prod_org where pdo_org_pk = :pk");
        q.param("pk", pk);
        q.open();
        if (q.isEmpty())
            return "none";
        QString out = q.text("pdo_level");
        for (int l = 1; l <= 3; ++l) {
            const QString p = QString("pdo_cat%1_").arg(l);
            // A key missing from names is printed as it is, and the empty id of an unused level
            // stays empty, which gives ",,". A level-1 row reads "1|식품1,F,식품|,,|,,".
            out += "|" + names.value(q.text(p + "id"), q.text(p + "id")) + "," + q.text(p + "code") + "," + q.text(p + "name");
        }
        return out;
    }

    QString keyOf(OrgTreeForm* f, const QString& text)
    {
        return OrgNodes::chosenOrgPK(item(f, text));
    }

    int count(const QString& sql) { return scalar(sql).toInt(); }

    static int byteLimitOf(const QLineEdit* e)
    {
        // Without a validator, or with one of another type, the cast gives null and the result is
        // -1, which matches no expected limit.
        const auto* limit = dynamic_cast<const ByteLimit*>(e->validator());
        return limit ? limit->bytes() : -1;
    }

    // Counts the dialogs answered through fillNextDialog; tests that install their own handler do
    // not raise it.
    int dialogs = 0;
    QHash<QString, QString> names;   // key -> the name the node was added with
};
}

TEST_F(OrgTreeTest, ThreeLevelTreeBuiltRenamedAndDeleted)
{
    // Makes the MDI area wider than the screen. Otherwise the centred position would be clamped to
    // 0 and the check below would prove nothing about centring.
    mainWindow->resize(1200, 900);
    QApplication::processEvents();
    OrgTreeForm* f = open("frmProdOrg");
    ASSERT_TRUE(f);
    EXPECT_EQ(f, frmProdOrg.data());
    EXPECT_EQ(f->windowTitle(), QString("상품그룹 설정"));
    EXPECT_EQ(f->size(), QSize(646, 496));
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_TRUE(sub);
    const QRect area = sub->mdiArea()->viewport()->rect();
    ASSERT_GT(area.width(), sub->width());
    EXPECT_EQ(sub->pos(), QPoint(qMax(0, (area.width() - sub->width()) / 2), qMax(0, (area.height() - sub->height()) / 2)));

    add(f, nullptr, "F", "식품");
    add(f, item(f, "식품"), "F1", "음료");
    add(f, item(f, "음료"), "F11", "탄산");
    add(f, item(f, "음료"), "F12", "주스");
    add(f, nullptr, "F", "식품");           // another branch of the same name and code
    // item(f, "식품") would return the first branch, so the second is taken by its position.
    QTreeWidgetItem* other = f->tvOrgList->topLevelItem(1);
    add(f, other, "G1", "과자");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(shape(f->tvOrgList), (QStringList{"식품", "  음료", "    탄산", "    주스", "식품", "  과자"}));
    EXPECT_EQ(frmProdOrgAdd.data(), nullptr);   // freed after each use

    // The keys exist only once the nodes are saved, so names is filled after the adds. The two 식품
    // nodes get different labels further down, as their texts cannot tell them apart.
    for (const char* n : {"음료", "탄산", "주스", "과자"})
        names.insert(keyOf(f, n), QString::fromUtf8(n));
    const QString food = OrgNodes::chosenOrgPK(f->tvOrgList->topLevelItem(0));
    const QString food2 = OrgNodes::chosenOrgPK(other);
    names.insert(food, "식품1");
    names.insert(food2, "식품2");
    EXPECT_EQ(food.size(), 17);
    EXPECT_EQ(row(food), QString("1|식품1,F,식품|,,|,,"));
    EXPECT_EQ(row(keyOf(f, "음료")), QString("2|식품1,F,식품|음료,F1,음료|,,"));
    EXPECT_EQ(row(keyOf(f, "탄산")), QString("3|식품1,F,식품|음료,F1,음료|탄산,F11,탄산"));
    EXPECT_EQ(row(keyOf(f, "과자")), QString("2|식품2,F,식품|과자,G1,과자|,,"));
    // Lower levels are stored as empty texts, not NULL.
    EXPECT_EQ(count("select count(*) as n from prod_org where pdo_cat3_id = ''"), 4);

    // Renaming a level-1 node renames its copies on every row of its branch only.
    rename(f, f->tvOrgList->topLevelItem(0), "FD", "식료품");
    EXPECT_EQ(messages.texts, QStringList{"자료를 수정하시겠습니까?"});
    EXPECT_EQ(row(food), QString("1|식품1,FD,식료품|,,|,,"));
    EXPECT_EQ(row(keyOf(f, "탄산")), QString("3|식품1,FD,식료품|음료,F1,음료|탄산,F11,탄산"));
    EXPECT_EQ(row(food2), QString("1|식품2,F,식품|,,|,,"));
    EXPECT_EQ(row(keyOf(f, "과자")), QString("2|식품2,F,식품|과자,G1,과자|,,"));
    // The objects below follow, so a child added now copies the new name.
    const auto leaf = OrgNodes::nodeOf<TProdOrgData>(item(f, "주스"));
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->Cat1Name, QString("식료품"));
    EXPECT_EQ(leaf->Cat3Name, QString("주스"));
    rename(f, item(f, "음료"), "B", "마실것");
    add(f, item(f, "마실것"), "F13", "차");
    names.insert(keyOf(f, "차"), "차");
    // The id still prints as 음료 because the key did not change and names holds the first name; the
    // code and name columns carry the new B and 마실것.
    EXPECT_EQ(row(keyOf(f, "차")), QString("3|식품1,FD,식료품|음료,B,마실것|차,F13,차"));
    EXPECT_EQ(row(keyOf(f, "탄산")), QString("3|식품1,FD,식료품|음료,B,마실것|탄산,F11,탄산"));

    // Reopened, the tree reads the table in name order.
    f->close();
    // The closed form is deleted through the event loop. Until that has run, frmProdOrg would
    // still point to it. The item pointers taken above, such as other, are invalid from here on.
    flushDeletes();
    EXPECT_FALSE(frmProdOrg);
    f = open("frmProdOrg");
    // While open, the tree showed children in the order they were added, with 차 last; now 차 stands
    // between 주스 and 탄산.
    EXPECT_EQ(shape(f->tvOrgList), (QStringList{"식료품", "  마실것", "    주스", "    차", "    탄산", "식품", "  과자"}));

    // Deleting the level-1 node takes its whole branch.
    QStringList announced;
    QObject probe;
    // Subscribed after the adds and renames, so the list holds just what the delete announces.
    ChangeBus::subscribe(&probe, {Topic::ProdOrg}, [&](const QString& t, const QString& k) { announced << t + ":" + k; });
    messages.clear();
    click(f, f->tvOrgList->topLevelItem(0));
    QTest::mouseClick(f->sbDelete, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"하위 항목이 있는 경우 하위 항목도 삭제됩니다.\r\r[식료품]을(를) 삭제하시겠습니까?"});
    EXPECT_EQ(shape(f->tvOrgList), (QStringList{"식품", "  과자"}));
    // Seven rows less the five of the branch: 식료품, 마실것, 탄산, 주스 and 차.
    EXPECT_EQ(count("select count(*) as n from prod_org"), 2);
    EXPECT_EQ(row(food2), QString("1|식품2,F,식품|,,|,,"));
    // One announcement, with the key of the node that was deleted, stands for the five rows
    // removed.
    EXPECT_EQ(announced, QStringList{"prod_org:" + food});

    // Answering No deletes nothing.
    messages.answer(Msg::ResultNo);
    // messages still holds the question from the delete before, so this part checks the rows and
    // the tree instead.
    click(f, item(f, "과자"));
    QTest::mouseClick(f->sbDelete, Qt::LeftButton);
    EXPECT_EQ(count("select count(*) as n from prod_org"), 2);
    EXPECT_EQ(shape(f->tvOrgList), (QStringList{"식품", "  과자"}));
}

TEST_F(OrgTreeTest, ClickShowsTheNodesCodeAndNameAndBesideTheItemsChoosesNone)
{
    OrgTreeForm* f = open("frmEmpOrg");
    add(f, nullptr, "S", "영업부");
    add(f, item(f, "영업부"), "S1", "1팀");
    click(f, item(f, "1팀"));
    EXPECT_EQ(f->chosenNode(), item(f, "1팀"));
    EXPECT_EQ(f->edCatCode->text(), QString("S1"));
    EXPECT_EQ(f->edCatName->text(), QString("1팀"));
    // Clicking beside the items must also clear the current node. If it stayed, the next add would
    // put its node under 1팀 instead of at level 1.
    click(f, nullptr);
    EXPECT_EQ(f->chosenNode(), nullptr);
    EXPECT_EQ(f->edCatCode->text(), QString());
    EXPECT_EQ(f->edCatName->text(), QString());
    // With none chosen the next node is a level-1 node whose id is its own key.
    add(f, nullptr, "M", "관리부");
    EXPECT_EQ(f->tvOrgList->topLevelItemCount(), 2);
    const QString key = keyOf(f, "관리부");
    EXPECT_EQ(scalar("select emo_cat1_id as n from emp_org where emo_pk = :k", {{"k", key}}), key);
    EXPECT_EQ(scalar("select emo_level as n from emp_org where emo_pk = :k", {{"k", key}}), QString("1"));
}

TEST_F(OrgTreeTest, ThirdLevelTakesNoChildrenAndNothingChosenIsRefused)
{
    OrgTreeForm* f = open("frmCustOrg");
    add(f, nullptr, "A", "서울");
    add(f, item(f, "서울"), "A1", "강남");
    add(f, item(f, "강남"), "A11", "역삼");
    ASSERT_EQ(dialogs, 3);
    messages.clear();
    click(f, item(f, "역삼"));
    // The refusal comes before a dialog opens, which is why dialogs stays at 3.
    QTest::mouseClick(f->sbAdd, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"3단계까지 설정할 수 있습니다."});
    EXPECT_EQ(dialogs, 3);
    // The same check where the dialog calls the screen directly.
    messages.clear();
    // 역삼 is still the chosen node, so this goes past the button but meets the same limit of
    // levels.
    f->AddOrgNode("X", "넷째");
    EXPECT_EQ(messages.texts, QStringList{"3단계까지 설정할 수 있습니다."});
    EXPECT_EQ(count("select count(*) as n from cust_org"), 3);

    click(f, nullptr);
    // Edit and delete both need a chosen node, unlike add, which takes none to mean level 1.
    for (QPushButton* b : {f->sbEdit, f->sbDelete}) {
        messages.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList{"자료를 선택해 주십시오."}) << b->objectName().toStdString();
    }
    EXPECT_EQ(dialogs, 3);
}

TEST_F(OrgTreeTest, DialogsOfEachTree)
{
    struct Case {
        const char* screen;
        const char* caption;
        const char* addCaption;
        const char* editCaption;
        const char* code;
        const char* name;
        const char* empty;
        int codeMax, nameMax;
        const char* table;
    };
    const Case cases[] = {
        {"frmProdOrg", "상품그룹 설정", "그룹정보추가", "그룹정보수정", "그룹코드", "그룹명", "그룹코드와 그룹명을 입력해 주십시오.",
         30, 50, "prod_org"},
        {"frmCustOrg", "거래처그룹 설정", "그룹정보추가", "그룹정보수정", "그룹코드", "그룹명", "그룹코드와 그룹명을 입력해 주십시오.",
         30, 50, "cust_org"},
        {"frmEmpOrg", "소속설정", "소속추가", "소속수정", "소속코드", "소속명", "소속코드와 소속명을 입력해 주십시오.", 30, 50,
         "emp_org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        OrgTreeForm* f = open(c.screen);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QString(c.caption));
        EXPECT_EQ(f->Label1->text(), QString(c.code));
        EXPECT_EQ(f->Label2->text(), QString(c.name));
        const QString count = QString("select count(*) as n from %1").arg(c.table);

        // Empty code, empty name: the message, the dialog stays, nothing saved.
        // A code of blanks is a code.
        struct Entry { const char* code; const char* name; bool saved; };
        // The entry that gets saved comes last, and its node is the one that the rename part below
        // works on.
        const Entry entries[] = {{"", "이름", false}, {"C", "", false}, {"  ", "이름", true}};
        for (const Entry& e : entries) {
            messages.clear();
            // Starts at -1 to tell a handler that did not run from a dialog left open, whose
            // result is 0.
            int result = -1;
            setModalHandler([&](QDialog* d) {
                auto* dlg = qobject_cast<OrgNodeDialog*>(d);
                EXPECT_EQ(dlg->windowTitle(), QString(c.addCaption));
                EXPECT_EQ(dlg->Label1->text(), QString(c.code));
                EXPECT_EQ(dlg->Label2->text(), QString(c.name));
                // The limits count code-page-949 bytes, as the columns hold them.
                EXPECT_EQ(byteLimitOf(dlg->edCode), c.codeMax);
                EXPECT_EQ(byteLimitOf(dlg->edName), c.nameMax);
                EXPECT_EQ(dlg->size(), QSize(265, 137));
                dlg->edCode->insert(e.code);
                dlg->edName->insert(e.name);
                QTest::mouseClick(dlg->sbSave, Qt::LeftButton);
                result = dlg->result();
                return result;
            });
            // Choosing none makes the saved entry a level-1 node, which the rename part finds as
            // topLevelItem(0).
            click(f, nullptr);
            QTest::mouseClick(f->sbAdd, Qt::LeftButton);
            if (e.saved) {
                EXPECT_TRUE(messages.texts.isEmpty());
                EXPECT_EQ(result, QDialog::Accepted);
            } else {
                EXPECT_EQ(messages.texts, QStringList{c.empty});
                EXPECT_EQ(result, 0);   // still open
            }
        }
        // The two refused entries left no row. Each case has its own table, so the count starts
        // from none in each pass.
        EXPECT_EQ(scalar(count).toInt(), 1);

        // The rename dialog opens with the node's code and name and asks first;
        // No keeps it open and the node as it was.
        messages.clear();
        messages.answer(Msg::ResultNo);
        setModalHandler([&](QDialog* d) {
            auto* dlg = qobject_cast<OrgNodeDialog*>(d);
            EXPECT_EQ(dlg->windowTitle(), QString(c.editCaption));
            EXPECT_EQ(dlg->edCode->text(), QString("  "));
            EXPECT_EQ(dlg->edName->text(), QString("이름"));
            // The check for empty fields comes before the question: the first press gives just the
            // message, and the second, with a name, reaches the question and gets the No.
            dlg->edName->setText("");
            QTest::mouseClick(dlg->sbSave, Qt::LeftButton);
            dlg->edName->setText("새이름");
            QTest::mouseClick(dlg->sbSave, Qt::LeftButton);
            EXPECT_EQ(dlg->result(), 0);
            return dlg->result();
        });
        click(f, f->tvOrgList->topLevelItem(0));
        QTest::mouseClick(f->sbEdit, Qt::LeftButton);
        EXPECT_EQ(messages.texts, (QStringList{c.empty, "자료를 수정하시겠습니까?"}));
        EXPECT_EQ(f->tvOrgList->topLevelItem(0)->text(0), QString("이름"));
        // Closed and deleted before the next case opens its screen.
        f->close();
        flushDeletes();
    }
}

TEST_F(OrgTreeTest, EnterLeadsThroughTheDialogToSave)
{
    OrgTreeForm* f = open("frmProdOrg");
    int shown = 0;
    setModalHandler([&](QDialog* d) {
        // A second dialog would run this same handler inside itself. Returning at once stops the
        // recursion, and the check of shown below then fails.
        if (++shown > 1)
            return 0;
        auto* dlg = qobject_cast<TfrmProdOrgAdd*>(d);
        EXPECT_TRUE(dlg);
        EXPECT_EQ(dlg->parentWidget(), f);
        EXPECT_EQ(dlg->geometry().center(), f->mapToGlobal(f->rect().center()));
        // A second request while the dialog is open does nothing.
        f->sbAddClick();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(frmProdOrgAdd.data(), dlg);
        EXPECT_EQ(dlg->focusWidget(), dlg->edCode);
        // Up from the first field wraps round to the save button.
        QTest::keyClick(dlg->edCode, Qt::Key_Up);
        EXPECT_EQ(dlg->focusWidget(), dlg->sbSave);
        dlg->edCode->insert("K");
        // The key goes straight to edCode although the focus stands on sbSave, so the step from
        // edCode to edName is still tested.
        QTest::keyClick(dlg->edCode, Qt::Key_Return);
        EXPECT_EQ(dlg->focusWidget(), dlg->edName);
        QTest::keyClick(dlg->edName, Qt::Key_Up);
        EXPECT_EQ(dlg->focusWidget(), dlg->edCode);
        dlg->edName->insert("문구");
        QTest::keyClick(dlg->edName, Qt::Key_Down);
        EXPECT_EQ(dlg->focusWidget(), dlg->sbSave);
        QTest::keyClick(dlg->sbSave, Qt::Key_Return);
        return dlg->result();
    });
    QTest::mouseClick(f->sbAdd, Qt::LeftButton);
    EXPECT_EQ(shape(f->tvOrgList), QStringList{"문구"});
    EXPECT_EQ(count("select count(*) as n from prod_org where pdo_cat1_code = 'K'"), 1);
}

TEST_F(OrgTreeTest, SearchFindsNamesOnwardFromTheChosenNode)
{
    OrgTreeForm* f = open("frmProdOrg");
    // Clears the earlier messages but not an answer already set, so a test can call
    // messages.answer() before search().
    const auto search = [&](const QString& term) {
        messages.clear();
        f->edRef->setText(term);
        QTest::keyClick(f->edRef, Qt::Key_Return);
    };
    // With an empty tree the search term does not matter; the message says that there is nothing
    // to search.
    search("A");
    EXPECT_EQ(messages.texts, QStringList{"입력된 자료가 없습니다.\r자료를 입력해 주십시오."});

    add(f, nullptr, "ZZ", "PC부품");
    add(f, item(f, "PC부품"), "c1", "Memory");
    add(f, nullptr, "memo", "가구");   // codes are not searched
    ASSERT_EQ(shape(f->tvOrgList), (QStringList{"PC부품", "  Memory", "가구"}));

    // A term of blanks alone is refused, yet blanks around other text count as part of the term,
    // as the search for "가구 " shows.
    search("   ");
    EXPECT_EQ(messages.texts, QStringList{"검색어를 입력해 주십시오."});

    // With no node chosen the search starts at the top. It must find Memory by name and pass over
    // memo, which is the code of 가구.
    click(f, nullptr);
    search("memo");   // lower case finds capitals
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(f->chosenNode(), item(f, "Memory"));

    // Only above the chosen node: asked, and Yes searches from the top.
    search("pc");
    EXPECT_EQ(messages.texts, QStringList{"'pc'이(가) 검색되지 않았습니다.\r\r처음부터 찾으시겠습니까?"});
    EXPECT_EQ(f->chosenNode(), item(f, "PC부품"));

    // The No serves one question. The search for zz below is answered Yes again and so goes on to
    // its second message.
    messages.answer(Msg::ResultNo);
    search("가구 ");   // as typed, the trailing blank included
    EXPECT_EQ(messages.texts, QStringList{"'가구 '이(가) 검색되지 않았습니다.\r\r처음부터 찾으시겠습니까?"});

    // ZZ is the code of PC부품, not a name, so searching from the top finds nothing either.
    search("zz");
    EXPECT_EQ(messages.texts,
              (QStringList{"'zz'이(가) 검색되지 않았습니다.\r\r처음부터 찾으시겠습니까?", "검색된 자료가 없습니다."}));

    messages.clear();
    f->edRef->clear();
    QTest::mouseClick(f->sbRef, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"검색어를 입력해 주십시오."});
}

TEST_F(OrgTreeTest, ChangesRefusedByTheDatabaseOrOvertakenAreReportedNotShown)
{
    OrgTreeForm* f = open("frmCustOrg");
    add(f, nullptr, "A", "서울");
    add(f, item(f, "서울"), "A1", "강남");

    // A rule of the database refuses a group named "거절" (the dialogs keep
    // every text within the columns).
    exec("create trigger t_refuse_ins for cust_org before insert as begin "
         "if (new.cso_cat1_name = '거절' or new.cso_cat2_name = '거절') then new.cust_org_pk = null; end");
    exec("create trigger t_refuse_upd for cust_org before update as begin "
         "if (new.cso_cat1_name = '거절' or new.cso_cat2_name = '거절') then new.cust_org_pk = null; end");
    messages.clear();
    add(f, nullptr, "B", "거절");
    ASSERT_EQ(messages.texts.size(), 1);
    // Only the start is compared, since more text may follow the fixed message.
    EXPECT_TRUE(messages.last().startsWith(kSaveError)) << messages.last().toStdString();
    EXPECT_EQ(f->tvOrgList->topLevelItemCount(), 1);
    EXPECT_EQ(count("select count(*) as n from cust_org"), 2);

    messages.clear();
    rename(f, item(f, "강남"), "A1", "거절");
    // The question about the rename comes first, then the error.
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.last().startsWith(kSaveError));
    // The item keeps its old name because the tree follows a save that succeeded, not the text
    // typed in the dialog.
    EXPECT_TRUE(item(f, "강남"));

    // Another PC deleted the branch meanwhile: neither a rename nor a child of
    // it is shown as saved.
    exec("delete from cust_org");
    messages.clear();
    rename(f, item(f, "강남"), "A2", "서초");
    EXPECT_EQ(messages.last(), kSaveError);
    EXPECT_TRUE(item(f, "강남"));
    messages.clear();
    // The chosen parent is still in the tree but no longer in the table. The add must not leave a
    // row whose parent is gone, which the count of 0 confirms.
    add(f, item(f, "강남"), "A21", "역삼");
    EXPECT_EQ(messages.texts, QStringList{kSaveError});
    EXPECT_FALSE(item(f, "역삼"));
    EXPECT_EQ(count("select count(*) as n from cust_org"), 0);
}

// The members' group column is emptied with the delete. The member tables come
// with their own screens; here a stand-in table takes their place.
TEST_F(OrgTreeTest, DeletingABranchReleasesItsMembersOnly)
{
    exec("create table org_member_probe (pd_pk varchar(17), pdo_org_pk varchar(17))");
    OrgTreeKind kind = OrgTrees::product();
    // Changes a copy of the product kind, so that a delete also reaches the probe table through
    // its pdo_org_pk column.
    kind.members = {"org_member_probe", ChangeTopic("org_member_probe"), "pdo_org_pk", true};
    const QSqlDatabase db = frmDM1->main();

    TOrgNodeFields food, drinks, soda, tools;
    // add() fills the last argument with the saved node, which then serves as the parent of the
    // next add and supplies the members' keys. A failure here would make the rest meaningless,
    // hence ASSERT.
    ASSERT_EQ(OrgTreeStore::add(db, kind, nullptr, "F", "식품", &food), OrgTreeStore::Outcome::Saved);
    ASSERT_EQ(OrgTreeStore::add(db, kind, &food, "F1", "음료", &drinks), OrgTreeStore::Outcome::Saved);
    ASSERT_EQ(OrgTreeStore::add(db, kind, &drinks, "F11", "탄산", &soda), OrgTreeStore::Outcome::Saved);
    ASSERT_EQ(OrgTreeStore::add(db, kind, nullptr, "T", "공구", &tools), OrgTreeStore::Outcome::Saved);
    // soda is already on level 3, so a child of it is refused.
    EXPECT_EQ(OrgTreeStore::add(db, kind, &soda, "X", "넷째"), OrgTreeStore::Outcome::TooDeep);
    // One member for each node of the branch to be deleted, one in another branch that must keep
    // its group, and one that has no group to begin with.
    const std::pair<const char*, QString> members[] = {
        {"P1", food.OrgPK}, {"P2", drinks.OrgPK}, {"P3", soda.OrgPK}, {"P4", tools.OrgPK}, {"P5", ""}};
    for (const auto& [pk, group] : members)
        exec("insert into org_member_probe values (:pk, :g)", {{"pk", pk}, {"g", group}});

    QStringList announced;
    QObject probe;
    ChangeBus::subscribe(&probe, {Topic::ProdOrg, ChangeTopic("org_member_probe")},
                         [&](const QString& t, const QString&) { announced << t; });
    // The result counts the nodes removed, food, drinks and soda, not the members released.
    EXPECT_EQ(OrgTreeStore::remove(db, kind, food), 3);
    // The members' topic is announced before the tree's own.
    EXPECT_EQ(announced, (QStringList{"org_member_probe", "prod_org"}));
    Query q(db, "select pd_pk, pdo_org_pk from org_member_probe order by pd_pk");
    q.open();
    QStringList left;
    for (; !q.eof(); q.next())
        left << q.text("pd_pk") + "=" + q.text("pdo_org_pk");
    EXPECT_EQ(left, (QStringList{"P1=", "P2=", "P3=", "P4=" + tools.OrgPK, "P5="}));
    EXPECT_EQ(count("select count(*) as n from prod_org"), 1);
    // The released members keep their rows, with an empty text for a group.
    EXPECT_EQ(count("select count(*) as n from org_member_probe where pdo_org_pk = ''"), 4);
}

// Every tree's dialogs hold a code of 30 and a name of 50 bytes of code page 949,
// where a Hangul syllable takes two. A longer text put in at once is cut to what
// fits, and the user is told; a typed character that does not fit is refused.
TEST_F(OrgTreeTest, DialogsCutALongerTextToTheColumnsBytesAndSaySo)
{
    const QString hangul40 = QString(40, QChar(0xAC00));   // 80 bytes
    for (const char* screen : {"frmProdOrg", "frmCustOrg", "frmEmpOrg"}) {
        SCOPED_TRACE(screen);
        OrgTreeForm* f = open(screen);
        messages.clear();
        setModalHandler([&](QDialog* d) {
            auto* dlg = qobject_cast<OrgNodeDialog*>(d);
            // Put in at once (pasted): cut, with a message once the edit has taken it.
            dlg->edCode->insert(QString(35, 'C'));
            dlg->edName->insert(hangul40);
            // The messages about the cut arrive through the event loop, so events are handled
            // before they are counted. The code is cut from 35 to 30 letters, the name from 80
            // bytes to 25 syllables, which are 50 bytes.
            QApplication::processEvents();
            EXPECT_EQ(dlg->edCode->text(), QString(30, 'C'));
            EXPECT_EQ(dlg->edName->text(), QString(25, QChar(0xAC00)));
            EXPECT_EQ(messages.texts, (QStringList{ByteLimit::cutMessage(30), ByteLimit::cutMessage(50)}));
            // Full: a typed character is refused without a message; an odd byte left
            // takes a letter but not a syllable.
            QTest::keyClick(dlg->edCode, Qt::Key_X);
            EXPECT_EQ(dlg->edCode->text(), QString(30, 'C'));
            // Taking out one syllable leaves 48 bytes and the "a" makes 49. The single free byte
            // is too small for the syllable typed next.
            dlg->edName->setCursorPosition(0);
            dlg->edName->del();
            dlg->edName->insert("a");
            // No key stands for a Hangul syllable, so the event carries it as text.
            QTest::sendKeyEvent(QTest::Click, dlg->edName, Qt::Key_unknown, QString(QChar(0xAC01)), Qt::NoModifier);
            EXPECT_EQ(dlg->edName->text(), "a" + QString(24, QChar(0xAC00)));
            // A paste into the middle keeps both ends and cuts only what came in.
            dlg->edName->setCursorPosition(1);
            // Of the 49 bytes in use none may be lost, so just "x" fits. The cursor ends behind it
            // at 2, and this cut adds the third message.
            dlg->edName->insert("xyz");
            QApplication::processEvents();
            EXPECT_EQ(dlg->edName->text(), "ax" + QString(24, QChar(0xAC00)));
            EXPECT_EQ(dlg->edName->cursorPosition(), 2);
            EXPECT_EQ(messages.texts.size(), 3);
            QTest::mouseClick(dlg->sbSave, Qt::LeftButton);
            return dlg->result();
        });
        click(f, nullptr);
        QTest::mouseClick(f->sbAdd, Qt::LeftButton);
        // Still three, so saving a text that was already cut brings no further message.
        EXPECT_EQ(messages.texts.size(), 3) << messages.last().toStdString();
        const OrgNodes::OrgTable& t = *f->kind().table;
        EXPECT_EQ(scalar("select " + t.codeColumn(1) + " as n from " + t.name()), QString(30, 'C'));
        EXPECT_EQ(scalar("select " + t.nameColumn(1) + " as n from " + t.name()), "ax" + QString(24, QChar(0xAC00)));

        // A name stored longer by an older version opens as it is, and can be shortened.
        const QString longer = QString(30, QChar(0xAC00));   // 60 bytes
        // Written straight to the table, past the limit of the dialog. The screen is opened again
        // below so that its tree reads the new name.
        exec("update " + t.name() + " set " + t.nameColumn(1) + " = :n", {{"n", longer}});
        f->close();
        flushDeletes();
        f = open(screen);
        messages.clear();
        setModalHandler([&](QDialog* d) {
            auto* dlg = qobject_cast<OrgNodeDialog*>(d);
            EXPECT_EQ(dlg->edName->text(), longer);
            dlg->edName->end(false);
            // 29 syllables are 58 bytes, still over the limit of 50. The edit has to accept this
            // all the same, or a long name could not be shortened step by step.
            dlg->edName->backspace();
            EXPECT_EQ(dlg->edName->text(), QString(29, QChar(0xAC00)));
            return 0;
        });
        click(f, f->tvOrgList->topLevelItem(0));
        QTest::mouseClick(f->sbEdit, Qt::LeftButton);
        // Showing the long name neither cuts it nor brings up a message.
        EXPECT_TRUE(messages.texts.isEmpty());
        f->close();
        flushDeletes();
    }
}

TEST_F(OrgTreeTest, BoxesShowTheHighlightedNodeAfterARenameOrDelete)
{
    OrgTreeForm* f = open("frmCustOrg");
    add(f, nullptr, "A", "서울");
    add(f, item(f, "서울"), "A1", "강남");
    add(f, nullptr, "B", "부산");
    rename(f, item(f, "강남"), "A2", "서초");
    EXPECT_EQ(f->chosenNode(), item(f, "서초"));
    EXPECT_EQ(f->edCatCode->text(), QString("A2"));
    EXPECT_EQ(f->edCatName->text(), QString("서초"));

    // After a delete the boxes show whatever is highlighted then, or nothing.
    click(f, item(f, "서초"));
    QTest::mouseClick(f->sbDelete, Qt::LeftButton);
    ASSERT_FALSE(item(f, "서초"));
    QString code, name;
    // Which node is highlighted after a delete is left open; the test asks the form for it and
    // compares the boxes with that node.
    f->GetNodeCodeName(f->chosenNode(), code, name);
    EXPECT_EQ(f->edCatCode->text(), code);
    EXPECT_EQ(f->edCatName->text(), name);
    EXPECT_NE(f->edCatName->text(), QString("서초"));

    // Keys move the highlight, and the boxes with it.
    click(f, item(f, "서울"));
    f->tvOrgList->setFocus();
    // 서울 has lost its only child, so the next item down is 부산.
    QTest::keyClick(f->tvOrgList, Qt::Key_Down);
    ASSERT_EQ(f->chosenNode(), item(f, "부산"));
    EXPECT_EQ(f->edCatCode->text(), QString("B"));
    EXPECT_EQ(f->edCatName->text(), QString("부산"));
}

TEST_F(OrgTreeTest, LongNamesScrollSidewaysInTheTreeAndTheDropDown)
{
    OrgTreeForm* f = open("frmProdOrg");
    const QString longName = QString(25, QChar(0xAC00)) + "끝";
    add(f, nullptr, "L", longName);
    add(f, item(f, longName), "L1", "둘째 " + longName);
    QApplication::processEvents();
    QTreeWidget* tree = f->tvOrgList;
    const int needed = tree->visualItemRect(item(f, "둘째 " + longName)).left()
        + tree->fontMetrics().horizontalAdvance("둘째 " + longName);
    EXPECT_GT(needed, tree->viewport()->width());
    EXPECT_GE(tree->columnWidth(0), tree->fontMetrics().horizontalAdvance(longName));
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);

    // The tree combo boxes of the other screens show the same way.
    TreeComboBox box;
    box.resize(120, 24);
    box.setDropDownSize(150, 200);
    // Fills the box from the table, independently of the open form.
    OrgNodes::loadTree<TProdOrgData>(box.tree(), frmDM1->main());
    box.showPopup();
    // The popup has to be open and its events handled before its column width and scroll range can
    // be read.
    QApplication::processEvents();
    EXPECT_GE(box.tree()->columnWidth(0), box.tree()->fontMetrics().horizontalAdvance(longName));
    EXPECT_GT(box.tree()->horizontalScrollBar()->maximum(), 0);
    box.hidePopup();
}

TEST_F(OrgTreeTest, EscapeAsksBeforeATypedNameIsThrownAway)
{
    OrgTreeForm* f = open("frmProdOrg");
    bool keptOpen = false;
    setModalHandler([&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmProdOrgAdd*>(d);
        int rejected = 0;
        // result() cannot tell the two cases apart, as it is 0 both for an open dialog and for a
        // rejected one. The signal shows whether Escape really closed it.
        QObject::connect(dlg, &QDialog::rejected, dlg, [&] { ++rejected; });
        QTest::keyClicks(dlg->edCode, "K");
        messages.answer(Msg::ResultNo);
        QTest::keyClick(dlg->edCode, Qt::Key_Escape);
        // Noted before the second Escape closes the dialog; No has to keep both the dialog and the
        // typed text.
        keptOpen = rejected == 0 && dlg->edCode->text() == "K";
        messages.answer(Msg::ResultYes);
        QTest::keyClick(dlg->edCode, Qt::Key_Escape);
        return dlg->result();
    });
    QTest::mouseClick(f->sbAdd, Qt::LeftButton);
    EXPECT_TRUE(keptOpen);
    // One question for each press of Escape, the first answered No and the second Yes.
    EXPECT_EQ(messages.texts, QStringList({InputGuard::question(), InputGuard::question()}));
    EXPECT_EQ(count("select count(*) as n from prod_org"), 0);
}
