// The sales statement change screen and view, worked through their widgets, and
// what a change or a deletion leaves in the database.
#include "Keys.h"
#include "Print.h"
#include "SaleFixtures.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "master/CallerCodeDialog.h"
#include "sales/SaleOpeners.h"
#include "documents/SaleStatementStore.h"
#include "sales/SalesScreens.h"
#include "documents/StatementStock.h"
#include "sales/TransSaleEdit.h"
#include "sales/TransSaleView.h"
#include "frames/LineGrid.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTest>

using namespace Keys;

namespace {

// Drives the change screen and the view through their own widgets and then reads the tables back
// with SQL, so a test sees both what the user sees and what is stored. A test stores a statement
// through the store, opens it by its key, works the fields, grid and buttons, and compares message
// texts and rows. A second PC is played by calling the store directly while the screen is open, or
// by a second connection. Closed screens are deleted later, so flushDeletes has to run before a
// test asks whether a screen pointer is null.
class TransSaleEditTest : public PickerTest {
protected:
    void SetUp() override
    {
        // The call names SignedInTest itself, so a SetUp written in PickerTest would not run for
        // these tests; TearDown does the same.
        SignedInTest::SetUp();
        registerSalesScreens();
    }
    void TearDown() override
    {
        // Emptied before the screens close, so that closing cannot run a choice a test left
        // behind.
        setModalHandler({});
        if (frmTransSaleEdit)
            frmTransSaleEdit->close();
        if (frmTransSaleView)
            frmTransSaleView->close();
        // Closed screens are destroyed here, while the signed-in session they were opened in still
        // stands; the base TearDown comes after.
        flushDeletes();
        SignedInTest::TearDown();
    }

    // A statement stored as the entry screen stores it: P1 × 2 and P2 × 1 at 1,000,
    // 500 collected on its date.
    SaleStatement stored(const QString& date = QStringLiteral("2024-03-05"))
    {
        // Before tax the lines come to 2 × 1,000 + 1 × 1,000 = 3,000, and with 10% tax the
        // statement totals 3,300. The save writes the new keys into s, which is why the tests can
        // use s.pk and s.cbPk afterwards.
        SaleStatement s;
        s.date = date;
        s.hqPk = company.pk;
        s.hqCName = company.cname;
        s.custPk = QStringLiteral("C1");
        s.custName = QStringLiteral("가나문구");
        s.lines = {saleLine("P1", 2, 1000), saleLine("P2", 1, 1000)};
        // Cash with a collection date gives the statement a second money row, the collection, next
        // to the row of the sale itself.
        s.cash = won(500);
        s.collectDate = date;
        // EXPECT, not ASSERT: a fatal assertion can only stand in a function that returns void,
        // and this one returns the statement.
        EXPECT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome,
                  SaleStatementStore::Outcome::Saved);
        return s;
    }

    TfrmTransSaleEdit* open(const QString& key)
    {
        auto* f = qobject_cast<TfrmTransSaleEdit*>(openTransSaleEdit(key));
        // The pending events let the screen finish showing, and the active window gives the key
        // helpers a focus to type into.
        QApplication::processEvents();
        QApplication::setActiveWindow(f->window());
        // Drops what opening may have said, so a test that compares the whole message list sees
        // only its own actions.
        messages.clear();
        return f;
    }

    // Raises the signal directly, so the screen's handler for a left field runs without moving the
    // focus.
    static void leave(QLineEdit* e) { emit e->editingFinished(); }

    QStringList column(const QString& sql, const QString& key)
    {
        // The statement has to name its result column n and take the key as :k. Rows come back in
        // the order the query gives them, so a caller expecting several rows adds an order by.
        Query q(dm->main());
        q.add(sql);
        q.param("k", key);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.text("n");
        return out;
    }
    Money money(const QString& sql, const QString& key)
    {
        // Compared as Money, an amount does not depend on how the database writes the number as
        // text.
        return Money::fromAmountText(scalar(sql, {{"k", key}}));
    }
    int rows(const char* table, const char* where, const QString& key)
    {
        // Table and condition are pasted into the SQL and only the key is bound, so both have to
        // be literals of the test and the condition has to use :k.
        return scalar(QString("select count(*) as n from %1 where %2").arg(table, where), {{"k", key}}).toInt();
    }
};

}

