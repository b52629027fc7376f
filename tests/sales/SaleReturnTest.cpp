// Sales returns: stored negated through the statement store, and made through the
// return screen from a stored statement.
#include "Print.h"
#include "SaleFixtures.h"

#include "books/StockBook.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "books/CollectBook.h"
#include "books/MoneySql.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementStock.h"
#include "sales/SaleOpeners.h"
#include "sales/SalesScreens.h"
#include "sales/TransSaleEdit.h"
#include "sales/TransSaleReturnAdd.h"
#include "shell/ScreenRegistry.h"
#include "frames/LineGrid.h"
#include "master/CallerCodeDialog.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Tests store a source statement for customer C1 with saved(), return it through the store or the
// screen, then read the tables and books back with the helpers below. Balance and stock are mostly
// compared with a reading taken earlier in the same test, so they need no fixed opening figures.
class SaleReturnTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerSalesScreens();
    }
    // The screens are reached through global pointers, and a test that stops at a failed assertion
    // leaves its screen open. Both are closed here before the base fixture is torn down.
    void TearDown() override
    {
        if (frmTransSaleReturnAdd)
            frmTransSaleReturnAdd->close();
        if (frmTransSaleEdit)
            frmTransSaleEdit->close();
        SignedInTest::TearDown();
    }
    // The statement date and the balance and stock readings share this day, so a statement just
    // saved falls inside both readings.
    QString today() const { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

    SaleStatement statement(std::vector<SaleLine> lines)
    {
        SaleStatement s;
        s.date = today();
        s.hqPk = company.pk;
        s.hqCName = company.cname;
        s.custPk = QStringLiteral("C1");
        s.custName = QStringLiteral("가나문구");
        s.hq2Pk = QStringLiteral("W1");
        s.hq2Name = QStringLiteral("본사 창고");
        s.lines = std::move(lines);
        return s;
    }
    // Takes the statement by value and returns the copy that save has filled in, which is where
    // tests get the key, the total and the cut. A failed save is reported but does not stop the
    // test.
    SaleStatement saved(SaleStatement s)
    {
        EXPECT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome,
                  SaleStatementStore::Outcome::Saved);
        return s;
    }
    Money balance()
    {
        return CollectBook::balanceAsOf(dm->main(), CollectBook::Balance::Receivable, QStringLiteral("C1"), today());
    }
    Money stock(const QString& pd)
    {
        return StockBook::currentStock(dm->main(), today()).value(pd);
    }
    QString money(const QString& table, const QString& column, const QString& where, const QString& key)
    {
        Query q(dm->main());
        q.add("select " + MoneySql::column(column, "v") + " from " + table + " where " + where);
        q.param("k", key);
        q.open();
        return q.isEmpty() ? QStringLiteral("<none>") : MoneySql::read(q.value("v")).toString();
    }
    // Returns the column as the database holds it, so "1,000" keeps its separator here where
    // money() gives 1000. The query has to name its result v and its parameter :k.
    QString text(const QString& sql, const QString& key)
    {
        Query q(dm->main());
        q.add(sql);
        q.param("k", key);
        q.open();
        return q.isEmpty() ? QStringLiteral("<none>") : q.text("v");
    }
};

}

