/*
 * Drives the customer and product pickers and their quick-add dialogs with real key and mouse
 * events against the test database. A test registers a recording screen under a form variable,
 * installs a handler that acts on the dialogs as they open, and then opens one with a caller code.
 * The dialog writes the choice back through the target interfaces and calls the follow-ups, and
 * the screen's log shows both in order. Further tests compare the stock column with the stock
 * book, check sorting and searching, and hold back background reads to catch a picker halfway
 * through loading.
 */
#include "Print.h"
#include "SignedInFixture.h"

#include "core/AmountText.h"
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/ReadBeside.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "master/CallerRegistry.h"
#include "master/CustAddMini.h"
#include "master/FindCust.h"
#include "master/FindProd.h"
#include "master/PickerStore.h"
#include "master/MasterScreens.h"
#include "master/ProdAddMini.h"
#include "shell/QVMain.h"
#include "shell/SessionPc.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QDeadlineTimer>
#include <QTest>
#include <map>

namespace {

// The dash stands for a caller that passes neither sheet A nor sheet B.
const char* sheetText(Sheet s)
{
    return s == Sheet::A ? "A" : s == Sheet::B ? "B" : "-";
}

// A calling screen of any kind: it records what the dialogs write and call.
class CallingScreen : public QWidget,
                      public CustomerTarget,
                      public ProductLineTarget,
                      public ProductTarget,
                      public HasShowReceivable,
                      public HasReadyCustCp,
                      public HasShowHQCP,
                      public HasShowCustCp,
                      public HasShowCustCpB,
                      public HasShowProdPrice,
                      public HasShowProdPriceA,
                      public HasShowProdPriceB,
                      public HasFindOrgInfo,
                      public HasFindEmpInfo,
                      public HasProcSum {
public:
    CallingScreen()
    {
        // The screen is the parent and so deletes the button; a quick-add test passes it to
        // openCustAddMini.
        sbCallAdd = new QPushButton(QStringLiteral("추가"), this);
        sbCallAdd->setObjectName(QStringLiteral("sbCallAdd"));
    }
    QPushButton* sbCallAdd;
    // Writes and follow-up calls share this one list, so comparing it checks their order and their
    // number as well as their presence.
    QStringList log;
    // Hold the last choice whole, since the log keeps only its key. PickerTest::screenFor clears
    // the log but not these two, so on a reused screen they may still hold an earlier choice.
    CustomerChoice customer;
    ProductChoice product;
    // Logs the field set as a number, then the sheet and the key. The last two go in through one
    // arg call, so a percent sign in the sheet text is not taken for a place marker.
    void setCustomer(TargetFields f, Sheet s, const CustomerChoice& c) override
    {
        customer = c;
        log << QString("cust %1 %2 %3").arg(int(f)).arg(sheetText(s), c.key);
    }
    void setProductLine(int row, Sheet s, const ProductChoice& p) override
    {
        product = p;
        log << QString("line %1 %2 %3").arg(row).arg(sheetText(s), p.key);
    }
    void setProduct(const ProductChoice& p) override
    {
        product = p;
        log << "product " + p.key;
    }
    void ShowReceivable() override { log << "ShowReceivable"; }
    void ReadyCustCp() override { log << "ReadyCustCp"; }
    void ShowHQCP() override { log << "ShowHQCP"; }
    void ShowCustCp() override { log << "ShowCustCp"; }
    void ShowCustCpB() override { log << "ShowCustCpB"; }
    void ShowProdPrice() override { log << "ShowProdPrice"; }
    void ShowProdPriceA() override { log << "ShowProdPriceA"; }
    void ShowProdPriceB() override { log << "ShowProdPriceB"; }
    void FindOrgInfo() override { log << "FindOrgInfo"; }
    void FindEmpInfo() override { log << "FindEmpInfo"; }
    void ProcSum() override { log << "ProcSum"; }
};

// Hangul goes in as key events that carry the text.
void typeText(QWidget* w, const QString& text)
{
    // There is no key code for a Hangul syllable, so the event has Key_unknown and the line edit
    // inserts its text. The press alone is enough for that. One QChar goes per event, which suits
    // Hangul syllables, as each fits in one.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Rows are counted with the header as row 0, while the table's items start at 0 below it: row 2 is
// item row 1. The click goes to the viewport because visualItemRect gives viewport coordinates, so
// the row has to be scrolled into view.
void clickRow(StringGrid* g, int row)
{
    const QRect r = g->visualItemRect(g->item(row - 1, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

// Must name the same day as Session::localToday in SetUp; stock rows dated 2024-03-16 are used as
// rows of the future.
const QString kToday = QStringLiteral("2024-03-15");

// Gives each test five customers, two products and a fixed day, and owns the calling screens and
// dialog results. Rows are written straight to the tables, so the dialogs meet them as stored
// data.
class PickerTest : public SignedInTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below need its database.
        SignedInTest::SetUp();
        registerMasterScreens();
        Session::localToday = [] { return QDate(2024, 3, 15); };
        // The third argument is the side: 3 is listed for sales and purchases alike. The second
        // tells companies (C) from persons (P), which the picker shows in separate lists.
        addCustomer("C1", "C", "3", "가람상사", "123-45-67890", "");
        addCustomer("C2", "C", "3", "나래유통", "234-56-78901", "");
        addCustomer("C3", "C", "1", "다온식품", "345-67-89012", "");       // sales only
        addCustomer("C4", "C", "2", "라온자재", "456-78-90123", "");       // purchases only
        // The business number is an empty mask, not an empty text, so the picker has to fall back
        // on the resident number for this customer.
        addCustomer("P1", "P", "3", "홍길동", "   -  -     ", "800101-1234567");
        // One product has prices without a thousands separator and the other with it, so both
        // stored forms pass through the dialogs.
        addProduct("PD1", "A0001", "볼펜", "1000", "700");
        addProduct("PD2", "A0002", "공책", "12,500", "9,000");
        // Drops whatever set-up has recorded, so messages.last() in a test speaks of that test's
        // own steps.
        messages.clear();
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture and localToday is static, so both are reset
        // here; otherwise they would reach into the next test.
        setModalHandler({});
        Session::localToday = {};
        flushDeletes();
        SignedInTest::TearDown();
    }
    void addCustomer(const char* pk, const char* kind, const char* side, const QString& name, const QString& ein,
                     const QString& ssn)
    {
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ssn, cust_pn, cust_enable)"
             " values (:pk, :kind, :side, :name, :ein, :ssn, '02-1', 'T')",
             {{"pk", pk}, {"kind", kind}, {"side", side}, {"name", name}, {"ein", ein}, {"ssn", ssn}});
    }
    // Prices are stored as text just as given. The stored stock is 0, while the stock column shown
    // by the picker comes from the stock book.
    void addProduct(const char* pk, const char* code, const QString& name, const char* out, const char* in)
    {
        exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out, pd_prc_in, pd_stock, pd_duty, pd_enable)"
             " values (:pk, :code, :name, :out, :in, 0, 'F', 'T')",
             {{"pk", pk}, {"code", code}, {"name", name}, {"out", out}, {"in", in}});
    }
    // Registers the screen under a form variable, as a calling screen does.
    CallingScreen* screenFor(const QString& formVar)
    {
        // The reference makes an empty entry on first use, so the screen is created and registered
        // once per form variable. Later calls return the same object with its log emptied, which
        // lets one test open several dialogs for it.
        auto& s = screens[formVar];
        if (!s) {
            s = std::make_unique<CallingScreen>();
            CallerRegistry::add(formVar, s.get());
        }
        s->log.clear();
        return s.get();
    }
    // Shows each dialog the test opens and hands it to act; returns the
    // result of the first (outermost) one.
    void onDialogs(std::function<void(QDialog*)> act)
    {
        // The handler takes act by value because it is kept after onDialogs returns. It may be
        // entered again from within act, when a button in one dialog opens another; the inner
        // dialog then finishes first. What it returns is the result for that dialog.
        setModalHandler([this, act](QDialog* d) {
            d->show();
            // Lets the pending show and layout events run, so that row positions are valid before
            // act clicks on them.
            QApplication::processEvents();
            act(d);
            // Read before the dialog is hidden. A dialog that act leaves open counts as rejected,
            // since a new QDialog's result is 0.
            const int result = d->result();
            d->hide();
            // Kept by object name so that a test can tell a nested dialog's result from that of
            // the picker around it.
            results[d->objectName()] = result;
            return result;
        });
    }
    std::map<QString, std::unique_ptr<CallingScreen>> screens;
    std::map<QString, int> results;
};