// Changes lines, customer and memo in one go, since a save has to replace the rows of five tables
// together; a row left from the old state shows up as an extra or wrong entry below.
TEST_F(TransSaleEditTest, AStatementChangedOnTheScreenIsStoredWholeAndTheScreenCloses)
{
    const SaleStatement s = stored();
    auto* f = open(s.pk);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("매출거래 수정"));
    EXPECT_EQ(f->edCustCName->text(), QStringLiteral("가나문구"));
    EXPECT_EQ(f->stList->cell(SaleCol::Pk, 2), QString("P2"));
    EXPECT_EQ(f->edCash->text(), QString("500"));
    EXPECT_EQ(f->edCBPK->text(), s.cbPk);
    // Loading leaves this second balance field empty; it is filled when a date is left, as the
    // test of the dates shows.
    EXPECT_TRUE(f->edReceivable1->text().isEmpty());
    // The button and the label exclude each other: a sale shows the button, a return shows the
    // label.
    EXPECT_TRUE(f->sbAdd->isVisible());
    EXPECT_FALSE(f->laAdd->isVisible());
    // Writing the key it shows again loads nothing: typing stays.
    f->edMemo->setText(QStringLiteral("입력 중"));
    // The same screen object comes back, and the unsaved memo proves that it was not loaded again.
    EXPECT_EQ(openTransSaleEdit(s.pk), f);
    EXPECT_EQ(f->edMemo->text(), QStringLiteral("입력 중"));

    // Line 1 goes, a third product comes, and the customer changes.
    f->stList->focusCell(SaleCol::Qty, 1);
    QTest::mouseClick(f->sbDelLine, Qt::LeftButton);
    EXPECT_EQ(f->stList->cell(SaleCol::Pk, 1), QString("P2"));
    // The answer has to be set before the key that opens the picker, because the picker waits for
    // it as a modal window.
    nextChoice([](CallerCodeDialog* d) {
        ProductChoice p;
        p.key = "P3";
        p.code = "A-P3";
        p.name = "상품 P3";
        p.unit = "개";
        // Sale and purchase price differ on purpose: a line or price log that took the wrong one
        // would show 1,000 instead of 3,000.
        p.salePrice = "3,000";
        p.purchasePrice = "1,000";
        p.taxFree = "F";
        return d->deliverProduct(p);
    });
    // appendLine gives the number of the new line, and Return in its empty code cell opens the
    // product picker.
    f->stList->focusCell(SaleCol::Code, f->stList->appendLine());
    QTest::keyClick(focus(), Qt::Key_Return);
    // After the pick the focus stands in the quantity, so this makes 4 of P3.
    typeEnter("4");
    nextChoice([](CallerCodeDialog* d) {
        CustomerChoice c;
        c.key = "C2";
        c.name = "다라상회";
        c.regNo = "311-22-33333";
        return d->deliverCustomer(c);
    });
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    // The pickers were opened for the product line first and for the customer second, each under
    // its own code.
    EXPECT_EQ(codes, (QStringList{"TRSE2", "TRSE"}));
    EXPECT_EQ(f->edCustCName->text(), QStringLiteral("다라상회"));
    // From here on only the save can add a message.
    messages.clear();

    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    // The save closes the screen, but the pointer turns null only when the deferred deletion has
    // run.
    flushDeletes();
    EXPECT_TRUE(frmTransSaleEdit.isNull());

    // Header, lines, stock, price log and money rows all say the same.
    const QString k = s.pk;
    EXPECT_EQ(scalar("select cust_pk as n from TransSale1 where ts_pk = :k", {{"k", k}}), QString("C2"));
    EXPECT_EQ(scalar("select ts_memo as n from TransSale1 where ts_pk = :k", {{"k", k}}), QStringLiteral("입력 중"));
    // P2 before P3 is both the line order and the key order, so one list serves both queries.
    const QStringList products{"P2", "P3"};
    EXPECT_EQ(column("select pd_pk as n from TransSale2 where ts_pk = :k order by ts_ord", k), products);
    EXPECT_EQ(column("select pd_pk as n from StockBook where sb_pk = :k and sb_origin = 'TRS' order by pd_pk", k),
              products);
    // The cast drops the decimals of the quantity column, which leaves plain 1 and 4 to compare.
    EXPECT_EQ(column("select cast(pd_qty as integer) as n from StockBook where sb_pk = :k order by pd_pk", k),
              (QStringList{"1", "4"}));
    // The price is logged as text with its thousands separator. P2's price had been stored under
    // C1, so C2 on both rows shows that the log was written anew.
    EXPECT_EQ(column("select pd_pk || ':' || cust_pk || ':' || cp_price as n from CPO_Log where ts_pk = :k order by pd_pk", k),
              (QStringList{"P2:C2:1,000", "P3:C2:3,000"}));
    const Money total = money("select ts_total as n from TransSale1 where ts_pk = :k", k);
    // P2 gives 1 × 1,000 plus 100 tax, P3 gives 4 × 3,000 = 12,000 plus 1,200 tax, together
    // 14,300.
    EXPECT_EQ(total, won(1100 + 13200));
    // The sale's own money row carries the statement key in cb_pk, while the collection has a key
    // of its own and points back through ts_pk.
    EXPECT_EQ(money("select ts_total as n from CollectBook where cb_pk = :k and cb_origin = 'TRS'", k), total);
    EXPECT_EQ(scalar("select cust_pk as n from CollectBook where cb_pk = :k", {{"k", k}}), QString("C2"));
    // The collection: a new key, the new customer, the balance before it.
    const QString cb = scalar("select cb_pk as n from TransSale1 where ts_pk = :k", {{"k", k}});
    EXPECT_EQ(cb.size(), 17);
    EXPECT_NE(cb, s.cbPk);
    // The list holds exactly one entry, so the collection under the old key is gone and not merely
    // joined by a new one.
    EXPECT_EQ(column("select cb_pk || ':' || cust_pk as n from CollectBook where ts_pk = :k", k), QStringList{cb + ":C2"});
    // The balance before the collection is the 14,300 of this sale; the 500 collected is not yet
    // taken off.
    EXPECT_EQ(money("select ts_receivable as n from CollectBook where ts_pk = :k", k), total);
    EXPECT_EQ(scalar("select log_event as n from UserLog where log_form = 'TransSaleEdit' and log_eventobj = :k",
                     {{"k", k}}),
              QStringLiteral("수정"));
}

