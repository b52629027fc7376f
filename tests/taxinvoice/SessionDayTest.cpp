// The invoice screens date what they start on the session's day, not on this
// machine's: a day fixed for the session is the day every one of them shows.
#include "../sales/SaleFixtures.h"
#include "ScreenHarness.h"

#include "amend/AmendScreens.h"
#include "amend/SelectIssue.h"
#include "amend/TaxAmendSale1Add.h"
#include "amend/TaxFreeAmendSale1Add.h"
#include "core/SessionDate.h"
#include "data/DM1.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementStock.h"
#include "sales/SaleOpeners.h"
#include "sales/SalesScreens.h"
#include "sales/TransSaleEdit.h"
#include "taxinvoice/SaveTax1.h"
#include "taxinvoice/TaxFreeSaleAdd.h"
#include "taxinvoice/TaxFreeSaleEdit.h"
#include "taxinvoice/TaxInvoiceScreens.h"
#include "taxinvoice/TaxSaleAdd.h"
#include "taxinvoice/TaxSaleEdit.h"
#include "taxinvoice/TaxSaleStore.h"
#include "ui/ChildForm.h"
#include "ui/MaskEdit.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Far from any day these tests may run on.
const QDate kSessionDay(2019, 7, 19);

// Fixes the session's day for the length of one test and closes whatever screens that test left
// open, so neither reaches the next one.
class SessionDayTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        // Set before any screen opens, since the tests expect the day to be taken up as a screen
        // starts.
        Session::localToday = [] { return kSessionDay; };
        registerSalesScreens();
        registerTaxInvoiceScreens();
        registerAmendScreens();
        // The statement and the invoice below both refer to this customer through custPk C1.
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
             " values ('C1', 'C', '1', '가나상사', '211-22-33333', '박가나', 'T')");
    }
    void TearDown() override
    {
        // The screens are reached through global pointers; those that are null in a given test are
        // skipped.
        for (QWidget* w : std::initializer_list<QWidget*>{frmTaxSaleAdd, frmTaxFreeSaleAdd, frmSaveTax1, frmTaxSaleEdit,
                                                          frmTaxFreeSaleEdit, frmTransSaleEdit, frmSelectIssue,
                                                          frmSelectIssueFree, frmTaxAmendSale1Add,
                                                          frmTaxFreeAmendSale1Add})
            if (w) {
                if (auto* c = qobject_cast<ChildForm*>(w))
                    c->closeDiscarding();
                else
                    w->close();
            }
        // Pending deletions run while the fixed day and the signed-in session are still in place.
        flushDeletes();
        // An empty function takes the fixed day away again.
        Session::localToday = {};
        SignedInTest::TearDown();
    }
    // Gives "2019-07-19", the form in which both the date boxes and tt_date are compared.
    static QString day() { return kSessionDay.toString("yyyy-MM-dd"); }
};

}

TEST_F(SessionDayTest, ANewInvoiceStartsOnTheSessionsDay)
{
    for (const char* form : {"frmTaxSaleAdd", "frmTaxFreeSaleAdd"}) {
        SCOPED_TRACE(form);
        auto* f = Harness::openScreen<TaxInvoiceForm>(form);
        // A form that fails to open ends the test here, before it is dereferenced; the trace tells
        // which of the two it was.
        ASSERT_TRUE(f);
        EXPECT_EQ(f->dpTaxDate->maskedText(), day());
    }
}