// One caller code with the form variable its screen is registered under. The tests open a dialog
// with the code and the screen; the log then shows whether the choice reached that screen.
struct Route {
    const char* code;
    const char* formVar;
    QStringList log;   // what the screen records when the second row is chosen
};

QString cust(TargetFields f, const char* sheet = "-")
{
    // The key is fixed because clicking the second row gives C2 for a sales caller and a purchase
    // caller alike: C1 and C2 lead both lists.
    return QString("cust %1 %2 C2").arg(int(f)).arg(sheet);
}
}

TEST_F(PickerTest, EveryCustomerCodeWritesItsScreenAndRunsItsFollowUps)
{
    using F = TargetFields;
    // Shared by the three sales statement codes; the order matters, since the whole log is
    // compared.
    const QStringList statement{"ReadyCustCp", "ShowHQCP", "ShowReceivable"};
    // Small differences between neighbours are meant: TRPE runs ReadyCustCp before ShowReceivable,
    // TRPA skips the first and TRPR the second. The amendment codes write to sheet B.
    const Route routes[] = {
        {"TRSA", "frmTransSaleAdd", QStringList{cust(F::CustStatement)} + statement},
        {"TRSE", "frmTransSaleEdit", QStringList{cust(F::CustStatement)} + statement},
        {"TRSR", "frmTransSaleReturnAdd", QStringList{cust(F::CustSalesReturn)} + statement},
        {"TRPA", "frmTransPurcAdd", {cust(F::CustPurchase), "ShowReceivable"}},
        {"TRPE", "frmTransPurcEdit", {cust(F::CustPurchase), "ReadyCustCp", "ShowReceivable"}},
        {"TRPR", "frmTransPurcReturnAdd", {cust(F::CustPurchase), "ReadyCustCp"}},
        {"TASA", "frmTaxSaleAdd", {cust(F::CustInvoice), "ShowCustCp"}},
        {"TASE", "frmTaxSaleEdit", {cust(F::CustInvoice), "ShowCustCp"}},
        {"TFSA", "frmTaxFreeSaleAdd", {cust(F::CustInvoice), "ShowCustCp"}},
        {"TFSE", "frmTaxFreeSaleEdit", {cust(F::CustInvoice), "ShowCustCp"}},
        {"TSA2A", "frmTaxAmendSale2Add", {cust(F::CustInvoice, "B"), "ShowCustCpB"}},
        {"TSA2E", "frmTaxAmendSale2Edit", {cust(F::CustInvoice, "B"), "ShowCustCpB"}},
        {"TFA2A", "frmTaxFreeAmendSale2Add", {cust(F::CustInvoice, "B"), "ShowCustCpB"}},
        {"TFA2E", "frmTaxFreeAmendSale2Edit", {cust(F::CustInvoice, "B"), "ShowCustCpB"}},
        {"TAPA", "frmTaxPurcAdd", {cust(F::CustPurchaseInvoice), "ShowCustCp"}},
        {"TAPE", "frmTaxPurcEdit", {cust(F::CustPurchaseInvoice), "ShowCustCp"}},
        {"TFPA", "frmTaxFreePurcAdd", {cust(F::CustPurchaseInvoice), "ShowCustCp"}},
        {"TFPE", "frmTaxFreePurcEdit", {cust(F::CustPurchaseInvoice), "ShowCustCp"}},
        {"ESSA", "frmEstimAdd", {cust(F::CustEstimate), "FindOrgInfo", "FindEmpInfo"}},
        {"ESSE", "frmEstimEdit", {cust(F::CustEstimate), "FindOrgInfo", "FindEmpInfo"}},
        {"RESC", "frmReportSaleCust", {cust(F::CustKeyName)}},
        {"REPC", "frmReportPurcCust", {cust(F::CustKeyName)}},
        {"COLA", "frmCollectAdd", {cust(F::CustKeyName), "ShowReceivable"}},
        {"COLE", "frmCollectEdit", {cust(F::CustKeyName), "ShowReceivable"}},
        {"PAYA", "frmPaymentAdd", {cust(F::CustKeyName), "ShowReceivable"}},
        {"PAYE", "frmPaymentEdit", {cust(F::CustKeyName), "ShowReceivable"}},
        {"RCC", "frmReportCollectCust", {cust(F::CustKeyName)}},
        {"RPC", "frmReportPaymentCust", {cust(F::CustKeyName)}},
        {"LET", "frmLedger", {cust(F::CustLedger), "ShowReceivable"}},
        {"POA", "frmPurcOrderAdd", {cust(F::CustOrder)}},
        {"POE", "frmPurcOrderEdit", {cust(F::CustOrder)}},
    };
    for (const Route& r : routes) {
        CallingScreen* screen = screenFor(r.formVar);
        onDialogs([](QDialog* d) {
            auto* f = static_cast<TfrmFindCust*>(d);
            clickRow(f->stCustC, 2);   // 가람상사, 나래유통 (both sides), then one-sided ones
            // The click on the row has already written the choice, so leaving with the exit button
            // still makes openFindCust return true and adds no second write to the log.
            f->sbExit->click();
        });
        EXPECT_TRUE(openFindCust(screen, r.code)) << r.code;
        EXPECT_EQ(screen->log, r.log) << r.code;
        // The global pointer has to be null again after closing, as the next pass opens a new
        // picker.
        EXPECT_FALSE(frmFindCust);
    }
}