TEST_F(TransSaleEditTest, DeletingAsksFirstThenTakesEveryRowAndCloses)
{
    const SaleStatement s = stored();
    // A twin with the same customer, products and date: a delete that matched on anything but the
    // key would take its rows too.
    const SaleStatement other = stored();
    auto* f = open(s.pk);
    // Answering No has to leave both the rows and the screen; the same button is then pressed
    // again with Yes.
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(f->sbDel, Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], QStringLiteral("이 거래명세서 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?"));
    EXPECT_EQ(rows("TransSale1", "ts_pk = :k", s.pk), 1);
    EXPECT_FALSE(frmTransSaleEdit.isNull());

    messages.answer(Msg::ResultYes);
    QTest::mouseClick(f->sbDel, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(frmTransSaleEdit.isNull());
    // The first entry spells out std::pair so that the type of the list can be deduced; the others
    // are then converted to it. CollectBook needs both columns, one for the sale row and one for
    // the collection.
    for (auto [table, where] : {std::pair{"TransSale1", "ts_pk = :k"}, {"TransSale2", "ts_pk = :k"},
                                {"StockBook", "sb_pk = :k"}, {"CPO_Log", "ts_pk = :k"},
                                {"CollectBook", "cb_pk = :k or ts_pk = :k"}}) {
        EXPECT_EQ(rows(table, where, s.pk), 0) << table;
        EXPECT_GT(rows(table, where, other.pk), 0) << table;
    }
    EXPECT_EQ(scalar("select log_event as n from UserLog where log_eventobj = :k", {{"k", s.pk}}),
              QStringLiteral("삭제-성공"));

    // A statement gone before the deletion: said so, the screen closes, nothing logged.
    f = open(other.pk);
    // Removed through the store behind the open screen, which still holds the statement when its
    // button is pressed.
    SaleStatementStore::remove(dm->main(), other.pk, stockBookWriter());
    QTest::mouseClick(f->sbDel, Qt::LeftButton);
    // Only the last message is compared, so the question before the deletion does not matter here.
    EXPECT_EQ(messages.last(), QStringLiteral("DB에서 삭제할 자료를 발견하지 못했습니다."));
    flushDeletes();
    EXPECT_TRUE(frmTransSaleEdit.isNull());
    EXPECT_EQ(rows("UserLog", "log_eventobj = :k", other.pk), 0);
}

