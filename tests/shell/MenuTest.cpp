/*
 * Checks the main menu as a whole: its layout, which items are enabled, and what each item does
 * for a given user, company and connection. SetUp reads the screen items and their rights from the
 * menu itself and registers a test screen for every right. The tests then choose items by name and
 * look at the window that appears, or at the message given instead. The tests that need full
 * access sign in with a company and user added first, because a command is refused while the
 * company is missing.
 */
#include "SessionFixture.h"

#include "data/DM1.h"
#include "service/ServiceSimulation.h"
#include "shell/LogIn.h"
#include "shell/MakerPages.h"
#include "shell/QVMain.h"
#include "shell/Rights.h"
#include "shell/ScreenRegistry.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <set>

namespace {
const char* const kNoRight = "이 화면을 사용할 권한이 없는 사용자입니다.";
// Connected, the book only lacks its company: said so, the connection not blamed.
const char* const kNoCompany = "등록된 회사정보가 없습니다.\r회사정보를 입력해주십시오.";

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Writes the menu depth first, one line per action, with two more spaces for each level. N450
// inside N13 becomes "  N450 ..." and its first item "    N451 ...". Hidden and disabled actions
// are listed too.
void flatten(const QList<QAction*>& actions, const QString& indent, QStringList& out)
{
    for (QAction* a : actions) {
        // Tested before the name and caption are read, so a separator appears as a plain "-" at
        // its own level.
        if (a->isSeparator()) {
            out << indent + "-";
            continue;
        }
        out << indent + a->objectName() + " " + a->text();
        if (a->menu())
            flatten(a->menu()->actions(), indent + "  ", out);
    }
}

// Items that test the right without testing the sign-in, and the one without any test.
const std::set<QString> kRightOnly{"N210", "N150", "N11", "N160", "N10", "N720", "N750"};
const std::set<QString> kNoTests{"N17"};
}

// Keeps the pairs of item name and right name that the loops of the tests run over, with helpers
// that choose an item and find the screen it opens.
class MenuTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The search goes through all levels, so items inside submenus are found as well. Actions
        // without a right in qvlScreen are left out of the list.
        for (QAction* a : mainWindow->MainMenu1->findChildren<QAction*>()) {
            const QString right = a->property("qvlScreen").toString();
            if (!right.isEmpty())
                items.emplace_back(a->objectName(), right);
        }
        // Sorted by item name, so the order no longer depends on how the menu was built; the test
        // that grants every other right then gets the same selection on each run.
        std::sort(items.begin(), items.end());
        QStringList rights;
        for (const auto& i : items)
            rights << i.second;
        // Needs the rights collected above. An item whose screen is not registered is disabled, so
        // the tests could not choose it.
        registerScreens(rights);
    }
    QAction* item(const QString& name) { return mainWindow->findChild<QAction*>(name); }
    // Triggers the item as a click would and returns the screen registered under its right. Null
    // means that nothing opened, or that the name is not among the screen items.
    QWidget* choose(const QString& name)
    {
        QAction* a = item(name);
        EXPECT_TRUE(a) << name.toStdString();
        // EXPECT_TRUE reports an unknown name but goes on, so the pointer is tested again before
        // it is used.
        if (a)
            a->trigger();
        for (const auto& i : items)
            if (i.first == name)
                return screen(i.second);
        return nullptr;
    }
    // The company must be in the database before the sign-in, or the sign-in itself opens the
    // company window. Messages up to here are dropped, so that a test sees only those of its own
    // steps.
    void signInCompany(const QString& id, const QString& pw)
    {
        insertCompany();
        setServiceAccount("hanbit", "pw_1!");
        signIn(id, pw);
        messages.clear();
    }
    void closeScreens()
    {
        for (const auto& i : items)
            if (QWidget* w = screen(i.second))
                w->close();
        // Closed windows are deleted later; without this they could still be found as open screens
        // in the next round.
        flushDeletes();
    }
    std::vector<std::pair<QString, QString>> items;   // item name, right name
};