TEST_F(PickerTest, TheListsKeepToTheCallersSideAndTheSearchBindsTheText)
{
    struct Case { const char* code; QStringList companies; };
    // C3 sells only and C4 buys only, so one of them drops out of the sales and purchase lists,
    // while the ledger code shows both.
    const Case cases[] = {
        {"TRSA", {"가람상사", "나래유통", "다온식품"}},
        {"TRPR", {"가람상사", "나래유통", "라온자재"}},
        {"LET", {"가람상사", "나래유통", "다온식품", "라온자재"}},
    };
    for (const Case& c : cases) {
        QStringList shown;
        onDialogs([&](QDialog* d) {
            auto* f = static_cast<TfrmFindCust*>(d);
            for (int r = 1; r < f->stCustC->rowCountWithHeader(); ++r)
                shown << f->stCustC->cell(1, r);
            // The label gives the current row and the number of companies, such as "1 / 3" for
            // TRSA; the person in the other list is not counted.
            EXPECT_EQ(f->laCustC->text(), QString("1 / %1").arg(c.companies.size()));
            EXPECT_EQ(f->stCustP->cell(1, 1), "홍길동");
        });
        // One screen serves all three codes, because here the code alone decides the side and no
        // choice is made.
        openFindCust(screenFor("frmLedger"), c.code);
        EXPECT_EQ(shown, c.companies) << c.code;
    }

    // A person found by the search hands on the resident number; % and _ are plain characters.
    CallingScreen* screen = screenFor("frmTaxSaleAdd");
    onDialogs([&](QDialog* d) {
        auto* f = static_cast<TfrmFindCust*>(d);
        // Taken as a wildcard this would match every customer; taken as a character it matches
        // none.
        typeText(f->edRef, "%");
        QTest::keyClick(f->edRef, Qt::Key_Return);
        // A search switches to the tab with index 2. With no match the grid keeps one blank row,
        // so its key reads as empty text and the count label is empty.
        EXPECT_EQ(f->apList->currentIndex(), 2);
        EXPECT_EQ(f->stCustR->cell(0, 1), "");
        EXPECT_EQ(f->laCustR->text(), "");
        // Nothing typed and no row to take: the user is asked for a text.
        f->edRef->clear();
        QTest::keyClick(f->edRef, Qt::Key_Return);
        EXPECT_EQ(messages.last(), "검색할 [회사명]의 일부를 입력하십시오.");
        EXPECT_TRUE(f->isVisible());
        // The text is the end of the name and not its start, so this also shows that the search
        // matches inside a name.
        typeText(f->edRef, "길동");
        QTest::keyClick(f->edRef, Qt::Key_Return);
        EXPECT_EQ(f->stCustR->cell(0, 1), "P1");
        QTest::keyClick(f->stCustR, Qt::Key_Return);   // chooses and closes
    });
    openFindCust(screen, "TASA");
    EXPECT_EQ(results["frmFindCust"], QDialog::Accepted);
    // The number handed on is the resident number, since this person's business number is an empty
    // mask.
    EXPECT_EQ(screen->customer.regNo, "800101-1234567");
    EXPECT_EQ(screen->customer.kind, "P");
}

// Enter in the search box with nothing typed takes the row the list highlights,
// as Enter in the list does; a text typed there is searched for.
TEST_F(PickerTest, EnterInAnEmptySearchBoxTakesTheHighlightedRow)
{
    CallingScreen* screen = screenFor("frmEstimAdd");
    onDialogs([this](QDialog* d) {
        auto* f = static_cast<TfrmFindCust*>(d);
        f->stCustC->setFocus();
        // Moves from row 1 to row 2, which is C2, and already writes that customer once.
        QTest::keyClick(f->stCustC, Qt::Key_Down);
        f->edRef->setFocus();
        // Emptied after the arrow key, so that the check below sees only what Enter in the search
        // box brings up.
        messages.clear();
        QTest::keyClick(f->edRef, Qt::Key_Return);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    });
    openFindCust(screen, "ESSA");
    EXPECT_EQ(results["frmFindCust"], QDialog::Accepted);
    // value(0) returns an empty text when nothing was logged, so a failure is reported instead of
    // reading past the end of the list.
    EXPECT_EQ(screen->log.value(0), cust(TargetFields::CustEstimate)) << screen->log.join("|").toStdString();
}