// Two PCs had the statement open: the one saving second is refused and the first
// one's rows stay; after a deletion elsewhere the save finds nothing to change.
TEST_F(TransSaleEditTest, ASaveAfterAnotherPcChangedOrDeletedTheStatementIsRefused)
{
    const SaleStatement s = stored();
    auto* f = open(s.pk);
    // Loaded after the screen and saved before it, so this copy is current when it is written and
    // the screen's copy is out of date.
    auto elsewhere = SaleStatementStore::load(dm->main(), s.pk);
    // Drops P2, which leaves P1 × 2 as the only line the later checks may find.
    elsewhere->lines.pop_back();
    elsewhere->memo = QStringLiteral("다른 PC");
    ASSERT_EQ(SaleStatementStore::update(dm->main(), *elsewhere, stockBookWriter()).outcome,
              SaleStatementStore::Outcome::Saved);

    f->stList->focusCell(SaleCol::Qty, 1);
    typeEnter("9");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{SaleStatementStore::changedMessage()});
    // Had the refused save closed the screen, the pointer would be null after this. The check is
    // fatal because f is used next.
    flushDeletes();
    ASSERT_FALSE(frmTransSaleEdit.isNull());
    // The typed 9 stays in the grid for the user, while the tables below keep the 2 the other side
    // saved.
    EXPECT_EQ(f->stList->cell(SaleCol::Qty, 1), QString("9"));
    EXPECT_EQ(column("select pd_pk || ':' || cast(pd_qty as integer) as n from TransSale2 where ts_pk = :k", s.pk),
              QStringList{"P1:2"});
    EXPECT_EQ(column("select pd_pk || ':' || cast(pd_qty as integer) as n from StockBook where sb_pk = :k", s.pk),
              QStringList{"P1:2"});
    EXPECT_EQ(scalar("select ts_memo as n from TransSale1 where ts_pk = :k", {{"k", s.pk}}), QStringLiteral("다른 PC"));
    // A refused save writes no log entry either.
    EXPECT_EQ(rows("UserLog", "log_eventobj = :k", s.pk), 0);

    // Deleted elsewhere.
    f->close();
    flushDeletes();
    f = open(s.pk);
    SaleStatementStore::remove(dm->main(), s.pk, stockBookWriter());
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("수정할 자료를 발견하지 못했습니다.")});
    // The save must not bring the deleted statement back, neither its header nor its money rows.
    EXPECT_EQ(rows("TransSale1", "ts_pk = :k", s.pk), 0);
    EXPECT_EQ(rows("CollectBook", "cb_pk = :k or ts_pk = :k", s.pk), 0);
}

