// The amount boxes of every document screen with the largest and smallest
// values of the money type: shown whole in a box wide enough for them, given
// back as the value behind the screen, and stored as they were.
#include "Keys.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "books/CollectBook.h"
#include "books/MoneySql.h"
#include "core/AmountText.h"
#include "core/MoneyRange.h"
#include "data/DM1.h"
#include "frames/DocumentScreen.h"
#include "money/CollectEdit.h"
#include "money/MoneyForm.h"
#include "money/MoneyScreens.h"
#include "money/MoneyStore.h"
#include "money/PaymentEdit.h"
#include "purchase/PurchaseScreens.h"
#include "purchase/TransPurcAdd.h"
#include "sales/SalesScreens.h"
#include "taxinvoice/TaxInvoiceScreens.h"
#include "taxinvoice/TaxPurcScreens.h"
#include "ui/AmountBox.h"
#include "ui/ChildForm.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"

#include <QApplication>
#include <limits>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Keys;

namespace {

const Money kLargest = Money::fromRaw(std::numeric_limits<int64_t>::max());
const Money kSmallest = Money::fromRaw(std::numeric_limits<int64_t>::min());

class AmountBoxesTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerSalesScreens();
        registerPurchaseScreens();
        registerTaxInvoiceScreens();
        registerTaxPurcScreens();
        registerMoneyScreens();
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
             " values ('S1', 'C', '2', '가나공업', '211-22-33333', '박가나', 'T')");
        exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_duty, pd_enable)"
             " values ('PD1', 'A0001', '볼펜', '개', '1,000', '1,000', 0, 'F', 'T')");
    }
    void TearDown() override
    {
        setModalHandler({});
        for (QWidget* w : QApplication::topLevelWidgets())
            for (ChildForm* f : w->findChildren<ChildForm*>())
                f->closeDiscarding();
        flushDeletes();
        SignedInTest::TearDown();
    }
    QString stored(const QString& sql, const QString& key)
    {
        return scalar(sql, {{"k", key}});
    }
    // A money column as the database holds it, to the ten-thousandth.
    Money storedMoney(const QString& table, const QString& column, const QString& keyColumn, const QString& key)
    {
        Query q(dm->main());
        q.add(QStringLiteral("select %1 from %2 where %3 = :k")
                  .arg(MoneySql::column(column, QStringLiteral("m")), table, keyColumn));
        q.param(QStringLiteral("k"), key);
        q.open();
        return MoneySql::read(q.value(QStringLiteral("m")));
    }
};

// The boxes a document screen shows amounts in, by their component names.
QStringList amountBoxesOf(const QString&)
{
    return {"edSupply", "edTax",  "edTotal",  "edDiscount", "edReceivable", "edSum",
            "edRound",  "edCash", "edCard",   "edDraft",    "edCheck",      "edCTotal"};
}

const char* const kScreens[] = {
    "frmTransSaleAdd",    "frmTransSaleEdit",      "frmTransSaleReturnAdd", "frmTransSaleView",
    "frmEstimAdd",        "frmEstimEdit",          "frmTransPurcAdd",       "frmTransPurcEdit",
    "frmTransPurcReturnAdd", "frmTransPurcView",   "frmPurcOrderAdd",       "frmPurcOrderEdit",
    "frmTaxSaleAdd",      "frmTaxSaleEdit",        "frmTaxFreeSaleAdd",     "frmTaxFreeSaleEdit",
    "frmTaxPurcAdd",      "frmTaxPurcEdit",        "frmTaxFreePurcAdd",     "frmTaxFreePurcEdit",
    "frmCollectAdd",      "frmCollectEdit",        "frmCollectView",        "frmPaymentAdd",
    "frmPaymentEdit",     "frmPaymentView",
};

}