TEST_F(PickerTest, ArrowKeysWriteEachCustomerInTurnAndEnterClosesOnTheLast)
{
    CallingScreen* screen = screenFor("frmTransSaleAdd");
    onDialogs([](QDialog* d) {
        auto* f = static_cast<TfrmFindCust*>(d);
        f->stCustC->setFocus();
        // The list opens on row 1, C1, which is not written. Two steps down write C2 and then C3,
        // the last of three rows.
        QTest::keyClick(f->stCustC, Qt::Key_Down);
        QTest::keyClick(f->stCustC, Qt::Key_Down);
        EXPECT_EQ(f->laCustC->text(), "3 / 3");
        QTest::keyClick(f->stCustC, Qt::Key_Return);
    });
    openFindCust(screen, "TRSA");
    EXPECT_EQ(results["frmFindCust"], QDialog::Accepted);
    const QString s = QString::number(int(TargetFields::CustStatement));
    const QStringList follow{"ReadyCustCp", "ShowHQCP", "ShowReceivable"};
    // Enter writes the current customer again before closing, so C3 appears twice. Three writes
    // with three follow-ups each make twelve entries.
    EXPECT_EQ(screen->log, QStringList{"cust " + s + " - C2"} + follow + QStringList{"cust " + s + " - C3"} + follow
                               + QStringList{"cust " + s + " - C3"} + follow);
    EXPECT_EQ(screen->customer.regNo, "345-67-89012");
}

TEST_F(PickerTest, EveryProductCodeWritesItsLineAndRunsItsFollowUps)
{
    const Route routes[] = {
        {"STLI", "frmStockList", {"product PD2"}},
        {"TRSA4", "frmTransSaleAdd", {"line 4 - PD2"}},
        {"TRSE4", "frmTransSaleEdit", {"line 4 - PD2"}},
        {"TRSR4", "frmTransSaleReturnAdd", {"line 4 - PD2"}},
        {"TRPA4", "frmTransPurcAdd", {"line 4 - PD2"}},
        {"TRPE4", "frmTransPurcEdit", {"line 4 - PD2"}},
        {"TRPR4", "frmTransPurcReturnAdd", {"line 4 - PD2"}},
        {"TASA2", "frmTaxSaleAdd", {"line 2 - PD2", "ShowProdPrice"}},
        {"TASE2", "frmTaxSaleEdit", {"line 2 - PD2", "ShowProdPrice"}},
        {"TSA2AA1", "frmTaxAmendSale2Add", {"line 1 A PD2", "ShowProdPriceA"}},
        {"TSA2EB1", "frmTaxAmendSale2Edit", {"line 1 B PD2", "ShowProdPriceB"}},
        {"TAPA2", "frmTaxPurcAdd", {"line 2 - PD2", "ShowProdPrice"}},
        {"TAPE2", "frmTaxPurcEdit", {"line 2 - PD2", "ShowProdPrice"}},
        {"TFSA2", "frmTaxFreeSaleAdd", {"line 2 - PD2", "ShowProdPrice"}},
        {"TFSE2", "frmTaxFreeSaleEdit", {"line 2 - PD2", "ShowProdPrice"}},
        {"TFA2AB3", "frmTaxFreeAmendSale2Add", {"line 3 B PD2", "ShowProdPriceB"}},
        {"TFA2EA3", "frmTaxFreeAmendSale2Edit", {"line 3 A PD2", "ShowProdPriceA"}},
        {"TFPA2", "frmTaxFreePurcAdd", {"line 2 - PD2", "ShowProdPrice"}},
        {"TFPE2", "frmTaxFreePurcEdit", {"line 2 - PD2", "ShowProdPrice"}},
        {"ESSA5", "frmEstimAdd", {"line 5 - PD2"}},
        {"ESSE5", "frmEstimEdit", {"line 5 - PD2"}},
        {"RESP", "frmReportSaleProd", {"product PD2"}},
        {"REPP", "frmReportPurcProd", {"product PD2"}},
        {"POA7", "frmPurcOrderAdd", {"line 7 - PD2"}},
        {"POE7", "frmPurcOrderEdit", {"line 7 - PD2"}},
    };
    for (const Route& r : routes) {
        CallingScreen* screen = screenFor(r.formVar);
        onDialogs([](QDialog* d) {
            auto* f = static_cast<TfrmFindProd*>(d);
            clickRow(f->stProd, 2);
            f->sbExit->click();
        });
        EXPECT_TRUE(openFindProd(screen, r.code)) << r.code;
        EXPECT_EQ(screen->log, r.log) << r.code;
        // The price texts arrive as stored, separators included; the screen gets no reformatted
        // number.
        EXPECT_EQ(screen->product.salePrice, "12,500") << r.code;
        EXPECT_EQ(screen->product.purchasePrice, "9,000") << r.code;
        EXPECT_EQ(screen->product.taxFree, "F") << r.code;
        EXPECT_FALSE(frmFindProd);
    }
}

TEST_F(PickerTest, TheStockColumnIsTheStockBooksSumUpToToday)
{
    addProduct("PD3", "A0003", "연필", "500", "300");
    addProduct("PD4", "A0004", "지우개", "300", "100");
    // Builds a row dated today unless told otherwise, so only the rows meant to lie in the future
    // name a date.
    auto row = [](const char* key, const char* pd, const char* qty, const QString& date = kToday) {
        StockRow r;
        r.key = key;
        r.pdPk = pd;
        r.date = date;
        r.qty = Money::parse(QString::fromLatin1(qty));
        return r;
    };
    {
        // The inner block commits and ends the transaction before the picker reads the stock.
        Transaction tx(dm->main());
        // PD1 comes to 10 - 3 = 7, as its sale of 2 and adjustment of 1 are dated tomorrow. PD2
        // comes to 4 - 1.5 - 0.25 = 2.25, because a sale of -4 adds to stock.
        StockBook::insertRows(tx, StockKind::Purchase, {row("T1", "PD1", "10"), row("T1", "PD4", "12500")});
        StockBook::insertRows(tx, StockKind::Sale, {row("T2", "PD1", "3"), row("T3", "PD1", "2", "2024-03-16")});
        // A sales return and a purchase return: rows of their side with the quantity turned.
        StockBook::insertRows(tx, StockKind::Sale, {row("T4", "PD2", "-4")});
        StockBook::insertRows(tx, StockKind::Purchase, {row("T5", "PD2", "-1.5")});
        StockBook::insertRows(tx, StockKind::Adjustment, {row("T6", "PD2", "-0.25"), row("T6", "PD1", "1", "2024-03-16")});
        tx.commit();
    }
    const QHash<QString, Money> plain = StockBook::plainCurrentStock(dm->main(), kToday);
    QStringList shown;
    onDialogs([&](QDialog* d) {
        auto* f = static_cast<TfrmFindProd*>(d);
        for (int r = 1; r < f->stProd->rowCountWithHeader(); ++r) {
            const QString pk = f->stProd->cell(0, r);
            shown << f->stProd->cell(10, r);
            // A product without stock rows, here PD3, is absent from the hash, and the picker
            // shows it as 0.
            EXPECT_EQ(f->stProd->cell(10, r), plain.contains(pk) ? FormatAmountText(plain[pk]) : "0") << qPrintable(pk);
        }
    });
    openFindProd(screenFor("frmStockList"), "STLI");
    EXPECT_EQ(shown, (QStringList{"7", "2.25", "0", "12,500"}));
}

