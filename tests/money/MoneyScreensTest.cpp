// The collection and payment screens worked through their widgets and the real
// customer picker, and what they leave in the money book and in the balance
// the statement screens show.
#include "Keys.h"
#include "SaleFixtures.h"
#include "ScreenFit.h"
#include "shell/QVMain.h"
#include "ScreenHarness.h"

#include "data/DM1.h"
#include "money/MoneyStore.h"
#include "money/CollectAdd.h"
#include "money/CollectEdit.h"
#include "money/CollectView.h"
#include "money/MoneyScreens.h"
#include "money/PaymentAdd.h"
#include "money/PaymentEdit.h"
#include "money/PaymentView.h"
#include "sales/SaleOpeners.h"
#include "documents/SaleStatementStore.h"
#include "sales/SalesScreens.h"
#include "documents/StatementStock.h"
#include "sales/TransSaleAdd.h"
#include "sales/TransSaleEdit.h"
#include "sales/TransSaleView.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/TreeComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Keys;

namespace {

class MoneyScreensTest : public PickerTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerSalesScreens();
        registerMoneyScreens();
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_enable)"
             " values ('C1', 'C', '1', '가나문구', '211-22-33333', 'T')");
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_enable)"
             " values ('S1', 'C', '2', '다라자재', '311-22-33333', 'T')");
    }
    void TearDown() override
    {
        setModalHandler({});
        for (QWidget* w : std::initializer_list<QWidget*>{frmCollectAdd, frmCollectEdit, frmCollectView, frmPaymentAdd,
                                                         frmPaymentEdit, frmPaymentView, frmTransSaleAdd,
                                                         frmTransSaleEdit, frmTransSaleView})
            if (w)
                static_cast<ChildForm*>(w)->closeDiscarding();
        flushDeletes();
        SignedInTest::TearDown();
    }

    template <class T>
    T* open(const char* name)
    {
        auto* f = Harness::openScreen<T>(QLatin1String(name));
        messages.clear();
        return f;
    }
    template <class T>
    T* openWithKey(const char* name, const QString& key, const QString& tsPk = {})
    {
        T* f = open<T>(name);
        f->edPK->setText(key);
        if constexpr (std::is_same_v<T, TfrmCollectEdit>)
            f->edTSPK->setText(tsPk);
        return f;
    }

    // Leaving a money box, as the focus does when the user goes on.
    static void leave(QLineEdit* e)
    {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
    }
    static void typeAmount(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->clear();
        typeInto(e, text);
    }

    // The previous balance the sales statement entry screen shows for customer
    // key on `date`, through its own picker.
    Money statementBalance(const QString& key, const QString& date)
    {
        auto* f = open<TfrmTransSaleAdd>("frmTransSaleAdd");
        f->dpTransDate->setMaskedText(date);
        nextChoice([key](CallerCodeDialog* d) {
            CustomerChoice c;
            c.key = key;
            c.name = QStringLiteral("거래처 ") + key;
            return d->deliverCustomer(c);
        });
        QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
        const Money m = Money::fromAmountText(f->edReceivable->text());
        f->closeDiscarding();
        flushDeletes();
        return m;
    }

    // A sales statement of 10,000 + VAT for C1, with `cash` collected on it.
    SaleStatement statement(const QString& date, qint64 cash)
    {
        SaleStatement s;
        s.date = date;
        s.hqPk = company.pk;
        s.hqCName = company.cname;
        s.custPk = QStringLiteral("C1");
        s.custName = QStringLiteral("가나문구");
        s.lines = {saleLine("P1", 10, 1000)};
        s.cash = won(cash);
        s.collectDate = date;
        EXPECT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome,
                  SaleStatementStore::Outcome::Saved);
        return s;
    }

    QString row(const QString& key)
    {
        return Harness::bookRows(dm->main(), "CollectBook", "cb_pk", key,
                                 {"cb_origin", "cb_io", "cb_date", "cust_pk", "cast(cb_total as integer)",
                                  "cast(cb_cash as integer)", "cast(cb_card as integer)",
                                  "cast(cb_draft as integer)", "cast(cb_discount as integer)", "cb_memo"})
            .join(QLatin1Char(';'))
            .replace(QLatin1Char('|'), QLatin1Char('/'));
    }
    QString onlyKey(const char* origin)
    {
        return scalar(QString("select max(cb_pk) as n from CollectBook where cb_origin = '%1'").arg(origin));
    }
};

}