// Leaving a date asks the money book for the balance before the statement: of its
// own day only what was entered before it, never its own rows; a collection dated
// before the statement moves into that balance.
TEST_F(TransSaleEditTest, LeavingTheDatesRecomputesThePreviousBalanceWithoutTheStatement)
{
    // Writes a sale into the money book alone, with no statement behind it, since the balance is
    // worked out from that book.
    const auto sale = [this](const QString& key, qint64 total) {
        Transaction tx(dm->main());
        CollectBook::StatementAmounts a;
        a.total = won(total);
        CollectBook::insert(tx, CollectBook::saleRow(key, "2024-03-05", {"C1", "가나문구", {}, {}, {}, {}}, a));
        tx.commit();
    };
    const SaleStatement s = stored();
    // On the same day the key decides what came first, so shifting the statement's key by 5 places
    // one sale before it and one after it.
    sale(QString::number(s.pk.toLongLong() - 5), 10000);   // entered before it
    sale(QString::number(s.pk.toLongLong() + 5), 700);     // entered after it
    auto* f = open(s.pk);
    // Taken from the screen, 3,300, and used in the sums below.
    const Money total = Money::fromAmountText(f->edTotal->text());

    // Of the day's rows only the 10,000 counts: the 700 came later, and the 3,300 and the 500 are
    // the statement's own.
    leave(f->dpTransDate);   // the collection is dated: its own row is left out too
    EXPECT_EQ(f->edReceivable->text(), QString("10,000"));
    EXPECT_EQ(f->edReceivable1->text(), QString("10,000"));
    // 10,000 + 3,300 − 500 = 12,800, as the collection is of the statement's date.
    EXPECT_EQ(Money::fromAmountText(f->edSum->text()), won(10000) + total - won(500));

    // A collection after the statement's date no longer lowers its sum, which rises to 13,300.
    f->dpCollectDate->setMaskedText("2024-03-06");
    leave(f->dpCollectDate);
    EXPECT_EQ(Money::fromAmountText(f->edSum->text()), won(10000) + total);
    // A collection the day before lowers the previous balance instead: 10,000 − 500 = 9,500, and
    // the sum is 9,500 + 3,300 = 12,800.
    f->dpCollectDate->setMaskedText("2024-03-04");
    leave(f->dpCollectDate);
    EXPECT_EQ(f->edReceivable->text(), QString("9,500"));
    EXPECT_EQ(Money::fromAmountText(f->edSum->text()), won(9500) + total);

    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_EQ(money("select ts_receivable as n from TransSale1 where ts_pk = :k", s.pk), won(9500));
    EXPECT_EQ(money("select ts_receivable as n from CollectBook where cb_pk = :k", s.pk), won(9500));
    // The collection's own row holds the balance without its 500: 10,000 + 3,300 = 13,300.
    EXPECT_EQ(money("select ts_receivable as n from CollectBook where ts_pk = :k", s.pk), won(10000) + total);
}

// A return offers neither a return nor an invoice; the view shows a statement
// read-only and completes a grand total stored as 0, decimals and all.
TEST_F(TransSaleEditTest, AReturnIsMarkedAndTheViewShowsItReadOnly)
{
    const QString key = QStringLiteral("20240305120000ret");
    // Written by hand so that ts_sum can be 0 although the total is not: −3,000 − 300 − 0.5 =
    // −3,300.5. With no previous balance the screens have to show that figure as the grand total.
    exec("insert into TransSale1 (ts_pk, ts_date, hq_cname, cust_pk, cust_name, ts_total, ts_supply, ts_tax, "
         "ts_receivable, ts_sum, ts_discount) values (:k, '2024-03-05', :hq, 'C1', '가나문구', -3300.5, -3000, -300, "
         "0, 0, 0.5)",
         {{"k", key}, {"hq", company.cname}});
    // The line makes −3 × 1,000 = −3,000 plus −300 tax; the discount of 0.5 stands in the header
    // alone.
    exec("insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_price, pd_supply, "
         "pd_tax, pd_duty, pd_sum) values (:k, '001', '2024-03-05', 'P1', 'A-P1', '상품 P1', -3, '1,000', -3000, -300, "
         "'F', -3300)",
         {{"k", key}});
    auto* f = open(key);
    EXPECT_TRUE(f->laAdd->isVisible());
    EXPECT_FALSE(f->sbAdd->isVisible());
    EXPECT_FALSE(f->sbInsTs->isVisible());
    EXPECT_EQ(f->edSum->text(), QString("-3,300.5"));

    auto* v = qobject_cast<TfrmTransSaleView*>(openTransSaleView(key));
    ASSERT_TRUE(v);
    QApplication::processEvents();
    EXPECT_EQ(v->windowTitle(), QStringLiteral("매출거래 조회"));
    EXPECT_EQ(v->edSum->text(), QString("-3,300.5"));
    EXPECT_EQ(v->stList->cell(SaleCol::Qty, 1), QString("-3"));
    // Found by its object name, so that name has to stay as it is; a miss would give a null
    // pointer here.
    EXPECT_EQ(v->findChild<QLineEdit*>("edTransDate")->text(), QString("2024-03-05"));
    EXPECT_TRUE(v->edMemo->isReadOnly());
    EXPECT_FALSE(v->sbCallCust->isEnabled());
    EXPECT_FALSE(v->sbIns->isVisible());
    EXPECT_TRUE(v->sbPrint->isVisible());
    // Another key replaces what it shows; one that is not there is said so.
    const SaleStatement s = stored();
    // The result is not needed: the open view, still held in v, takes over the new statement.
    openTransSaleView(s.pk);
    EXPECT_EQ(v->stList->lineCount(), 2);
    EXPECT_EQ(v->edCTotal->text(), QString("500"));
    messages.clear();
    openTransSaleView(QStringLiteral("nothing"));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("DB에서 매출거래명세서를 찾을 수 없습니다.")});
    // A key that is not found leaves the two lines of the statement shown before.
    EXPECT_EQ(v->stList->lineCount(), 2);
    QTest::mouseClick(v->sbExit, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(frmTransSaleView.isNull());
}