// Rows written beside the program (another version, an import, a repair by
// hand) move the running totals too: the database keeps them.
// A whole business or resident number is longer with its wildcards than its
// column; the search still runs and finds it.
TEST_F(PickerTest, AWholeBusinessOrResidentNumberIsFound)
{
    const auto found = [&](const char* column, const char* text) {
        QStringList names;
        // Goes straight to the store with no dialog and no limit to one side, so only the column
        // and the text decide what is found.
        for (const QStringList& r : PickerStore::searchCustomers(dm->main(), column, text, PickerStore::Side::All))
            names << r[PickerStore::CcName];
        return names;
    };
    // The 12 characters of this number become 14 with a wildcard at each end, and the 14 of the
    // resident number below become 16.
    EXPECT_EQ(found("cust_ein", "123-45-67890"), QStringList{QStringLiteral("가람상사")});
    EXPECT_EQ(found("cust_ssn", "800101-1234567"), QStringList{QStringLiteral("홍길동")});
}

TEST_F(PickerTest, StockWrittenWithPlainSqlBesideTheProgramShowsThePlainSum)
{
    {
        Transaction tx(dm->main());
        // This first row goes in through StockBook, so the plain statements below change and
        // delete a row the program itself wrote.
        StockRow r;
        r.key = "T1";
        r.pdPk = "PD1";
        r.date = kToday;
        r.qty = Money::parse(QStringLiteral("10"));
        StockBook::insertRows(tx, StockKind::Purchase, {r});
        tx.commit();
    }
    // Order matters, as later statements change rows added by earlier ones. PD2 gets 7.5,
    // corrected to 2.25, then takes over the sale of 4 and ends at -1.75. PD1 loses its 10 with T1
    // and ends at 1 from H4; the 99 of H3 counts for nothing.
    const char* const plainWrites[] = {
        "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) values ('H1', '2024-03-01', '1', 'PD2', 7.5, 'SAD')",
        "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) values ('H2', '2024-03-01', '2', 'PD1', 4, 'TRS')",
        "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) values ('H3', '2024-03-01', '3', 'PD1', 99, 'XXX')",
        "update StockBook set pd_qty = 2.25 where sb_pk = 'H1'",
        "update StockBook set pd_pk = 'PD2' where sb_pk = 'H2'",
        "delete from StockBook where sb_pk = 'T1'",
        "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) values ('H4', '2024-03-02', '1', 'PD1', 1, 'SAI')",
    };
    for (const char* sql : plainWrites)
        Query(dm->main(), QString::fromLatin1(sql)).exec();

    const QHash<QString, Money> plain = StockBook::plainCurrentStock(dm->main(), kToday);
    // Compares the two ways of reading the stock directly, so a difference is found here before
    // the dialog is involved.
    EXPECT_EQ(StockBook::currentStock(dm->main(), kToday), plain);
    QStringList shown;
    onDialogs([&](QDialog* d) {
        auto* f = static_cast<TfrmFindProd*>(d);
        for (int r = 1; r < f->stProd->rowCountWithHeader(); ++r)
            shown << f->stProd->cell(10, r);
    });
    openFindProd(screenFor("frmStockList"), "STLI");
    EXPECT_EQ(shown, (QStringList{"1", "-1.75"}));
}

TEST_F(PickerTest, TheProductQuickAddRefusesATakenCodeOrNameAndFillsTheLine)
{
    CallingScreen* screen = screenFor("frmPurcOrderAdd");
    onDialogs([&](QDialog* d) {
        // The handler runs for both dialogs. For the picker it presses the add button, which opens
        // the quick add and enters the handler a second time before this click returns.
        if (auto* picker = qobject_cast<TfrmFindProd*>(d)) {
            picker->sbCallAdd->click();
            return;
        }
        auto* f = static_cast<TfrmProdAddMini*>(d);
        EXPECT_EQ(f->edClient->text(), "POA7");
        // A0001 belongs to PD1 and the name is still free, so the refusal can come only from the
        // code.
        QTest::keyClicks(f->edCode, "A0001");
        typeText(f->edName, "색연필");
        f->sbIns->click();
        EXPECT_EQ(messages.last(), "동일한 상품코드가 있습니다.\r상품코드를 변경해주십시오.");
        f->edCode->clear();
        QTest::keyClick(f->edCode, Qt::Key_Return);   // "Yes": the next free code
        // A0001 and A0002 are taken, which makes A0003 the next one.
        EXPECT_EQ(f->edCode->text(), "A0003");
        f->edName->clear();
        // Now the code is free and the name is that of PD2, so the second refusal is about the
        // name alone.
        typeText(f->edName, "공책");
        f->sbIns->click();
        EXPECT_EQ(messages.last(), "동일한 상품명이 있습니다.\r상품명을 변경해주십시오.");
        f->edName->clear();
        typeText(f->edName, "색연필");
        QTest::keyClicks(f->edPrcIn, "12345");
        // The separator is put in while typing, and the same text is later stored and handed on.
        EXPECT_EQ(f->edPrcIn->text(), "12,345");
        f->chDuty->setChecked(true);
        f->sbIns->click();
    });
    openFindProd(screen, "POA7");
    EXPECT_EQ(results["frmProdAddMini"], QDialog::Accepted);
    EXPECT_EQ(results["frmFindProd"], QDialog::Accepted);   // the picker closed with it
    const QString pk = scalar("select pd_pk as n from prod1 where pd_code = 'A0003'");
    // The key is made when the product is stored, so it is looked up by code; without it the
    // checks below would mean nothing.
    ASSERT_FALSE(pk.isEmpty());
    // A single entry shows that the picker closes without writing the line a second time.
    EXPECT_EQ(screen->log, QStringList{"line 7 - " + pk});
    EXPECT_EQ(screen->product.purchasePrice, "12,345");
    // The sale price was left empty and arrives as 0.
    EXPECT_EQ(screen->product.salePrice, "0");
    EXPECT_EQ(screen->product.taxFree, "T");
    // Joins the sale price, purchase price, stock and duty flag into one text, so a single
    // comparison covers the whole stored row.
    EXPECT_EQ(scalar("select pd_prc_out || '/' || pd_prc_in || '/' || pd_stock || pd_duty as n from prod1 where pd_pk = :pk",
                     {{"pk", pk}}),
              "0/12,345/0T");
}