// A collection typed on the entry screen, changed and deleted on the change
// screen; at each step the statement screen's balance follows to the won.
TEST_F(MoneyScreensTest, ACollectionEnteredChangedAndDeletedMovesTheStatementBalance)
{
    statement("2024-03-04", 0);   // 11,000 owed
    EXPECT_EQ(statementBalance("C1", "2024-03-06"), won(11000));

    auto* f = open<TfrmCollectAdd>("frmCollectAdd");
    EXPECT_EQ(f->windowTitle(), QStringLiteral("수금 입력"));
    // A fixed window: no maximise in its frame.
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_FALSE(sub->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(f->dpDate->hasFocus());
    EXPECT_EQ(f->dpDate->maskedText(), QDate::currentDate().toString("yyyy-MM-dd"));
    f->dpDate->setMaskedText("2024-03-05");
    press(Qt::Key_Tab);
    EXPECT_TRUE(f->edCustCName->hasFocus());
    // Enter on the empty name opens the picker; the receivable is shown as of the date.
    QStringList codes;
    Harness::pickCustomer(QStringLiteral("가나"), QStringLiteral("회사명"), &codes);
    press(Qt::Key_Return);
    EXPECT_EQ(codes, QStringList{"COLA"});
    EXPECT_EQ(f->edCustCName->text(), QStringLiteral("가나문구"));
    EXPECT_EQ(f->edReceivable->text(), QStringLiteral("11,000"));
    EXPECT_TRUE(f->edCash->hasFocus());

    // Cash, card and a discount; the draft left empty becomes 0 and the total follows.
    type("3000");
    press(Qt::Key_Return);
    type("1500.5");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    type("500");
    press(Qt::Key_Return);
    EXPECT_TRUE(f->edMemo->hasFocus());
    EXPECT_EQ(f->edCash->text(), QStringLiteral("3,000"));
    EXPECT_EQ(f->edDraft->text(), QStringLiteral("0"));
    EXPECT_EQ(f->edTotal->text(), QStringLiteral("4,000.5"));
    type("march");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    flushDeletes();
    EXPECT_TRUE(frmCollectAdd.isNull());
    const QString key = onlyKey("CBC");
    EXPECT_EQ(key.size(), 17);
    EXPECT_EQ(row(key), QStringLiteral("CBC/2/2024-03-05/C1/4001/3000/1501/0/500/march"));
    EXPECT_EQ(scalar("select cast(cb_card as varchar(30)) as n from CollectBook where cb_pk = :k", {{"k", key}}),
              QStringLiteral("1500.5000"));
    EXPECT_EQ(statementBalance("C1", "2024-03-05"), won(11000) - Money::fromAmountText(u"4000.5"));
    EXPECT_EQ(statementBalance("C1", "2024-03-04"), won(11000));

    // Changed: the load shows what is stored, the receivable stays empty.
    auto* e = openWithKey<TfrmCollectEdit>("frmCollectEdit", key);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("수금 수정"));
    EXPECT_EQ(e->dpDate->maskedText(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(e->edCustCName->text(), QStringLiteral("가나문구"));
    // A name reads from its start, as in every other box of a customer's name.
    EXPECT_TRUE(e->edCustCName->alignment() & Qt::AlignLeft);
    EXPECT_EQ(e->edCard->text(), QStringLiteral("1,500.5"));
    EXPECT_EQ(e->edTotal->text(), QStringLiteral("4,000.5"));
    EXPECT_TRUE(e->edReceivable->text().isEmpty());
    EXPECT_TRUE(e->sbIns->isEnabled());
    EXPECT_FALSE(e->sbCallTRS->isVisibleTo(e));
    EXPECT_FALSE(e->sbCallCust->isVisibleTo(e));
    typeAmount(e->edCash, "6000");
    // The card box of the change screen takes no decimal point.
    typeAmount(e->edCard, "2000.7");
    EXPECT_EQ(e->edCard->text(), QStringLiteral("20,007"));
    typeAmount(e->edCard, "2000");
    leave(e->edCard);
    EXPECT_EQ(e->edTotal->text(), QStringLiteral("7,500"));
    QTest::mouseClick(e->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    flushDeletes();
    EXPECT_TRUE(frmCollectEdit.isNull());
    EXPECT_EQ(row(key), QStringLiteral("CBC/2/2024-03-05/C1/7500/6000/2000/0/500/march"));
    EXPECT_EQ(statementBalance("C1", "2024-03-05"), won(3500));

    // Deleted after the question; No keeps it.
    e = openWithKey<TfrmCollectEdit>("frmCollectEdit", key);
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(e->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"수금 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?"});
    EXPECT_FALSE(row(key).isEmpty());
    QTest::mouseClick(e->sbDel, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(frmCollectEdit.isNull());
    EXPECT_TRUE(row(key).isEmpty());
    EXPECT_EQ(statementBalance("C1", "2024-03-05"), won(11000));
}

// The same road for a payment: the payable follows, no receivable moves.
TEST_F(MoneyScreensTest, APaymentEnteredChangedAndDeletedMovesThePayableOnly)
{
    auto* f = open<TfrmPaymentAdd>("frmPaymentAdd");
    EXPECT_EQ(f->windowTitle(), QStringLiteral("지급금 입력"));
    EXPECT_EQ(f->laReceivable->text(), QStringLiteral("미지급금"));
    EXPECT_EQ(f->sbInfo, nullptr);
    f->dpDate->setMaskedText("2024-03-05");
    QStringList codes;
    Harness::pickCustomer(QStringLiteral("다라"), QStringLiteral("회사명"), &codes);
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    EXPECT_EQ(codes, QStringList{"PAYA"});
    EXPECT_EQ(f->edReceivable->text(), QStringLiteral("0"));
    // A point in the card box is dropped; cash takes decimals.
    typeAmount(f->edCard, "1.5");
    EXPECT_EQ(f->edCard->text(), QStringLiteral("15"));
    typeAmount(f->edCash, "10000");
    // A discount above the parts is told, and the total is still the parts' sum.
    typeAmount(f->edDiscount, "15000");
    leave(f->edDiscount);
    EXPECT_EQ(messages.texts, QStringList{"할인금액이 합계금액보다 많습니다.\r금액을 확인해주십시오."});
    EXPECT_TRUE(f->edDiscount->hasFocus());
    EXPECT_EQ(f->edTotal->text(), QStringLiteral("-4,985"));
    messages.clear();
    typeAmount(f->edDiscount, "15");
    leave(f->edDiscount);
    EXPECT_EQ(f->edTotal->text(), QStringLiteral("10,000"));
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    flushDeletes();
    const QString key = onlyKey("CBP");
    EXPECT_EQ(row(key), QStringLiteral("CBP/1/2024-03-05/S1/10000/10000/15/0/15/"));
    EXPECT_EQ(CollectBook::balanceAsOf(dm->main(), CollectBook::Balance::Payable, "S1", "2024-03-05"), won(-10000));
    EXPECT_EQ(statementBalance("S1", "2024-03-05"), Money());

    auto* e = openWithKey<TfrmPaymentEdit>("frmPaymentEdit", key);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("지급금 수정"));
    EXPECT_TRUE(e->edReceivable->isEnabled());
    typeAmount(e->edCash, "1234567");
    leave(e->edCash);
    EXPECT_EQ(e->edTotal->text(), QStringLiteral("1,234,567"));
    QTest::mouseClick(e->sbIns, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(row(key), QStringLiteral("CBP/1/2024-03-05/S1/1234567/1234567/15/0/15/"));

    e = openWithKey<TfrmPaymentEdit>("frmPaymentEdit", key);
    QTest::mouseClick(e->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"지급금 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?"});
    flushDeletes();
    EXPECT_TRUE(row(key).isEmpty());
    EXPECT_EQ(CollectBook::balanceAsOf(dm->main(), CollectBook::Balance::Payable, "S1", "2024-03-05"), Money());
}

// The entry screen's checks, in order, and the key kept across refused saves.
TEST_F(MoneyScreensTest, ASaveIsRefusedFieldByFieldAndKeepsItsKey)
{
    auto* f = open<TfrmCollectAdd>("frmCollectAdd");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("거래처를 선택하십시오."));
    const QString key = f->edPK->text();
    EXPECT_EQ(key.size(), 17);
    // The picker's delivery alone: the focus stays where it was, no money box left.
    CustomerChoice c;
    c.key = "C1";
    c.name = QStringLiteral("가나문구");
    f->setCustomer(TargetFields::CustKeyName, Sheet::None, c);
    f->dpDate->setMaskedText("2024-03-  ");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("작성일자를 입력하십시오."));
    EXPECT_TRUE(f->dpDate->hasFocus());
    f->dpDate->setMaskedText("2024-03-05");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("합계금액이 계산되지 않았습니다."));
    EXPECT_EQ(f->edPK->text(), key);

    // A negative cash with no discount (an old receivable) gives a negative total.
    typeAmount(f->edCash, "-50000");
    leave(f->edCash);
    EXPECT_EQ(f->edTotal->text(), QStringLiteral("-50,000"));
    // The key is taken meanwhile: the next free one is used.
    exec("insert into CollectBook (cb_pk, cb_origin, cust_pk, cb_date) values (:k, 'CBP', 'X', '2020-01-01')",
         {{"k", key}});
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    const QString next = QString::number(key.toLongLong() + 1);
    EXPECT_EQ(row(next), QStringLiteral("CBC/2/2024-03-05/C1/-50000/-50000/0/0/0/"));
}