TEST_F(MenuTest, EveryItemInOrderWithItsCaption)
{
    // Compared as one list, so an item that is moved, renamed, added or dropped shows up, and so
    // does a misplaced separator.
    QStringList menu;
    flatten(mainWindow->MainMenu1->actions(), "", menu);
    const QStringList expected = {
        "N1 기본정보", "  muHQ 회사정보", "  muEmp 사원정보", "  muProd 상품정보", "  muCust 거래처정보",
        "N2 매입자료", "  N210 발주서", "  N220 매입 거래명세서", "  -", "  muTaxPurc 매입 세금계산서", "  -",
        "  muTaxFreePurc 매입 계산서", "  -", "  N9 거래처별 구매단가 옵션 설정", "  N270 구매단가 변동이력 조회",
        "N3 매출자료", "  N311 견적서", "  -", "  N313 매출 거래명세서", "  -", "  muTaxSale 매출 세금계산서",
        "  muTaxSale2 매출 수정세금계산서", "  -", "  muTaxFreeSale 매출 계산서", "  muTaxFreeSale2 매출 수정계산서", "  -",
        "  N320 상품 판매단가표 조회", "  N321 거래처별 판매단가 옵션 설정", "  N322 판매단가 변동이력 조회",
        "N12 재고관리", "  N150 상품재고 초기이월", "  N323 상품재고 조정", "  -", "  N430 재고 조회", "  N11 재고수불장",
        "N13 금전관리", "  N160 수금정보 초기이월", "  -", "  N280 지급금 관리", "  N450 미지급금 집계",
        "    N451 미지급금 집계(기간별)", "    N452 미지급금 집계(거래처별)", "  -", "  N324 수금 관리", "  N440 미수금 집계",
        "    N441 미수금 집계(기간별 집계)", "    N442 미수금 집계(거래처별 내역)", "    -", "    N443 미수금 집계(영업주체별 집계)",
        "    N444 미수금 집계(영업주체별 내역)",
        "N4 보고서", "  N410 매입자료 조회", "    N411 매입현황(기간별)", "    N412 매입현황(거래처별)", "    N413 매입현황(상품별)",
        "  -", "  N420 매출자료 조회", "    N421 매출현황(기간별)", "    N422 매출현황(거래처별)", "    N423 매출현황(상품별)",
        "    N424 매출현황(영업주체별)", "    -", "    N425 매출이익 조회", "    N10 거래처원장 (매출)", "  -",
        "  N460 세금계산서 합계표", "  N470 계산서 합계표",
        "N5 급여관리", "  N510 급여/공제항목 관리", "  N520 사원별 급여계산 기초자료", "  N530 급여명세서", "  N540 급여대장",
        "  -", "  extCalc1 (숨김) TextCalc",
        "N6 알림기능", "  N610 문자전송", "  N620 문자전송 결과",
        "N7 환경설정", "  N710 사용자 설정", "  N720 사용자 계정 및 사용권한 설정", "  -", "  N730 프린터 설정",
        "  N740 전산용지 설정", "  -", "  N750 데이터 백업 및 복원",
        "N8 도움말", "  N810 프로그램 공지", "  N17 알림 보기", "  -", "  N830 제품 정보",
        "muUpdate 업데이트", "muTest <테스트서버 연결중>", "N111 1:1 문의하기", "CtrlT1 사용팁 [Ctrl+T]",
    };
    EXPECT_EQ(menu, expected);

    // Each screen item names its right; the right names are the rows offered for granting.
    std::map<QString, QString> rightOf(items.begin(), items.end());
    EXPECT_EQ(rightOf["N313"], "frmTransSale");
    EXPECT_EQ(rightOf["N10"], "frmLedger");
    EXPECT_EQ(rightOf["N17"], "frmShowPost");
    // Counts the actions that name a right. A new screen item changes this number as well as the
    // list above.
    EXPECT_EQ(items.size(), 57u);
    EXPECT_FALSE(item("extCalc1")->isVisible());
    EXPECT_FALSE(item("CtrlT1")->isEnabled());
    EXPECT_FALSE(item("muTest")->isVisible());
    // The caption shows [Ctrl+T] as text; the action itself carries no shortcut.
    EXPECT_TRUE(item("CtrlT1")->shortcut().isEmpty());
}