TEST_F(PickerTest, AProductQuickAddThatCannotDeliverStoresNothing)
{
    // Only the sales screen is registered. That leaves the purchase screen behind TRPA3 without a
    // target.
    screenFor("frmTransSaleAdd");
    const char* const codes[] = {
        "TRSAx",   // a row that is not a number
        "TRPA3",   // a screen that is not open
    };
    for (const char* code : codes) {
        // Code and name are valid and free, so the only ground for refusing is that the choice
        // cannot be delivered. The exit button then closes a dialog that stayed open.
        onDialogs([](QDialog* d) {
            auto* f = static_cast<TfrmProdAddMini*>(d);
            QTest::keyClicks(f->edCode, "B0001");
            QTest::keyClicks(f->edName, "Pen");
            f->sbIns->click();
            f->sbExit->click();
        });
        QPushButton button;
        openProdAddMini(screens["frmTransSaleAdd"].get(), &button, code);
        EXPECT_EQ(results["frmProdAddMini"], QDialog::Rejected) << code;
        // Counted after each code, so a product stored by the first case is not blamed on the
        // second.
        EXPECT_EQ(scalar("select count(*) as n from prod1 where pd_code = 'B0001'"), "0") << code;
    }
}

TEST_F(PickerTest, TheCustomerQuickAddRefusesATakenNameAndFillsTheStatement)
{
    CallingScreen* screen = screenFor("frmTransPurcAdd");
    onDialogs([&](QDialog* d) {
        auto* f = static_cast<TfrmCustAddMini*>(d);
        // The caller code preselects the side, here purchases; the test later changes it to both
        // sides.
        EXPECT_EQ(f->coCat2->currentText(), "매입");
        typeText(f->edCName, "가람상사");
        // Leaves the number unfinished on purpose. It is not refused: the customer is stored and
        // handed on with 999-99-99999.
        QTest::keyClicks(f->meEin, "12345");
        f->sbIns->click();
        EXPECT_EQ(messages.last(), "등록된 거래처중에 동일한 회사명이 있습니다.\r회사명을 변경하고 저장하십시오.");
        // After the refusal the focus is back in the field that has to change.
        EXPECT_EQ(f->focusWidget(), f->edCName);
        f->edCName->clear();
        typeText(f->edCName, "마루상회");
        f->coCat2->setCurrentText("혼합");
        f->sbIns->click();
    });
    openCustAddMini(screen, screen->sbCallAdd, "TRPA");
    EXPECT_EQ(results["frmCustAddMini"], QDialog::Accepted);
    const QString pk = scalar("select cust_pk as n from cust where cust_name = '마루상회'");
    ASSERT_FALSE(pk.isEmpty());
    // The quick add uses a field set of its own, not the CustPurchase that the picker writes for
    // the same code, and it also runs ProcSum.
    EXPECT_EQ(screen->log, (QStringList{QString("cust %1 - %2").arg(int(TargetFields::CustQuickStatement)).arg(pk),
                                        "ShowReceivable", "ProcSum"}));
    EXPECT_EQ(screen->customer.regNo, "999-99-99999");
    // After the number come the kind C, the side 3 chosen in the box and the enabled flag T,
    // joined without a separator, then F from cust_td.
    EXPECT_EQ(scalar("select cust_ein || '/' || cust_cat1 || cust_cat2 || cust_enable || '/' || cust_td as n from cust"
                     " where cust_pk = :pk",
                     {{"pk", pk}}),
              "999-99-99999/C3T/F");
}

TEST_F(PickerTest, QuickAddFromAPickerServesOnlyStatementsEstimatesAndOrders)
{
    onDialogs([](QDialog* d) {
        // The add button must not open anything here, so any other dialog that reaches the handler
        // is counted as a failure.
        if (auto* f = qobject_cast<TfrmFindCust*>(d))
            f->sbCallAdd->click();
        else
            ADD_FAILURE() << "opened " << d->objectName().toStdString();
    });
    openFindCust(screenFor("frmTaxSaleAdd"), "TASA");
    EXPECT_EQ(messages.last(), "이 기능은 [매출 거래명세서], [견적서], [발주서]에서만 동작합니다.");
}