// Three pieces at 1,000 make supply 3,000, tax 300 and total 3,300. The sale adds 3,300 to the
// balance and takes 3 from stock, and the return has to undo exactly that.
TEST_F(SaleReturnTest, ReturnIsStoredNegatedAndPutsBalanceAndStockBack)
{
    const Money balanceBefore = balance();
    const Money stockBefore = stock("P1");
    SaleStatement source = saved(statement({saleLine("P1", 3, 1000)}));
    EXPECT_EQ(balance(), balanceBefore + won(3300));
    EXPECT_EQ(stock("P1"), stockBefore - won(3));

    // The return screen shows the source's values, positive, under no key yet.
    SaleStatement shown = *SaleStatementStore::load(dm->main(), source.pk);
    // saveReturn puts the new key into this statement, so the source's key is dropped first.
    shown.pk.clear();
    // An old shipping date on purpose: the stock row checked below must still carry today's date.
    shown.shipDate = QStringLiteral("2020-01-01");
    const auto r = SaleStatementStore::saveReturn(dm->main(), shown, stockBookWriter());
    ASSERT_EQ(r.outcome, SaleStatementStore::Outcome::Saved);
    const QString key = shown.pk;
    // Fourteen digits of date and time plus "ret" make 17 characters.
    ASSERT_EQ(key.size(), 17);
    EXPECT_TRUE(key.endsWith("ret"));
    EXPECT_EQ(shown.total, won(3300));   // the screen keeps what it showed

    EXPECT_EQ(money("TransSale1", "ts_total", "ts_pk = :k", key), "-3300");
    EXPECT_EQ(money("TransSale1", "ts_supply", "ts_pk = :k", key), "-3000");
    EXPECT_EQ(money("TransSale1", "ts_tax", "ts_pk = :k", key), "-300");
    // These two stay at 0 although the total is -3,300: the return is not entered as money
    // received or owed on the header.
    EXPECT_EQ(money("TransSale1", "ts_sum", "ts_pk = :k", key), "0");
    EXPECT_EQ(money("TransSale1", "ts_receivable", "ts_pk = :k", key), "0");
    EXPECT_EQ(money("CollectBook", "ts_total", "cb_pk = :k", key), "-3300");
    EXPECT_EQ(text("select cb_origin as v from CollectBook where cb_pk = :k", key), "TRS");
    // The sign sits on the quantity and the amounts, never on the unit price: -3 at 1,000 gives
    // -3,000.
    EXPECT_EQ(text("select pd_qty as v from TransSale2 where ts_pk = :k", key), "-3");
    EXPECT_EQ(text("select pd_price as v from TransSale2 where ts_pk = :k", key), "1,000");
    EXPECT_EQ(money("TransSale2", "pd_supply", "ts_pk = :k", key), "-3000");
    EXPECT_EQ(money("TransSale2", "pd_sum", "ts_pk = :k", key), "-3300");
    EXPECT_EQ(text("select pd_qty as v from StockBook where sb_pk = :k", key), "-3");
    EXPECT_EQ(money("StockBook", "pd_price", "sb_pk = :k", key), "1000");
    // The stock row has side 2 with a quantity of -3, and the stock reading at the end is back
    // where it began.
    EXPECT_EQ(text("select sb_io as v from StockBook where sb_pk = :k", key), "2");
    EXPECT_EQ(text("select sb_date as v from StockBook where sb_pk = :k", key), today());
    // CPO_Log is where last prices are looked up, so a return leaves the customer's last price
    // alone.
    EXPECT_EQ(text("select count(*) as v from CPO_Log where ts_pk = :k", key), "0");

    EXPECT_EQ(balance(), balanceBefore);
    EXPECT_EQ(stock("P1"), stockBefore);
    // The source is untouched.
    EXPECT_EQ(money("TransSale1", "ts_total", "ts_pk = :k", source.pk), "3300");
}

TEST_F(SaleReturnTest, ReturnCarriesTheRoundOffCutSoTheBooksAddUp)
{
    SaleStatement s = statement({saleLine("P1", 3, 1050)});   // 3,150 + 315 = 3,465
    s.roundOn = true;
    // With this unit 3,465 is cut to 3,400: the tens go as well as the ones, which makes the cut
    // 65.
    s.roundUnit = "10";
    SaleStatement source = saved(s);
    ASSERT_EQ(source.roundOff, won(65));
    ASSERT_EQ(source.total, won(3400));

    SaleStatement shown = *SaleStatementStore::load(dm->main(), source.pk);
    shown.pk.clear();
    ASSERT_EQ(SaleStatementStore::saveReturn(dm->main(), shown, stockBookWriter()).outcome,
              SaleStatementStore::Outcome::Saved);
    EXPECT_EQ(money("TransSale1", "ts_roundoff", "ts_pk = :k", shown.pk), "-65");
    EXPECT_EQ(money("CollectBook", "ts_roundoff", "cb_pk = :k", shown.pk), "-65");
    // Joining the two columns checks both in one comparison: ts_round1 and ts_round2 together have
    // to read 12.
    EXPECT_EQ(text("select ts_round1 || ts_round2 as v from TransSale1 where ts_pk = :k", shown.pk), "12");
    // Statement and return: totals, supplies, taxes and cuts all come to nothing.
    for (const char* column : {"ts_total", "ts_supply", "ts_tax", "ts_roundoff"})
        EXPECT_EQ(money("CollectBook", QStringLiteral("sum(%1)").arg(column), "cust_pk = :k", "C1"), "0") << column;
    // Compared with plain zero and not with an earlier reading, so this test relies on C1 having
    // nothing else in the money book.
    EXPECT_EQ(balance(), Money());
}