TEST_F(MenuTest, ItemWithoutItsScreenIsDisabledUntilTheScreenExists)
{
    EXPECT_TRUE(item("N313")->isEnabled());
    // The item follows the registry at once, in both directions, and the other items checked here
    // are not affected.
    ScreenRegistry::unregisterScreen("frmTransSale");
    EXPECT_FALSE(item("N313")->isEnabled());
    EXPECT_TRUE(item("N220")->isEnabled());
    EXPECT_TRUE(item("muUpdate")->isEnabled());
    EXPECT_TRUE(item("N111")->isEnabled());
    registerScreens({"frmTransSale"});
    EXPECT_TRUE(item("N313")->isEnabled());
}

TEST_F(MenuTest, MenuWhoseItemsAreAllDisabledIsDisabled)
{
    // "미지급금 집계" holds two screens, inside "금전관리"; "급여관리" holds four.
    struct Case { const char* menu; QStringList screens; const char* outer; };
    const Case cases[] = {
        {"N450", {"frmReportPayment", "frmReportPaymentCust"}, "N13"},
        {"N5", {"frmPayBookItem", "frmPayBookSet", "frmPayBook", "frmPayBookReport"}, nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(item(c.menu)) << c.menu;
        EXPECT_TRUE(item(c.menu)->isEnabled()) << c.menu;
        // The menu must go off only when its last screen is gone, so all of them are taken away
        // before the check.
        for (const QString& s : c.screens)
            ScreenRegistry::unregisterScreen(s);
        EXPECT_FALSE(item(c.menu)->isEnabled()) << c.menu;
        if (c.outer) {
            EXPECT_TRUE(item(c.outer)->isEnabled()) << c.outer;   // its other items still work
        }
        // One screen is enough to bring the menu back. The others of the row stay unregistered,
        // which doesn't disturb the next row because it uses another menu.
        registerScreens({c.screens.first()});
        EXPECT_TRUE(item(c.menu)->isEnabled()) << c.menu;
    }
}

// After a failed sign-in attempt the database is connected and nobody is signed in.
TEST_F(MenuTest, NotSignedIn)
{
    // The wrong password is deliberate: the attempt opens the connection that the rights query
    // needs, and leaves the user unknown.
    signIn("client1", "wrong");
    ASSERT_TRUE(frmDM1->mainConnected());
    for (const auto& [name, right] : items) {
        SCOPED_TRACE(name.toStdString());
        messages.clear();
        QWidget* w = choose(name);
        // Three outcomes: an item without tests opens, one that tests only the right is refused
        // with a message, and the remaining ones stop at the sign-in test without a word.
        if (kNoTests.count(name)) {
            EXPECT_TRUE(w);
            EXPECT_TRUE(messages.texts.isEmpty());
        } else if (kRightOnly.count(name)) {
            EXPECT_FALSE(w);
            EXPECT_EQ(messages.texts, QStringList{u(kNoRight)});
        } else {
            EXPECT_FALSE(w);
            EXPECT_TRUE(messages.texts.isEmpty());
        }
    }
    messages.clear();
    // N810 needs a sign-in and does nothing here, while N111 opens its page for anyone.
    item("N810")->trigger();
    EXPECT_TRUE(opened.isEmpty());
    item("N111")->trigger();
    EXPECT_EQ(opened, QStringList{MakerPages::enquiry()});
}

// A user with every other right opens exactly those screens; the rest are refused.
TEST_F(MenuTest, SignedInWithAndWithoutRight)
{
    QStringList granted;
    std::set<QString> grantedItems;
    // Takes the items at 0, 2, 4 and so on; of 57 items 29 are granted and 28 are not.
    for (size_t i = 0; i < items.size(); i += 2) {
        granted << items[i].second;
        grantedItems.insert(items[i].first);
    }
    addUser("kim", "secret", granted);
    signInCompany("kim", "secret");
    for (const auto& [name, right] : items) {
        SCOPED_TRACE(name.toStdString());
        messages.clear();
        QWidget* w = choose(name);
        // N17 opens even when its right was not granted, because it has no test at all.
        if (kNoTests.count(name) || grantedItems.count(name)) {
            EXPECT_TRUE(w);
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
        } else {
            EXPECT_FALSE(w);
            EXPECT_EQ(messages.texts, QStringList{u(kNoRight)});
        }
    }
    item("N810")->trigger();
    // The list holds this one page, so none of the screen items chosen above opened a web page.
    EXPECT_EQ(opened, QStringList{MakerPages::notice()});
}

TEST_F(MenuTest, AdminInAnyCaseHasEveryRight)
{
    for (const char* id : {"ADMIN", "Admin"}) {
        SCOPED_TRACE(id);
        // Removes the company of the round before, since signInCompany inserts one each time.
        exec("delete from hq1");
        addUser(id, "secret", {});
        // The first successful sign-in closes the window, so the second round has to open a new
        // one.
        if (!frmLogIn)
            WindowRegistry::showChild(frmLogIn, [] { return new TfrmLogIn; });
        signInCompany(id, "secret");
        // The ID stays as it was typed; the comparison that recognises the administrator is what
        // ignores case.
        ASSERT_EQ(mainWindow->edUserID->text(), id);
        for (const auto& [name, right] : items) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(choose(name));
        }
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
        closeScreens();
    }
    // The user key is not looked at for the administrator.
    EXPECT_EQ(HasFormRight("aDmIn", "no such key", "frmAnything"), "1");
    // Only the whole name counts: admin2 is an ordinary user, judged by the rights of the key
    // passed in. That key belongs to client1, who has frmTransSale but not frmNotGranted.
    EXPECT_EQ(HasFormRight("admin2", userKey("client1"), "frmTransSale"), "1");
    EXPECT_EQ(HasFormRight("admin2", userKey("client1"), "frmNotGranted"), "0");
}