// Prices sort as amounts, texts without regard to case; the order holds for a
// list that came in batches too.
TEST_F(PickerTest, TitlesSortPricesAsAmountsAndTextsIgnoringCase)
{
    // The values are picked so that a plain text sort would fail: "100,000" would come before
    // "9,500", and "B0004" before "a0003" because capitals have the lower character codes.
    addProduct("PD3", "a0003", "apple", "9,500", "100,000");
    addProduct("PD4", "B0004", "Banana", "100,000", "80");
    std::map<int, QStringList> sorted;
    onDialogs([&](QDialog* d) {
        auto* f = static_cast<TfrmFindProd*>(d);
        // Columns 1 and 2 are the code and the name, 4 and 5 the sale and purchase price. Column 0
        // holds the key, which names the rows whatever the order.
        for (int col : {1, 2, 4, 5}) {
            f->stProd->horizontalHeader()->setSortIndicator(col, Qt::AscendingOrder);
            for (int r = 1; r < f->stProd->rowCountWithHeader(); ++r)
                sorted[col] << f->stProd->cell(0, r);
        }
    });
    openFindProd(screenFor("frmStockList"), "STLI");
    EXPECT_EQ(sorted[1], (QStringList{"PD1", "PD2", "PD3", "PD4"}));   // A0001 A0002 a0003 B0004
    EXPECT_EQ(sorted[2], (QStringList{"PD3", "PD4", "PD2", "PD1"}));   // apple Banana 공책 볼펜
    EXPECT_EQ(sorted[4], (QStringList{"PD1", "PD3", "PD2", "PD4"}));   // 1000 9,500 12,500 100,000
    EXPECT_EQ(sorted[5], (QStringList{"PD4", "PD1", "PD2", "PD3"}));   // 80 700 9,000 100,000
}

// The product list is kept between openings and read again once the products
// changed, whoever changed them; the stock is read at every opening. A long
// list shows its first rows at once and the rest as the event loop runs.
TEST_F(PickerTest, TheKeptListFollowsEveryChangeAndALongListComesInWhole)
{
    // Opens a new picker at each call and returns name and stock per row, so two calls compare two
    // openings of the same kept list.
    const auto shown = [&] {
        QStringList cells;
        onDialogs([&](QDialog* d) {
            auto* f = static_cast<TfrmFindProd*>(d);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            for (int r = 1; r < f->stProd->rowCountWithHeader(); ++r)
                cells << f->stProd->cell(2, r) + "/" + f->stProd->cell(10, r);
        });
        openFindProd(screenFor("frmStockList"), "STLI");
        return cells;
    };
    EXPECT_EQ(shown(), (QStringList{"볼펜/0", "공책/0"}));
    // Written with plain SQL and not through the program, so the next opening has to notice the
    // change by itself.
    exec("update prod1 set pd_name = '만년필' where pd_pk = 'PD1'", {});
    Query(dm->main(), "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin)"
                      " values ('H1', '2024-03-01', '1', 'PD2', 3, 'SAD')").exec();
    EXPECT_EQ(shown(), (QStringList{"만년필/0", "공책/3"}));

    {
        // One transaction around 4998 inserts, from 3 to 5000. With PD1 and PD2 that makes 5000
        // products.
        Transaction tx(dm->main());
        QSqlQuery add(dm->main());
        add.prepare("insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out, pd_prc_in, pd_stock, pd_duty, pd_enable)"
                    " values (?, ?, ?, '1', '1', 0, 'F', 'T')");
        for (int i = 3; i <= 5000; ++i) {
            add.addBindValue(QString("PD%1").arg(i));
            // Padding to five digits makes text order equal number order: B00010 comes after
            // B00009. All these codes sort after A0001 and A0002, so N5000 is the last row.
            add.addBindValue(QString("B%1").arg(i, 5, 10, QLatin1Char('0')));
            add.addBindValue(QString("N%1").arg(i));
            ASSERT_TRUE(add.exec());
        }
        tx.commit();
    }
    int firstRows = 0;
    QStringList last;
    onDialogs([&](QDialog* d) {
        auto* f = static_cast<TfrmFindProd*>(d);
        // Counts the rows filled at opening and stops at the first empty key, since rows may exist
        // before their cells are filled.
        for (int r = 1; r < f->stProd->rowCountWithHeader() && !f->stProd->cell(0, r).isEmpty(); ++r)
            ++firstRows;
        const auto whole = [f] {
            // The full count is 5000 rows and the header. The last key is checked too, because the
            // count alone does not show that the cells have come in.
            return f->stProd->rowCountWithHeader() == 5001 && !f->stProd->cell(0, 5000).isEmpty();
        };
        // Waits at most 20 seconds; qWait runs the event loop, without which the rest could not
        // arrive.
        for (QDeadlineTimer until(20000); !whole() && !until.hasExpired();)
            QTest::qWait(10);
        for (int r = 1; r < f->stProd->rowCountWithHeader(); ++r)
            if (!f->stProd->cell(0, r).isEmpty())
                last = QStringList{QString::number(r), f->stProd->cell(2, r)};
        EXPECT_EQ(f->laLine->text(), "1 / 5000");
    });
    openFindProd(screenFor("frmStockList"), "STLI");
    EXPECT_GT(firstRows, 0);
    EXPECT_LT(firstRows, 5000);
    EXPECT_EQ(last, (QStringList{"5000", "N5000"}));
}