TEST_F(SaleReturnTest, ReturnKeysWithinOneSecondCountUpAndFitTheKeyColumns)
{
    exec("insert into TransSale1 (ts_pk) values ('20211103142501ret')");
    EXPECT_EQ(SaleStatementStore::returnKey(dm->main(), "20211103142501"), "20211103142502ret");
    // This key is taken in the money book alone. The answer moves on to ...503, which shows that
    // returnKey looks in both tables and not just among the statements.
    exec("insert into CollectBook (cb_pk, cb_io, cb_origin) values ('20211103142502ret', '2', 'TRS')");
    EXPECT_EQ(SaleStatementStore::returnKey(dm->main(), "20211103142501"), "20211103142503ret");

    // Two returns saved at once get two keys; every key column holds them whole.
    SaleStatement source = saved(statement({saleLine("P1", 1, 1000)}));
    QStringList keys;
    // Both saves can fall within one second, in which case the second has to step past the key the
    // first one stored.
    for (int i = 0; i < 2; ++i) {
        SaleStatement shown = *SaleStatementStore::load(dm->main(), source.pk);
        shown.pk.clear();
        ASSERT_EQ(SaleStatementStore::saveReturn(dm->main(), shown, stockBookWriter()).outcome,
                  SaleStatementStore::Outcome::Saved);
        keys << shown.pk;
    }
    EXPECT_NE(keys[0], keys[1]);
    for (const QString& k : keys) {
        EXPECT_EQ(text("select ts_pk as v from TransSale2 where ts_pk = :k", k), k);
        EXPECT_EQ(text("select sb_pk as v from StockBook where sb_pk = :k", k), k);
        EXPECT_EQ(text("select cb_pk as v from CollectBook where cb_pk = :k", k), k);
    }
}

TEST_F(SaleReturnTest, ReturnWithEveryLineDeletedStoresZeroHeaderAndNoLines)
{
    SaleStatement source = saved(statement({saleLine("P1", 1, 1000)}));
    SaleStatement shown = *SaleStatementStore::load(dm->main(), source.pk);
    shown.pk.clear();
    // One blank line is left in place of the deleted ones. It counts in ts_line, which is 1, yet
    // writes no row to TransSale2 or StockBook.
    shown.lines = {SaleLine()};
    ASSERT_EQ(SaleStatementStore::saveReturn(dm->main(), shown, stockBookWriter()).outcome,
              SaleStatementStore::Outcome::Saved);
    EXPECT_EQ(money("TransSale1", "ts_total", "ts_pk = :k", shown.pk), "0");
    EXPECT_EQ(text("select ts_line as v from TransSale1 where ts_pk = :k", shown.pk), "1");
    EXPECT_EQ(text("select count(*) as v from TransSale2 where ts_pk = :k", shown.pk), "0");
    EXPECT_EQ(text("select count(*) as v from StockBook where sb_pk = :k", shown.pk), "0");
    EXPECT_EQ(money("CollectBook", "ts_total", "cb_pk = :k", shown.pk), "0");

    // Only the name is emptied, custPk still holds C1, and the outcome is Refused.
    shown.custName.clear();
    const auto refused = SaleStatementStore::saveReturn(dm->main(), shown, stockBookWriter());
    EXPECT_EQ(refused.outcome, SaleStatementStore::Outcome::Refused);
}