// Every amount box of every document screen shows the largest and the smallest
// amount whole, in a box at least as wide as the text; an amount box gives the
// value back, and a typed one keeps it through the screen's own taking and
// showing of its values (what a save stores).
TEST_F(AmountBoxesTest, EveryDocumentScreenShowsAndGivesBackTheExtremesWhole)
{
    for (const char* name : kScreens) {
        SCOPED_TRACE(name);
        QWidget* w = Harness::openScreen(QLatin1String(name));
        ASSERT_TRUE(w);
        const QStringList names = amountBoxesOf(QLatin1String(name));
        int boxes = 0;
        for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
            if (!names.contains(e->objectName()) || !e->isVisibleTo(w))
                continue;
            ++boxes;
            SCOPED_TRACE(e->objectName().toStdString());
            auto* box = dynamic_cast<AmountBox*>(e);
            for (Money m : {kLargest, kSmallest}) {
                const QString text = FormatAmountText(m);
                if (box)
                    box->setAmount(m);
                else
                    e->setText(text);   // a box that shows a stored text (an invoice's payment split)
                EXPECT_EQ(e->text(), text);
                EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(text));
                if (!box)
                    continue;
                EXPECT_EQ(box->amount(), m);
                auto* doc = qobject_cast<DocumentScreen*>(w);
                if (doc && !box->isReadOnly()) {
                    doc->takeValues();
                    doc->showValues();
                    EXPECT_EQ(e->text(), text);
                }
            }
        }
        EXPECT_GE(boxes, 3);
        if (auto* f = qobject_cast<ChildForm*>(w))
            f->closeDiscarding();
        flushDeletes();
    }
}

// A collection or payment stored with the largest, the smallest or a value
// with decimals loads whole on its change screen, sums whole, and a save that
// changed only the memo stores every amount as it was.
TEST_F(AmountBoxesTest, TheMoneyChangeScreensStoreTheExtremesAsLoaded)
{
    using Kind = MoneyStore::Kind;
    for (Kind kind : {Kind::Collection, Kind::Payment}) {
        // The ends of what the book stores, and a figure with decimals.
        for (Money m : {MoneyRange::kLimit, -MoneyRange::kLimit, Money::fromAmountText(u"123,456,789,012.5")}) {
            SCOPED_TRACE(m.toString().toStdString());
            MoneyStore::Entry e;
            e.pk = QStringLiteral("20240305000000%1").arg(kind == Kind::Collection ? "001" : "002");
            e.date = QStringLiteral("2024-03-05");
            e.party.custPk = QStringLiteral("S1");
            e.party.custName = QStringLiteral("가나공업");
            e.cash = m;
            MoneyStore::insert(dm->main(), kind, e);

            ChildForm* f = kind == Kind::Collection
                               ? static_cast<ChildForm*>(Harness::openScreen<TfrmCollectEdit>("frmCollectEdit"))
                               : static_cast<ChildForm*>(Harness::openScreen<TfrmPaymentEdit>("frmPaymentEdit"));
            ASSERT_TRUE(f);
            auto* form = static_cast<MoneyForm*>(f);
            form->edPK->setText(e.pk);
            EXPECT_EQ(form->edCash->text(), FormatAmountText(m));
            EXPECT_EQ(form->edTotal->text(), FormatAmountText(m));
            form->ProcSum();
            EXPECT_EQ(form->edTotal->text(), FormatAmountText(m));
            form->edMemo->setFocus();
            typeInto(form->edMemo, QStringLiteral("메모"));
            messages.clear();
            QTest::mouseClick(form->sbIns, Qt::LeftButton);
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
            flushDeletes();
            EXPECT_EQ(storedMoney("CollectBook", "cb_cash", "cb_pk", e.pk), m);
            EXPECT_EQ(storedMoney("CollectBook", "cb_total", "cb_pk", e.pk), m);
            EXPECT_EQ(stored("select cb_memo as n from CollectBook where cb_pk = :k", e.pk), QStringLiteral("메모"));
            ASSERT_EQ(MoneyStore::remove(dm->main(), kind, e.pk), MoneyStore::Outcome::Done);
        }
    }
}