// The leading rows come with their own stock and the whole list follows in the
// same order (products of one code and name by key), each product's stock up
// to today in both, whether the kept sums are trusted or owe a comparison. The
// rest is read beside the windows: a row taken before it came stays current
// and is not handed on again, and a search past its first rows does the same;
// a picker closed before its rest came leaves nothing reading.
TEST_F(PickerTest, ALongListShowsStockUpToTodayInTheLeadingRowsAndAfterThem)
{
    {
        Transaction tx(dm->main());
        QSqlQuery add(dm->main());
        add.prepare("insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out, pd_prc_in, pd_stock, pd_duty, pd_enable)"
                    " values (?, ?, ?, '1', '1', 0, 'F', 'T')");
        for (int i = 3; i <= 400; ++i) {
            // The leading part ends at row 300, so these two equal products lie on either side of
            // the cut. If their order were left open, one could appear twice and the other be lost
            // when the rest is added.
            const int shared = i == 301 ? 300 : i;   // PD300 and PD301 share code and name
            add.addBindValue(QString("PD%1").arg(i));
            add.addBindValue(QString("B%1").arg(shared, 5, 10, QLatin1Char('0')));
            add.addBindValue(QString("N%1").arg(shared));
            ASSERT_TRUE(add.exec());
        }
        tx.commit();
    }
    // The rows dated 2024-03-16 must not count: PD1 stays at 10 and PD350 at 5. PD301 has its 7
    // dated today, which does count.
    for (const char* sql : {
             "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) values ('H1', '2024-03-01', '1', 'PD1', 10, 'SAD')",
             "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) values ('H2', '2024-03-16', '2', 'PD1', 2, 'TRS')",
             "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) values ('H3', '2024-03-01', '1', 'PD350', 5, 'SAD')",
             "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) values ('H4', '2024-03-16', '2', 'PD350', 1, 'TRS')",
             "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) values ('H5', '2024-03-15', '1', 'PD301', 7, 'SAD')"})
        Query(dm->main(), QString::fromLatin1(sql)).exec();
    const auto rowOf = [](StringGrid* g, const QString& key) {
        for (int r = 1; r < g->rowCountWithHeader(); ++r)
            if (g->cell(0, r) == key)
                return r;
        return -1;
    };
    const auto waitForRest = [](TfrmFindProd* f) {
        for (QDeadlineTimer until(20000); f->restToCome() && !until.hasExpired();)
            QTest::qWait(10);
    };
    // The same steps and the same expected values serve both rounds; only the state of the kept
    // sums differs.
    for (const bool owed : {false, true}) {
        SCOPED_TRACE(owed ? "sums owed" : "sums kept");
        if (owed)
            TotalsFolder::distrust(dm->main());
        CallingScreen* screen = screenFor("frmStockList");
        // Filled inside the handler and compared after the dialogs are gone, so a wrong value does
        // not cut the steps short.
        QStringList leading, whole, searched, log;
        onDialogs([&](QDialog* d) {
            auto* f = static_cast<TfrmFindProd*>(d);
            // While this is held the rest does not come in, so the first 300 rows can be read and
            // used without racing the reader.
            ReadBeside::Hold hold;
            leading << f->stProd->cell(10, 1) << f->stProd->cell(0, 300) << f->stProd->cell(10, 300)
                    << QString::number(f->stProd->rowCountWithHeader()) << f->laLine->text();
            // Two rows down before the rest is in: each handed on once.
            f->stProd->setFocus();
            // Goes from row 1 to row 3 and hands on PD2 and PD3. Row 3 must still be current once
            // the list has grown to 400.
            QTest::keyClick(f->stProd, Qt::Key_Down);
            QTest::keyClick(f->stProd, Qt::Key_Down);
            hold.release();
            waitForRest(f);
            whole << f->stProd->cell(10, 1) << f->stProd->cell(0, 300) << f->stProd->cell(0, 301)
                  << f->stProd->cell(10, rowOf(f->stProd, "PD301")) << f->stProd->cell(10, rowOf(f->stProd, "PD350"))
                  << f->laLine->text() << f->stProd->cell(0, f->stProd->row());

            // A search typed ahead: Enter, Down and Enter act on its first rows.
            ReadBeside::Hold searching;
            // The small letter matches the names N3 to N400, which makes 398 rows. Down moves from
            // PD3 to PD4, the second row found.
            f->edRef->setText("n");
            QTest::keyClick(f->edRef, Qt::Key_Return);
            QTest::keyClick(f->stProdR, Qt::Key_Down);
            searched << f->laLineR->text() << f->stProdR->cell(0, f->stProdR->row());
            searching.release();
            waitForRest(f);
            searched << f->laLineR->text() << f->stProdR->cell(0, f->stProdR->row())
                     << f->stProdR->cell(10, rowOf(f->stProdR, "PD350"));
            // Copied here because the log is cleared for the next opening; it must hold three
            // products, with none repeated when the rest came in.
            log = screen->log;
        });
        openFindProd(screen, "STLI");

        // Closed before its rest came: the read stops and hands nothing on.
        screen->log.clear();
        {
            // Held while the picker opens and closes, so the read is still under way when its
            // dialog goes.
            ReadBeside::Hold closing;
            onDialogs([](QDialog*) {});
            openFindProd(screen, "STLI");
        }
        flushDeletes();
        for (QDeadlineTimer until(20000); ReadBeside::running() > 0 && !until.hasExpired();)
            QTest::qWait(10);
        // A little more time after the last reader has ended, so that a late delivery waiting in
        // the event loop would still reach the log and fail the check.
        QTest::qWait(20);
        // Undoes the distrust set at the start of this round.
        if (owed)
            TotalsFolder::trust(dm->main());

        // 301 is the 300 leading rows with the header; the label says "300 or more" because the
        // total is not yet known.
        EXPECT_EQ(leading, (QStringList{"10", "PD300", "0", "301", "1 / 300 이상"}));
        EXPECT_EQ(whole, (QStringList{"10", "PD300", "PD301", "7", "5", "3 / 400", "PD3"}));
        EXPECT_EQ(searched, (QStringList{"2 / 300 이상", "PD4", "2 / 398", "PD4", "5"}));
        EXPECT_EQ(log, (QStringList{"product PD2", "product PD3", "product PD4"}));
        EXPECT_EQ(ReadBeside::running(), 0);
        EXPECT_TRUE(screen->log.isEmpty()) << screen->log.join(", ").toStdString();
    }
}

// Wherever it is dragged, the picker stays inside the main window, 10 pixels
// from its edges.
TEST_F(PickerTest, AMovedPickerStaysInsideTheMainWindow)
{
    // An assertion that ends the test, as the next line uses the pointer.
    ASSERT_TRUE(frmQVMain);
    frmQVMain->setGeometry(100, 100, 1000, 700);
    QRect m;
    QPoint moved;
    onDialogs([&](QDialog* d) {
        m = frmQVMain->frameGeometry();
        // Aims past the right edge and above the top in one move, so both limits are checked
        // together.
        d->move(m.right() + 500, m.top() - 300);
        // The position is read only after the events have run, which gives the picker the chance
        // to move itself back.
        QApplication::processEvents();
        moved = d->pos();
    });
    openFindProd(screenFor("frmStockList"), "STLI");
    EXPECT_EQ(moved.y(), m.top() + 10);
    // Uses left plus width because QRect::right() is one less than that. With a frame at 100, 100
    // and 1000 wide this gives x = 1100 - 732 = 368 and y = 110.
    EXPECT_EQ(moved.x(), m.left() + m.width() - (722 + 10));
}