// The same round trip through the screen: 3 at 1,000 and 2 at 500 make 4,000, with tax 4,400.
TEST_F(SaleReturnTest, ReturnScreenCopiesTheStatementAndStoresItNegated)
{
    const Money balanceBefore = balance();
    const Money stockP1 = stock("P1"), stockP2 = stock("P2");
    SaleStatement source = saved(statement({saleLine("P1", 3, 1000), saleLine("P2", 2, 500)}));
    ASSERT_EQ(balance(), balanceBefore + won(4400));

    TfrmTransSaleReturnAdd* f = openTransSaleReturnAdd(source.pk, true);
    ASSERT_TRUE(f);
    QApplication::processEvents();
    EXPECT_EQ(f->windowTitle(), "매출거래 - 반품자료 입력");
    EXPECT_EQ(f->callerCode(), "TRSR");
    // The key box shows the source's key; the return gets its own only when it is saved.
    EXPECT_EQ(f->edPK->text(), source.pk);
    EXPECT_EQ(f->edCustCName->text(), "가나문구");
    EXPECT_EQ(f->dpTransDate->text(), today());
    EXPECT_EQ(f->stList->lineCount(), 2);
    EXPECT_EQ(f->stList->cell(SaleCol::Qty, 1), "3");
    EXPECT_EQ(f->edTotal->text(), "4,400");
    EXPECT_FALSE(f->sbPrint->isVisible());
    EXPECT_FALSE(f->sbSavePdf->isVisible());
    EXPECT_FALSE(f->edCash->isVisible());
    EXPECT_FALSE(f->chVAT->isEnabled());
    // Opening the return is logged under the change screen's form name, even when the screen is
    // opened directly as here. The save writes a separate entry under the return screen's own
    // name, checked at the end of this test.
    EXPECT_EQ(scalar("select count(*) as n from UserLog where log_form = 'TransSaleEdit' and log_event = '반품'"), "1");

    // Everything comes back.
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    // The closed screen is deleted later through the event loop. Its global pointer is tested only
    // after the pending deletes have run.
    flushDeletes();
    EXPECT_FALSE(frmTransSaleReturnAdd);
    // The key is not known to the test, so it is found by its ending; this works because the test
    // stores a single return. scalar() queries name their result n.
    const QString key = scalar("select ts_pk as n from TransSale1 where ts_pk like '%ret'");
    ASSERT_EQ(key.size(), 17);
    EXPECT_EQ(money("TransSale1", "ts_total", "ts_pk = :k", key), "-4400");
    EXPECT_EQ(money("CollectBook", "ts_total", "cb_pk = :k", key), "-4400");
    // Both lines share the return's key in the stock book: -3 and -2 make -5.
    EXPECT_EQ(text("select sum(pd_qty) as v from StockBook where sb_pk = :k", key), "-5");
    EXPECT_EQ(balance(), balanceBefore);
    EXPECT_EQ(stock("P1"), stockP1);
    EXPECT_EQ(stock("P2"), stockP2);
    EXPECT_EQ(scalar("select log_eventobj as n from UserLog where log_form = 'TransSaleReturnAdd'"), key);
}