// The department chooser: the stored names shown without a choice, another
// department lists its members and lets the earlier member's key go.
TEST_F(MoneyScreensTest, ChoosingAnotherDepartmentReplacesTheEmployee)
{
    exec("insert into emp_org (emo_pk, emo_level, emo_cat1_id, emo_cat1_name) values ('D1', '1', 'D1', '영업부')");
    exec("insert into emp_org (emo_pk, emo_level, emo_cat1_id, emo_cat1_name, emo_cat2_id, emo_cat2_name)"
         " values ('D2', '2', 'D1', '영업부', 'D2', '영업1팀')");
    exec("insert into emp (emp_pk, emp_name) values ('E1', '김일')");
    exec("insert into emp (emp_pk, emp_name) values ('E2', '이이')");
    exec("insert into emp_log (emp_pk, emp_pdate, emo_pk) values ('E1', '2024-01-01', 'D1')");
    exec("insert into emp_log (emp_pk, emp_pdate, emo_pk) values ('E2', '2024-01-01', 'D2')");
    exec("insert into CollectBook (cb_pk, cb_origin, cb_io, cust_pk, cust_name, cb_date, cb_total, cb_cash,"
         " cb_card, cb_draft, cb_discount, emo_pk, emo_name, emp_pk, emp_name)"
         " values ('20240305000000001', 'CBC', '2', 'C1', '가나문구', '2024-03-05', 100, 100, 0, 0, 0,"
         " 'D1', '영업부', 'E1', '김일')");
    auto* e = openWithKey<TfrmCollectEdit>("frmCollectEdit", "20240305000000001");
    // Loading twice builds the tree once.
    e->edTSPK->setText("x");
    e->edTSPK->setText("");
    QTreeWidget* tree = e->tcEmpOrg->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(e->tcEmpOrg->currentText(), QStringLiteral("영업부"));
    EXPECT_EQ(e->coEmpList->currentText(), QStringLiteral("김일"));
    EXPECT_EQ(e->coEmpList->count(), 0);

    // Saved unchanged: the same keys and names.
    QTest::mouseClick(e->sbIns, Qt::LeftButton);
    flushDeletes();
    const QString who = "select emo_pk || '/' || emo_name || '/' || coalesce(emp_pk, '') || '/' || coalesce(emp_name, '')"
                        " as n from CollectBook where cb_pk = '20240305000000001'";
    EXPECT_EQ(scalar(who), QStringLiteral("D1/영업부/E1/김일"));

    e = openWithKey<TfrmCollectEdit>("frmCollectEdit", "20240305000000001");
    e->tcEmpOrg->setSelectedItem(e->tcEmpOrg->tree()->topLevelItem(0)->child(0));
    EXPECT_EQ(e->edEmoPK->text(), QStringLiteral("D2"));
    EXPECT_TRUE(e->edEmpPK->text().isEmpty());
    ASSERT_EQ(e->coEmpList->count(), 1);
    EXPECT_EQ(e->coEmpList->itemText(0), QStringLiteral("이이"));
    QTest::mouseClick(e->sbIns, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(scalar(who), QStringLiteral("D2/영업1팀//"));
}

// A collection typed into a sales statement: only deleted here, and the delete
// gives the collected amount back to the statement's grand total as stored then.
TEST_F(MoneyScreensTest, AStatementsCollectionIsDeletedHereWithTheStatementHeaderInStep)
{
    mainWindow->resize(1366, 768 - 40 - 30);   // a 1366×768 screen less the task and title bars
    const SaleStatement s = statement("2024-03-05", 4000);
    const QString header = "select cast(ts_sum as integer) || '/' || coalesce(cb_pk, '') || '/' || coalesce(cb_date, '')"
                           " || '/' || cast(cb_total as integer) || '/' || cast(cb_cash as integer) || '/'"
                           " || coalesce(ts_advance, '') as n from TransSale1 where ts_pk = :k";
    const QString before = scalar(header, {{"k", s.pk}});
    EXPECT_EQ(before, QString("7000/%1/2024-03-05/4000/4000/0").arg(s.cbPk));
    EXPECT_EQ(statementBalance("C1", "2024-03-05"), won(7000));

    auto* e = openWithKey<TfrmCollectEdit>("frmCollectEdit", s.cbPk, s.pk);
    EXPECT_FALSE(e->sbIns->isEnabled());
    EXPECT_TRUE(e->sbDel->isEnabled());
    EXPECT_TRUE(e->sbCallTRS->isVisible());
    // The extra button widens the screen and its window with it: nothing cut.
    QApplication::processEvents();
    EXPECT_EQ(ScreenFit::faults(e), QStringList());
    EXPECT_TRUE(e->edCash->isReadOnly());
    EXPECT_EQ(e->edCash->text(), QStringLiteral("4,000"));
    EXPECT_EQ(e->edDiscount->text(), QStringLiteral("0"));

    // The statement opens for a user with its right.
    QTest::mouseClick(e->sbCallTRS, Qt::LeftButton);
    ASSERT_TRUE(frmTransSaleEdit);
    EXPECT_EQ(frmTransSaleEdit->edPK->text(), s.pk);
    frmTransSaleEdit->closeDiscarding();
    flushDeletes();

    // Another PC raised the header's grand total after this screen loaded: the
    // delete works from the stored value.
    exec("update TransSale1 set ts_sum = ts_sum + 100 where ts_pk = :k", {{"k", s.pk}});
    QApplication::setActiveWindow(e->window());
    QTest::mouseClick(e->sbDel, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(frmCollectEdit.isNull());
    EXPECT_TRUE(row(s.cbPk).isEmpty());
    EXPECT_EQ(scalar(header, {{"k", s.pk}}), QStringLiteral("11100///0/0/"));
    EXPECT_EQ(statementBalance("C1", "2024-03-05"), won(11000));
    EXPECT_FALSE(row(s.pk).isEmpty());
}

// The statement change screen saves a new collection: the open collection
// screen follows it to the row under its new key.
TEST_F(MoneyScreensTest, AnOpenCollectionScreenFollowsItsStatementSavedAgain)
{
    const SaleStatement s = statement("2024-03-05", 4000);
    auto* e = openWithKey<TfrmCollectEdit>("frmCollectEdit", s.cbPk, s.pk);
    EXPECT_EQ(e->edCash->text(), QStringLiteral("4,000"));

    auto* t = qobject_cast<TfrmTransSaleEdit*>(openTransSaleEdit(s.pk));
    ASSERT_TRUE(t);
    QApplication::processEvents();
    QApplication::setActiveWindow(t->window());
    t->edCash->setText("6,000");
    emit t->edCash->editingFinished();
    messages.clear();
    QTest::mouseClick(t->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    flushDeletes();
    const QString cb = scalar("select cb_pk as n from TransSale1 where ts_pk = :k", {{"k", s.pk}});
    ASSERT_NE(cb, s.cbPk);
    ASSERT_TRUE(frmCollectEdit);
    EXPECT_EQ(e->edPK->text(), cb);
    EXPECT_EQ(e->edTSPK->text(), s.pk);
    EXPECT_EQ(e->edCash->text(), QStringLiteral("6,000"));
    EXPECT_EQ(statementBalance("C1", "2024-03-05"), won(5000));
}

// Rows this screen may not rewrite, and rows gone meanwhile.
TEST_F(MoneyScreensTest, InitialBalancesAreReadOnlyAndVanishedRowsAreToldAtSaveAndDelete)
{
    mainWindow->resize(1366, 768 - 40 - 30);   // a 1366×768 screen less the task and title bars
    exec("insert into CollectBook (cb_pk, cb_origin, cb_io, cust_pk, cust_name, cb_date, cb_total, cb_memo)"
         " values ('20240101000000001', 'CBI', '2', 'C1', '가나문구', '2024-01-01', -500000, '초기이월')");
    auto* e = openWithKey<TfrmCollectEdit>("frmCollectEdit", "20240101000000001");
    EXPECT_EQ(e->edTotal->text(), QStringLiteral("-500,000"));
    EXPECT_EQ(e->edCash->text(), QStringLiteral("0"));
    EXPECT_FALSE(e->sbIns->isEnabled());
    EXPECT_FALSE(e->sbDel->isEnabled());
    EXPECT_TRUE(e->laNote->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(ScreenFit::faults(e), QStringList());   // the note whole at the bottom
    EXPECT_EQ(statementBalance("C1", "2024-03-05"), won(500000));
    e->closeDiscarding();
    flushDeletes();

    exec("insert into CollectBook (cb_pk, cb_origin, cb_io, cust_pk, cust_name, cb_date, cb_total, cb_cash,"
         " cb_card, cb_draft, cb_discount) values ('20240305000000001', 'CBC', '2', 'C1', '가나문구', '2024-03-05',"
         " 100, 100, 0, 0, 0)");
    e = openWithKey<TfrmCollectEdit>("frmCollectEdit", "20240305000000001");
    EXPECT_TRUE(e->sbIns->isEnabled());
    EXPECT_FALSE(e->laNote->isVisible());
    exec("delete from CollectBook where cb_pk = '20240305000000001'");
    QTest::mouseClick(e->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("수정할 자료를 발견하지 못했습니다."));
    QTest::mouseClick(e->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
    EXPECT_TRUE(frmCollectEdit);
}

// Another PC changed the row after this screen loaded it: neither the save nor
// the delete goes over that change, and the screen stays with what it shows.
TEST_F(MoneyScreensTest, ARowChangedElsewhereIsNeitherSavedOverNorDeleted)
{
    exec("insert into CollectBook (cb_pk, cb_origin, cb_io, cust_pk, cust_name, cb_date, cb_total, cb_cash,"
         " cb_card, cb_draft, cb_discount, cb_memo) values ('20240305000000002', 'CBC', '2', 'C1', '가나문구',"
         " '2024-03-05', 100, 100, 0, 0, 0, '처음')");
    auto* e = openWithKey<TfrmCollectEdit>("frmCollectEdit", "20240305000000002");
    exec("update CollectBook set cb_memo = '다른 PC' where cb_pk = '20240305000000002'");
    e->edMemo->setText(QStringLiteral("이 화면"));
    QTest::mouseClick(e->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.last(), MoneyStore::changedMessage(MoneyStore::Kind::Collection));
    QTest::mouseClick(e->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.last(), MoneyStore::removeChangedMessage(MoneyStore::Kind::Collection));
    EXPECT_EQ(scalar("select cb_memo as n from CollectBook where cb_pk = '20240305000000002'"), QStringLiteral("다른 PC"));
    EXPECT_TRUE(frmCollectEdit);
}

// The views show a row read-only; an unknown key keeps what is shown.
TEST_F(MoneyScreensTest, TheViewsShowTheRowOfTheirKey)
{
    const SaleStatement s = statement("2024-03-05", 4000);
    auto* v = open<TfrmCollectView>("frmCollectView");
    EXPECT_EQ(v->windowTitle(), QStringLiteral("수금 조회"));
    v->edPK->setText("nothing");
    EXPECT_TRUE(v->edCustCName->text().isEmpty());
    v->edPK->setText(s.cbPk);
    EXPECT_EQ(v->edCustCName->text(), QStringLiteral("가나문구"));
    EXPECT_TRUE(v->edCustCName->alignment() & Qt::AlignLeft);
    EXPECT_EQ(v->dpDate->maskedText(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(v->edCash->text() + "|" + v->edDiscount->text() + "|" + v->edTotal->text() + "|" + v->edMemo->text(),
              QStringLiteral("4,000|0|4,000|"));
    EXPECT_TRUE(v->edCash->isReadOnly());
    v->edPK->setText("gone");
    EXPECT_EQ(v->edCash->text(), QStringLiteral("4,000"));

    // The statement row itself: amounts it does not carry stay empty.
    auto* p = open<TfrmPaymentView>("frmPaymentView");
    EXPECT_EQ(p->windowTitle(), QStringLiteral("지급금 조회"));
    p->edPK->setText(s.pk);
    EXPECT_EQ(p->edCustCName->text(), QStringLiteral("가나문구"));
    EXPECT_TRUE(p->edCash->text().isEmpty());
}

// A part that is no number is told once: the message box that opens takes the
// focus from the next part without that part being left by the user.
TEST_F(MoneyScreensTest, AnAmountThatIsNoNumberIsToldOnce)
{
    MoneyStore::Entry stored;
    stored.pk = QStringLiteral("20240305000000001");
    stored.date = QStringLiteral("2024-03-05");
    stored.party = {QStringLiteral("S1"), QStringLiteral("다라자재"), {}, {}, {}, {}};
    stored.cash = won(1000);
    MoneyStore::insert(dm->main(), MoneyStore::Kind::Payment, stored);
    auto* e = openWithKey<TfrmPaymentEdit>("frmPaymentEdit", stored.pk);
    typeAmount(e->edCash, "1.2.3");
    QTest::keyClick(e->edCash, Qt::Key_Return);
    ASSERT_TRUE(e->edCard->hasFocus());
    // What a message box opening over the screen does to the part now in front.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(e->edCard, &out);
    EXPECT_EQ(messages.texts, QStringList{"변환 오류 : 문자/숫자 입력 확인"});
    // Saving it is refused, and nothing is stored.
    messages.clear();
    e->sbInsClick();
    EXPECT_EQ(messages.texts, QStringList{MoneyForm::saveErrorMessage()});
    EXPECT_EQ(row(stored.pk), QStringLiteral("CBP/1/2024-03-05/S1/1000/1000/0/0/0/"));
}

// Tab from the empty customer name moves on without the picker; Enter and
// Down open it.
TEST_F(MoneyScreensTest, TabFromTheEmptyCustomerMovesOnAndOpensNoPicker)
{
    auto* f = open<TfrmCollectAdd>("frmCollectAdd");
    int pickers = 0;
    setModalHandler([&](QDialog*) {
        ++pickers;
        return int(QDialog::Rejected);
    });
    f->edCustCName->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(pickers, 0);
    EXPECT_EQ(focus(), static_cast<QWidget*>(f->edCash));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Down}) {
        f->edCustCName->setFocus();
        press(key);
    }
    EXPECT_EQ(pickers, 2);
    EXPECT_FALSE(f->hasUnsavedInput());
}