// The conversion records the day it was made on beside the statement.
TEST_F(SessionDayTest, AStatementMadeIntoAnInvoiceRecordsTheSessionsDay)
{
    SaleStatement s;
    // Deliberately different from the session's day: a conversion that copied the statement's own
    // date would give 2024-03-15 and fail the last check.
    s.date = QStringLiteral("2024-03-15");
    s.hqPk = company.pk;
    s.hqCName = company.cname;
    s.hqEin = company.ein;
    s.custPk = QStringLiteral("C1");
    s.custName = QStringLiteral("가나상사");
    s.custEin = QStringLiteral("211-22-33333");
    s.lines = {saleLine("P1", 2, 10000)};
    ProcPriceAll(s);
    // The key is read from s.pk only after this save, as the test assigns none itself.
    ASSERT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome, SaleStatementStore::Outcome::Saved);
    auto* edit = qobject_cast<TfrmTransSaleEdit*>(openTransSaleEdit(s.pk));
    ASSERT_TRUE(edit);
    // Lets events queued by the opening run before the button is clicked.
    QApplication::processEvents();
    QTest::mouseClick(edit->sbInsTs, Qt::LeftButton);
    // The first click has to bring up this window, whose own button then makes the invoice.
    ASSERT_TRUE(frmSaveTax1);
    QTest::mouseClick(frmSaveTax1->sbTax, Qt::LeftButton);
    // list() joins the dates of all matching rows, so the check also fails when no row or more
    // than one was recorded.
    EXPECT_EQ(scalar("select list(tt_date) as n from Trans2Tax where trs_pk = :k", {{"k", s.pk}}), day());
}

// An amendment is written on the day it is made: its sheet and its lines carry the session's day.
TEST_F(SessionDayTest, AnAmendmentSheetIsDatedOnTheSessionsDay)
{
    TaxInvoice inv;
    inv.kind = InvoiceKind::Taxed;
    inv.pk = QStringLiteral("20190701101010001");
    // Same year and month as the session's day but another day, so 07-01 and 07-19 tell a copied
    // date from a fresh one.
    inv.date = QStringLiteral("2019-07-01");
    inv.custPk = QStringLiteral("C1");
    inv.custName = QStringLiteral("가나상사");
    inv.custEin = QStringLiteral("211-22-33333");
    inv.hqPk = company.pk;
    inv.hqCName = company.cname;
    inv.hqEin = company.ein;
    InvoiceLine l;
    l.date = QStringLiteral("07-01");
    l.name = QStringLiteral("연필");
    // The figures agree with each other: 3 at 1,000 makes a supply of 3,000, with a tax of 300.
    l.qty = Money::fromWon(3);
    l.price = QStringLiteral("1,000");
    l.supply = Money::fromWon(3000);
    l.tax = Money::fromWon(300);
    inv.lines.push_back(l);
    ASSERT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
    const QString id = QStringLiteral("201907014100000011110001");
    // Puts the row in the state of an issued invoice without a send: an approval number of 24
    // characters, a success result and a send date. The selection window is then opened by that
    // number.
    exec("update taxSale1 set ts_issueId = :id, ts_result = 'SUC001', ts_sendDate = :d where ts_pk = :k",
         {{"id", id}, {"d", inv.date}, {"k", inv.pk}});

    SelectIssueForm* s = openSelectIssue(InvoiceKind::Taxed, id);
    ASSERT_TRUE(s);
    s->findChild<QRadioButton*>("raAmend04")->setChecked(true);
    // The answer is set before the click, because the click handler runs to its end, questions
    // included, before mouseClick returns.
    messages.answer(Msg::ResultYes);
    QTest::mouseClick(s->sbAmend, Qt::LeftButton);
    // The sheet is looked up only after pending deletions and events have run; s is not used past
    // this point.
    flushDeletes();
    QApplication::processEvents();
    AmendSheetForm* f = frmTaxAmendSale1Add;
    // On failure the messages shown so far are printed, which may tell why no sheet opened.
    ASSERT_TRUE(f) << messages.texts.join("|").toStdString();
    EXPECT_EQ(f->dpTaxDate->maskedText(), day());
    // The line's date has month and day only: "07-19" is expected, where the original line held
    // "07-01".
    EXPECT_EQ(f->stList->cell(f->cols().date, 1), kSessionDay.toString("MM-dd"));
}