TEST_F(SaleReturnTest, ReturnScreenStoresWhatTheUserTrimmed)
{
    SaleStatement source = saved(statement({saleLine("P1", 3, 1000), saleLine("P2", 2, 500)}));
    const Money balanceAfterSale = balance();
    TfrmTransSaleReturnAdd* f = openTransSaleReturnAdd(source.pk, true);
    ASSERT_TRUE(f);
    QApplication::processEvents();
    // Key presses below go to the focus widget of the application, which needs the screen's window
    // to be active.
    QApplication::setActiveWindow(f->window());

    // Line 2 stays with the customer; one piece of line 1 comes back.
    f->stList->goTo(SaleCol::Qty, 2);
    QTest::mouseClick(f->sbDelLine, Qt::LeftButton);
    ASSERT_EQ(f->stList->lineCount(), 1);
    f->stList->focusCell(SaleCol::Qty, 1);
    // The figure typed replaces the 3 in the cell instead of being added to it, and Enter takes it
    // in and recalculates the line: supply 1,000, tax 100, total 1,100.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f->stList->cell(SaleCol::Supply, 1), "1,000");
    EXPECT_EQ(f->edTotal->text(), "1,100");

    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    flushDeletes();
    const QString key = scalar("select ts_pk as n from TransSale1 where ts_pk like '%ret'");
    // Everything after this reads by the key, so an empty one ends the test and prints the
    // messages the screen gave.
    ASSERT_FALSE(key.isEmpty()) << messages.texts.join('|').toStdString();
    EXPECT_EQ(text("select count(*) as v from TransSale2 where ts_pk = :k", key), "1");
    EXPECT_EQ(text("select pd_qty as v from TransSale2 where ts_pk = :k", key), "-1");
    EXPECT_EQ(money("TransSale2", "pd_tax", "ts_pk = :k", key), "-100");
    // The sale raised the balance by 4,400 and the return takes back 1,100, so 3,300 of it stays
    // owed.
    EXPECT_EQ(balance(), balanceAfterSale - won(1100));
    // The source statement is as it was.
    EXPECT_EQ(text("select count(*) as v from TransSale2 where ts_pk = :k", source.pk), "2");
}

TEST_F(SaleReturnTest, ReturnScreenWarnsOfTheSourcesRoundOffAndRefusesWithoutCustomer)
{
    SaleStatement s = statement({saleLine("P1", 3, 1050)});
    s.roundOn = true;
    s.roundUnit = "10";
    SaleStatement source = saved(s);
    messages.clear();
    TfrmTransSaleReturnAdd* f = openTransSaleReturnAdd(source.pk, true);
    ASSERT_TRUE(f);
    // The warning comes while the screen opens, before anything is clicked. The count is asserted
    // because the next line reads the first message.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("원본 거래명세서 합계금액에  절사할인이 있습니다."));

    f->edCustCName->clear();
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"거래처를 선택하십시오."});
    // A refused save leaves the screen open with its input, and the query below shows that no
    // return was stored.
    EXPECT_TRUE(frmTransSaleReturnAdd);
    EXPECT_EQ(scalar("select count(*) as n from TransSale1 where ts_pk like '%ret'"), "0");
}

TEST_F(SaleReturnTest, ChangeScreensReturnButtonOpensTheReturnOfItsStatement)
{
    SaleStatement source = saved(statement({saleLine("P1", 3, 1000)}));
    auto* edit = qobject_cast<TfrmTransSaleEdit*>(openTransSaleEdit(source.pk));
    ASSERT_TRUE(edit);
    QApplication::processEvents();
    ASSERT_TRUE(edit->sbAdd->isVisible());
    // The button takes the statement from the change screen, so the key, the VAT box and the
    // quantities must match what is shown there.
    QTest::mouseClick(edit->sbAdd, Qt::LeftButton);
    ASSERT_TRUE(frmTransSaleReturnAdd);
    EXPECT_EQ(frmTransSaleReturnAdd->edPK->text(), source.pk);
    EXPECT_EQ(frmTransSaleReturnAdd->chVAT->isChecked(), edit->chVAT->isChecked());
    EXPECT_EQ(frmTransSaleReturnAdd->stList->cell(SaleCol::Qty, 1), "3");
    EXPECT_EQ(scalar("select log_eventobj as n from UserLog where log_form = 'TransSaleEdit' and log_event = '반품'"),
              source.pk);

    // 종료 on the return closes the change screen too.
    QTest::mouseClick(frmTransSaleReturnAdd->sbExit, Qt::LeftButton);
    // Both screens are deleted through the event loop, so their pointers are checked after this.
    // The old edit pointer is dead from here on and is assigned again below.
    flushDeletes();
    EXPECT_FALSE(frmTransSaleReturnAdd);
    EXPECT_FALSE(frmTransSaleEdit);

    // A return shown on the change screen offers no return of itself.
    SaleStatement shown = *SaleStatementStore::load(dm->main(), source.pk);
    shown.pk.clear();
    ASSERT_EQ(SaleStatementStore::saveReturn(dm->main(), shown, stockBookWriter()).outcome,
              SaleStatementStore::Outcome::Saved);
    edit = qobject_cast<TfrmTransSaleEdit*>(openTransSaleEdit(shown.pk));
    ASSERT_TRUE(edit);
    QApplication::processEvents();
    // The button was visible for the sale above and is hidden for a key made by saveReturn.
    EXPECT_FALSE(edit->sbAdd->isVisible());
}