TEST_F(MenuTest, SecondRequestBringsTheSameWindowToFront)
{
    addUser("ADMIN", "secret", {});
    signInCompany("ADMIN", "secret");
    QMdiArea* mdi = mainWindow->mdiArea();
    QWidget* first = choose("N313");
    ASSERT_TRUE(first);
    QWidget* other = choose("N220");
    ASSERT_TRUE(other);
    // N220 is now in front, so the next choice of N313 has to raise a window and not merely leave
    // it there.
    EXPECT_EQ(mdi->activeSubWindow()->widget(), other);
    EXPECT_EQ(choose("N313"), first);
    EXPECT_EQ(mdi->activeSubWindow()->widget(), first);
    EXPECT_EQ(mdi->subWindowList().size(), 2);

    // Closing frees the window; the next choice makes a new one.
    QPointer<QWidget> gone(first);
    first->close();
    flushDeletes();
    EXPECT_FALSE(gone);
    EXPECT_FALSE(screen("frmTransSale"));
    EXPECT_TRUE(choose("N313"));
    // Two again: N220, which stayed open, and the new N313.
    EXPECT_EQ(mdi->subWindowList().size(), 2);
}

TEST_F(MenuTest, ItemsSetWindowStateAndPeriods)
{
    addUser("ADMIN", "secret", {});
    signInCompany("ADMIN", "secret");
    // A fixed day for the periods: the first of its month is 2024-03-01, and the end date is the
    // day itself.
    today = QDate(2024, 3, 15);

    // (a) a minimised invoice list is restored.
    QWidget* list = choose("muTaxSale");
    ASSERT_TRUE(list);
    // The screen sits inside an MDI subwindow, and it is that frame which is minimised and
    // restored.
    auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
    ASSERT_TRUE(sub);
    sub->showMinimized();
    EXPECT_TRUE(sub->isMinimized());
    EXPECT_EQ(choose("muTaxSale"), list);
    EXPECT_FALSE(sub->isMinimized());

    // (c) from the 1st of this month to today, again after the user changed them.
    auto* report = static_cast<TestScreen*>(choose("N452"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->dpDate1->text(), "2024-03-01");
    EXPECT_EQ(report->dpDate2->text(), "2024-03-15");
    // Other dates are entered first, so the second choice must set the period again even though
    // the window is already open.
    report->dpDate1->setText("2023-01-01");
    report->dpDate2->setText("2023-01-31");
    choose("N452");
    EXPECT_EQ(report->dpDate1->text(), "2024-03-01");
    EXPECT_EQ(report->dpDate2->text(), "2024-03-15");

    // (b) an open start and today as the end.
    for (const char* name : {"N442", "N444"}) {
        auto* s = static_cast<TestScreen*>(choose(name));
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->dpDate1->text().isEmpty());
        EXPECT_EQ(s->dpDate2->text(), "2024-03-15");
    }
    // Items without a note leave the screen's own dates.
    auto* plain = static_cast<TestScreen*>(choose("N441"));
    // This date is the test screen's own, untouched by the menu.
    EXPECT_EQ(plain->dpDate1->text(), "2000-01-01");
}