// A supplier owed a balance of 100,000,000,000 or more, or of -10,000,000,000
// or less, gets a statement: its previous balance is shown whole and stored
// whole in the statement and its money-book row, and the grand total adds it.
TEST_F(AmountBoxesTest, APurchaseStatementKeepsAPreviousBalanceOfAnyLength)
{
    for (const char* owed : {"109,999,999,999", "-123,456,789,012", "99,999,999,990,000"}) {
        SCOPED_TRACE(owed);
        const Money balance = Money::fromAmountText(QString::fromLatin1(owed));
        // What the company owes, as a payment of the opposite sign left it.
        MoneyStore::Entry opening;
        opening.pk = QStringLiteral("20240301000000001");
        opening.date = QStringLiteral("2024-03-01");
        opening.party.custPk = QStringLiteral("S1");
        opening.party.custName = QStringLiteral("가나공업");
        opening.cash = -balance;
        MoneyStore::insert(dm->main(), MoneyStore::Kind::Payment, opening);
        ASSERT_EQ(CollectBook::balanceAsOf(dm->main(), CollectBook::Balance::Payable, "S1", "2024-03-05"), balance);

        auto* f = Harness::openScreen<TfrmTransPurcAdd>("frmTransPurcAdd");
        ASSERT_TRUE(f);
        f->dpTransDate->setMaskedText(QStringLiteral("2024-03-05"));
        Harness::pickCustomer(QStringLiteral("가나"), QStringLiteral("회사명"));
        f->meCustEin->setFocus();
        press(Qt::Key_Return);
        EXPECT_EQ(f->edReceivable->text(), FormatAmountText(balance));
        Harness::pickProduct(QStringLiteral("A0001"), QStringLiteral("상품코드"));
        Harness::typeLine(f->stList, 1, PurcCol::Code, QStringLiteral("1"));
        const Money sum = balance + Money::fromWon(1100);
        EXPECT_EQ(f->edReceivable->text(), FormatAmountText(balance));
        EXPECT_EQ(f->edSum->text(), FormatAmountText(sum));
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
        flushDeletes();
        const QString key = scalar("select max(ts_pk) as n from TransPurc1");
        EXPECT_EQ(storedMoney("TransPurc1", "ts_receivable", "ts_pk", key), balance);
        EXPECT_EQ(storedMoney("TransPurc1", "ts_sum", "ts_pk", key), sum);
        EXPECT_EQ(storedMoney("CollectBook", "ts_receivable", "cb_pk", key), balance);
        exec("delete from CollectBook");
        exec("delete from TransPurc2");
        exec("delete from TransPurc1");
        exec("delete from StockBook");
        exec("delete from CPI_Log");
    }
}

// Every amount box the user types into takes eleven digits with either sign:
// the typing limit counts digits and separators, never the minus sign, and a
// twelfth digit is refused alike for both.
TEST_F(AmountBoxesTest, EveryTypedAmountBoxTakesElevenDigitsWithEitherSign)
{
    int typed = 0;
    for (const char* name : kScreens) {
        SCOPED_TRACE(name);
        QWidget* w = Harness::openScreen(QLatin1String(name));
        ASSERT_TRUE(w);
        const QStringList names = amountBoxesOf(QLatin1String(name));
        for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
            auto* box = dynamic_cast<AmountBox*>(e);
            if (!box || !names.contains(e->objectName()) || !e->isVisibleTo(w) || e->isReadOnly() || !e->isEnabled())
                continue;
            ++typed;
            SCOPED_TRACE(e->objectName().toStdString());
            for (const QString& sign : {QString(), QStringLiteral("-")}) {
                e->clear();
                typeInto(e, sign + QStringLiteral("999999999999"));
                EXPECT_EQ(e->text(), sign + QStringLiteral("99,999,999,999"));
                EXPECT_EQ(box->amount(), Money::fromAmountText(QString(sign + QStringLiteral("99999999999"))));
            }
        }
        if (auto* f = qobject_cast<ChildForm*>(w))
            f->closeDiscarding();
        flushDeletes();
    }
    EXPECT_GE(typed, 14);
}