// The VAT box clicked on the change screen before 반품, either way: the return
// shows its box, its lines and its totals as its save prices and stores them.
TEST_F(SaleReturnTest, AReturnAfterAClickOnTheVatBoxShowsWhatItStores)
{
    // Each pass stores the source with one state of the box and returns it with the other.
    for (const bool storedWithVat : {true, false}) {
        SCOPED_TRACE(storedWithVat);
        SaleStatement s = statement({saleLine("P1", 2, 1000), saleLine("P2", 1, 1000)});
        s.vatOn = storedWithVat;
        const SaleStatement source = saved(s);
        auto* edit = qobject_cast<TfrmTransSaleEdit*>(openTransSaleEdit(source.pk));
        ASSERT_TRUE(edit);
        QApplication::processEvents();
        ASSERT_EQ(edit->chVAT->isChecked(), storedWithVat);
        // The click is not saved on the change screen. The return therefore has to follow the box
        // as shown, not the stored statement.
        QTest::mouseClick(edit->chVAT, Qt::LeftButton);
        QTest::mouseClick(edit->sbAdd, Qt::LeftButton);
        ASSERT_TRUE(frmTransSaleReturnAdd);
        TfrmTransSaleReturnAdd* r = frmTransSaleReturnAdd;
        const bool vatOn = !storedWithVat;
        EXPECT_EQ(r->chVAT->isChecked(), vatOn);
        // Joins supply, tax and total of one row for a single comparison. It reads the screen
        // through r, so it may be called only while the return is open, before the save below.
        const auto shownLine = [r](int row) {
            return r->stList->cell(SaleCol::Supply, row) + "|" + r->stList->cell(SaleCol::Tax, row) + "|"
                   + r->stList->cell(SaleCol::Total, row);
        };
        EXPECT_EQ(shownLine(1), vatOn ? "2,000|200|2,200" : "2,000|0|2,000");
        // Lines of 2,000 and 1,000 give supply 3,000, with tax 300 or 0 depending on the box.
        EXPECT_EQ(r->edSupply->text() + "|" + r->edTax->text() + "|" + r->edTotal->text(),
                  vatOn ? "3,000|300|3,300" : "3,000|0|3,000");
        messages.clear();
        QTest::mouseClick(r->sbIns, Qt::LeftButton);
        flushDeletes();
        ASSERT_FALSE(frmTransSaleReturnAdd) << messages.texts.join('|').toStdString();
        // The second pass finds two returns. Keys start with their date and time, so the largest
        // is the one just stored.
        const QString key = scalar("select max(ts_pk) as n from TransSale1 where ts_pk like '%ret'");
        EXPECT_EQ(money("TransSale1", "ts_supply", "ts_pk = :k", key), "-3000");
        EXPECT_EQ(money("TransSale1", "ts_tax", "ts_pk = :k", key), vatOn ? "-300" : "0");
        EXPECT_EQ(money("TransSale1", "ts_total", "ts_pk = :k", key), vatOn ? "-3300" : "-3000");
        // The lowest ts_ord picks the first line, P1, without assuming where the numbering starts:
        // 2,000 carries tax 200 or 0.
        EXPECT_EQ(money("TransSale2", "pd_tax", "ts_pk = :k and ts_ord = (select min(ts_ord) from TransSale2 where ts_pk = :k)", key), vatOn ? "-200" : "0");
        EXPECT_EQ(money("TransSale2", "pd_sum", "ts_pk = :k and ts_ord = (select min(ts_ord) from TransSale2 where ts_pk = :k)", key), vatOn ? "-2200" : "-2000");
        // The change screen may still be open after the return was saved. It is closed so that the
        // next pass opens its own statement afresh.
        if (frmTransSaleEdit)
            frmTransSaleEdit->close();
        flushDeletes();
    }
}