// The change screen's 삭제 after another PC changed the statement removes
// nothing and says why; a removal that waited on another PC's change of the
// same statement is refused in Korean, not with the database's text.
TEST_F(TransSaleEditTest, ADeleteAfterOrDuringAChangeElsewhereRemovesNothing)
{
    const SaleStatement s = stored();
    auto* f = open(s.pk);
    auto elsewhere = SaleStatementStore::load(dm->main(), s.pk);
    // Changing the memo alone is enough to make the screen's copy out of date; lines and amounts
    // are the same.
    elsewhere->memo = QStringLiteral("다른 PC");
    ASSERT_EQ(SaleStatementStore::update(dm->main(), *elsewhere, stockBookWriter()).outcome,
              SaleStatementStore::Outcome::Saved);
    QTest::mouseClick(f->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.last(), SaleStatementStore::removeChangedMessage());
    flushDeletes();
    EXPECT_FALSE(frmTransSaleEdit.isNull());
    EXPECT_EQ(rows("TransSale1", "ts_pk = :k", s.pk), 1);
    EXPECT_GT(rows("StockBook", "sb_pk = :k", s.pk), 0);
    // The screen is closed first, so the second half is about the store alone.
    f->close();
    flushDeletes();

    // Another PC holds the statement in an unfinished change; the removal waits
    // for it and is refused when that change commits.
    const QString name = QStringLiteral("otherPc");
    {
        // A clone is a connection of its own, so its transaction can hold the row against the
        // others.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(QLatin1String(kMainConnection), name);
        ASSERT_TRUE(other.open());
        // Starts with a value the check does not accept, so a thread that failed to open its
        // connection cannot pass.
        SaleStatementStore::Outcome outcome = SaleStatementStore::Outcome::Saved;
        std::unique_ptr<QThread> remover;
        {
            Transaction tx(other);
            // The update is not committed yet, and until it is, the row stays held.
            Query(other, "update TransSale1 set ts_memo = 'held' where ts_pk = :k").param("k", s.pk).exec();
            const QString connection = QStringLiteral("remover");
            remover.reset(QThread::create([&] {
                {
                    // A Qt database connection may only be used in the thread that made it, so the
                    // remover clones its own.
                    QSqlDatabase db = QSqlDatabase::cloneDatabase(QLatin1String(kMainConnection), connection);
                    if (db.open())
                        outcome = SaleStatementStore::removeChecked(db, s.pk, {}, stockBookWriter());
                }
                QSqlDatabase::removeDatabase(connection);
            }));
            remover->start();
            // The limit lets this thread go on while the remover still waits for the row. Without
            // a limit both would hang, because the commit that frees the remover comes after this
            // line.
            remover->wait(700);
            tx.commit();
        }
        // The outcome is read only once the thread has ended.
        ASSERT_TRUE(remover->wait(30000));
        EXPECT_EQ(outcome, SaleStatementStore::Outcome::Changed);
        other.close();
    }
    // Qt wants no handle of a connection left when it is removed, which is why the block above
    // ends first.
    QSqlDatabase::removeDatabase(name);
    EXPECT_EQ(rows("TransSale1", "ts_pk = :k", s.pk), 1);
}