TEST_F(MenuTest, WithoutCompanyEveryCommandIsRefusedAndOpensTheCompanyWindow)
{
    addUser("ADMIN", "secret", {});
    // Signs in without signInCompany, so no company exists; the sign-in itself opens the company
    // window once.
    signIn("ADMIN", "secret");
    ASSERT_EQ(companyWindows, 1);
    messages.clear();
    // These four differ in their other tests, and N17 has none, yet the missing company stops them
    // all.
    for (const char* name : {"N313", "N17", "muUpdate", "N111"}) {
        SCOPED_TRACE(name);
        messages.clear();
        item(name)->trigger();
        EXPECT_EQ(messages.texts, QStringList{u(kNoCompany)});
    }
    // One window request from the sign-in and one from each of the four commands.
    EXPECT_EQ(companyWindows, 5);
    EXPECT_FALSE(screen("frmTransSale"));
    EXPECT_FALSE(screen("frmShowPost"));
    EXPECT_TRUE(opened.isEmpty());

    // Once the company is entered the same command runs.
    insertCompany();
    // Called after the row is inserted, so that the session picks up the new company; the commands
    // are let through from then on.
    mainWindow->PrepareMySetting();
    messages.clear();
    item("N313")->trigger();
    EXPECT_TRUE(screen("frmTransSale"));
    EXPECT_EQ(companyWindows, 5);
}

// Before any sign-in attempt the connections are closed: the rights query fails and
// its error goes to the main window's exception handler instead of opening anything.
TEST_F(MenuTest, RightsQueryWithoutConnectionReachesTheExceptionHandler)
{
    ASSERT_FALSE(frmDM1->mainConnected());
    // N210 tests the right without testing the sign-in first, so it gets as far as the query; an
    // item that tests the sign-in would stop silently before it.
    choose("N210");
    EXPECT_FALSE(screen("frmPurcOrder"));
    ASSERT_FALSE(messages.texts.isEmpty());
    // A failed query must not pass for a refused right, so the first message has to be a different
    // one.
    EXPECT_NE(messages.texts[0], u(kNoRight));
}

TEST_F(MenuTest, UpdateItemEndsTheProgramOnYes)
{
    // Newer than the program's own 2021.11.1.3, so the item has an update to ask about.
    sim->setNewestVersion("2022.1.1.0", "2022-01-03");
    messages.answers = {Msg::ResultNo};
    item("muUpdate")->trigger();
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(frmQVMain);
    EXPECT_TRUE(opened.isEmpty());

    QPointer<TfrmQVMain> guard(mainWindow);
    messages.answers = {Msg::ResultYes};
    item("muUpdate")->trigger();
    EXPECT_EQ(opened, QStringList{MakerPages::home()});
    // The global pointer is empty at once, while the window object itself goes only when the
    // posted deletions are delivered below.
    EXPECT_FALSE(frmQVMain);
    flushDeletes();
    EXPECT_FALSE(guard);
    // The window is already destroyed, so the fixture's pointer must not keep its address.
    mainWindow = nullptr;
}