// A whole return of an eleven-digit line, with VAT or without: opened on the
// change screen and saved with nothing typed, it is stored as it was (the
// length rules count digits, not the return's sign).
TEST_F(SaleReturnTest, AWholeReturnOfAnElevenDigitLineIsSavedAgainOnTheChangeScreen)
{
    for (const bool vatOn : {true, false}) {
        SCOPED_TRACE(vatOn);
        // Eleven digits, so the negated supply is twelve characters long with its sign. A length
        // check on the text would turn it away.
        SaleStatement s = statement({saleLine("P1", 1, 99'999'999'999)});
        s.vatOn = vatOn;
        const SaleStatement source = saved(s);
        SaleStatement shown = *SaleStatementStore::load(dm->main(), source.pk);
        shown.pk.clear();
        ASSERT_EQ(SaleStatementStore::saveReturn(dm->main(), shown, stockBookWriter()).outcome,
                  SaleStatementStore::Outcome::Saved);
        const QString key = shown.pk;
        EXPECT_EQ(money("TransSale2", "pd_supply", "ts_pk = :k", key), "-99999999999");
        // Kept as stored and compared after the second save, so the test needs no figure of its
        // own for the total with VAT.
        const QString before = money("TransSale1", "ts_total", "ts_pk = :k", key);

        auto* edit = qobject_cast<TfrmTransSaleEdit*>(openTransSaleEdit(key));
        ASSERT_TRUE(edit);
        QApplication::processEvents();
        messages.clear();
        QTest::mouseClick(edit->sbIns, Qt::LeftButton);
        flushDeletes();
        EXPECT_FALSE(messages.texts.contains(QStringLiteral("공급가액을 확인하십시오."))) << messages.texts.join('|').toStdString();
        // The screen closes only when its save went through, so an open one here means it was
        // refused; the messages tell why.
        EXPECT_FALSE(frmTransSaleEdit) << messages.texts.join('|').toStdString();
        // After a failure the screen is closed by hand, so that the second pass does not start
        // with it still open.
        if (frmTransSaleEdit)
            frmTransSaleEdit->close();
        flushDeletes();
        EXPECT_EQ(money("TransSale2", "pd_supply", "ts_pk = :k", key), "-99999999999");
        EXPECT_EQ(money("TransSale1", "ts_total", "ts_pk = :k", key), before);
    }
}

// The customer paid 900 last time and has no price option: a product picked on
// the return comes back at its sale price, as the screen prints no sheets.
TEST_F(SaleReturnTest, ReturnScreenProposesTheSalePriceAndShowsNoSheetCount)
{
    SaleStatement source = saved(statement({saleLine("P1", 3, 900)}));
    TfrmTransSaleReturnAdd* f = openTransSaleReturnAdd(source.pk, true);
    ASSERT_TRUE(f);
    QApplication::processEvents();
    QApplication::setActiveWindow(f->window());
    EXPECT_FALSE(f->laPage->isVisible());

    // Stands in for the product picker: it delivers P1 with a sale price of 1,000 and reports
    // acceptance without showing a dialog. The cast relies on the product button opening a
    // CallerCodeDialog.
    setModalHandler([](QDialog* d) {
        ProductChoice p;
        p.key = QStringLiteral("P1");
        p.code = QStringLiteral("A-P1");
        p.name = QStringLiteral("상품 P1");
        p.salePrice = QStringLiteral("1,000");
        p.taxFree = QStringLiteral("F");
        EXPECT_TRUE(static_cast<CallerCodeDialog*>(d)->deliverProduct(p));
        return int(QDialog::Accepted);
    });
    f->stList->goTo(SaleCol::Code, 1);
    QTest::mouseClick(f->sbCallProd, Qt::LeftButton);
    setModalHandler({});
    // 900 here would mean that the last price was proposed, as on a sale without an option.
    EXPECT_EQ(f->stList->cell(SaleCol::Price, 1), "1,000");
}
