/*
 * Checks how a caller code, the short string a screen hands to a dialog, becomes a route: which
 * screen is written to, which of its fields, on which row and sheet, and which follow-up calls
 * come after. The fixture registers one recording fake for each form variable in the dialogs'
 * tables. A test resolves a code with routeFor, may pass the route to deliver, which acts as a
 * dialog would, and compares the fakes' logs with the expected calls. Fakes and logs are shared by
 * the cases of one test, so a log comparison needs clearLogs before the next code.
 */
#include "data/DbError.h"
#include "master/CallerCode.h"
#include "master/CallerRegistry.h"
#include "Print.h"
#include "TestEnv.h"

#include <QObject>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace {
using D = DialogKind;
using F = TargetFields;

// A calling screen that offers every target and follow-up and logs what it is given.
class FakeScreen : public QObject,
                   public CustomerTarget,
                   public ProductLineTarget,
                   public ProductTarget,
                   public PeriodTarget,
                   public EmployeeTarget,
                   public SaleStatementTarget,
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
                   public HasProcSum,
                   public HasSelEmpPK {
public:
    // Holds writes and follow-ups in one list, in call order, so a follow-up that ran before the
    // write shows up as a wrong sequence.
    QStringList log;
    void note(const QString& s) { log << s; }
    // Sheet::None becomes "-", so a route without a sheet still leaves a visible mark in the log
    // and cannot pass for sheet A or B.
    static QString sheetText(Sheet s) { return s == Sheet::A ? "A" : s == Sheet::B ? "B" : "-"; }

    void setCustomer(TargetFields f, Sheet s, const CustomerChoice& c) override
    {
        // The field set is logged as its enum number, which cust() builds the same way. The
        // two-string form of arg fills both places in one pass, so a percent sign in the key would
        // not be taken for another place marker.
        note(QString("customer %1 %2 %3").arg(int(f)).arg(sheetText(s), c.key));
    }
    void setProductLine(int row, Sheet s, const ProductChoice& p) override
    {
        note(QString("line %1 %2 %3").arg(row).arg(sheetText(s), p.key));
    }
    void setProduct(const ProductChoice& p) override { note("product " + p.key); }
    void setPeriod(TargetFields pair, const QString& from, const QString& to) override
    {
        // Logs which pair of date fields was addressed as well as the dates, since one screen can
        // have several pairs: TS1, TS2 and TS3 all lead to frmTransSale and differ in the pair
        // alone.
        note(QString("period %1 %2 %3").arg(int(pair)).arg(from, to));
    }
    void setEmployee(const EmployeeChoice& e) override { note("employee " + e.key); }
    // Of the four save calls, this is the one the expected lists contain. The other three are
    // logged too, so a route that triggered one of them would appear as an unexpected entry.
    void SaveTS() override { note("SaveTS"); }
    void SaveTFS() override { note("SaveTFS"); }
    void SavePdf() override { note("SavePdf"); }
    void SavePdfHalf() override { note("SavePdfHalf"); }
    void ShowReceivable() override { note("ShowReceivable"); }
    void ReadyCustCp() override { note("ReadyCustCp"); }
    void ShowHQCP() override { note("ShowHQCP"); }
    void ShowCustCp() override { note("ShowCustCp"); }
    void ShowCustCpB() override { note("ShowCustCpB"); }
    void ShowProdPrice() override { note("ShowProdPrice"); }
    void ShowProdPriceA() override { note("ShowProdPriceA"); }
    void ShowProdPriceB() override { note("ShowProdPriceB"); }
    void FindOrgInfo() override { note("FindOrgInfo"); }
    void FindEmpInfo() override { note("FindEmpInfo"); }
    void ProcSum() override { note("ProcSum"); }
    void SelEmpPK() override { note("SelEmpPK"); }
};

// Only the key is set, because the key is all that the fake logs. The value has to stay equal to
// the "C1" written into cust().
CustomerChoice customer()
{
    CustomerChoice c;
    c.key = "C1";
    return c;
}
// The "P1" here is repeated in lineAt() and kProduct, so the three change together.
ProductChoice product()
{
    ProductChoice p;
    p.key = "P1";
    return p;
}
// Matches the literal "employee E1" in the employee picker rows of everyCode().
EmployeeChoice employee()
{
    EmployeeChoice e;
    e.key = "E1";
    return e;
}

// What a dialog does with a route: write through the target its fields name, then the follow-ups.
void deliver(const CallerRoute& r)
{
    // An unmatched route has to stop here: the switch below would otherwise ask it for fields that
    // belong to a table entry. The test for unknown codes depends on this early return.
    if (!r.matched())
        return;
    // The customer field sets have no case of their own and share the default branch. A new field
    // set for another kind of target therefore needs its own case, or it would be delivered
    // through setCustomer.
    switch (r.fields()) {
    case F::ProdLine:
        // target() gives null when the calling screen no longer exists. The write is then skipped,
        // but control still goes on to the follow-ups.
        if (auto* t = r.target<ProductLineTarget>())
            t->setProductLine(r.row, r.sheet, product());
        break;
    case F::ProdFilter:
        if (auto* t = r.target<ProductTarget>())
            t->setProduct(product());
        break;
    case F::PeriodDate:
    case F::PeriodCust:
    case F::PeriodRef:
    case F::PeriodProd:
        // The four date pairs share one setter, so the field set is passed along for the screen to
        // tell them apart. The fixed dates are the ones period() expects.
        if (auto* t = r.target<PeriodTarget>())
            t->setPeriod(r.fields(), "2021-01-01", "2021-01-31");
        break;
    case F::Employee:
        if (auto* t = r.target<EmployeeTarget>())
            t->setEmployee(employee());
        break;
    case F::Statement:
        if (auto* t = r.target<SaleStatementTarget>())
            t->SaveTS();
        break;
    default:
        if (auto* t = r.target<CustomerTarget>())
            t->setCustomer(r.fields(), r.sheet, customer());
        break;
    }
    // Follow-ups run after the write because they belong to a screen that already holds the new
    // values. The order check in the tests rests on this call being last.
    r.runFollowUps();
}

// Every form variable a dialog may reach, each with a live fake.
class CallerCodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Takes the form variables from the dialogs' own tables rather than from a list kept here,
        // so an entry added to a table gets a fake without a change to the fixture.
        for (D d : kDialogs)
            for (const CallerEntry& e : callerTable(d))
                if (!screens.count(e.formVar)) {
                    // The map owns the fake and the registry receives a plain pointer to it.
                    // Several codes and dialogs lead to one form variable, such as
                    // frmTransSaleAdd, and the count check above keeps a later entry from
                    // destroying the fake already registered.
                    screens[e.formVar] = std::make_unique<FakeScreen>();
                    CallerRegistry::add(e.formVar, screens[e.formVar].get());
                }
    }
    QStringList allLogs() const
    {
        // Lines come out grouped by screen in the map's key order and by time within a screen. The
        // order between two screens is therefore not a record of which was called first.
        QStringList all;
        for (const auto& [name, s] : screens)
            for (const QString& l : s->log)
                all << name + ": " + l;
        return all;
    }
    // Empties the logs but keeps the fakes, so the pointers in the registry stay valid from one
    // case to the next.
    void clearLogs()
    {
        for (auto& [name, s] : screens)
            s->log.clear();
    }
    // Used both to register the fakes and to try each code in each dialog. A dialog kind left out
    // of this array would get no fakes for its table and would not be tried in the cross-check.
    static constexpr D kDialogs[] = {D::CustomerPicker, D::ProductPicker, D::CustomerQuickAdd, D::ProductQuickAdd,
                                     D::PeriodPicker, D::EmployeePicker, D::StatementToInvoice, D::PdfChoice};
    // Keyed by form variable name. Erasing an entry destroys the fake, which is how a test plays a
    // screen that has been closed.
    std::map<QString, std::unique_ptr<FakeScreen>> screens;
};

// Builds the text FakeScreen::setCustomer logs. The sheet defaults to "-", the mark for
// Sheet::None.
QString cust(F f, const char* sheet = "-") { return QString("customer %1 %2 C1").arg(int(f)).arg(sheet); }
QString lineAt(int row, const char* sheet = "-") { return QString("line %1 %2 P1").arg(row).arg(sheet); }
// Repeats the two dates deliver passes, so only the field pair varies between cases.
QString period(F f) { return QString("period %1 2021-01-01 2021-01-31").arg(int(f)); }
const QString kProduct = "product P1";

// One expectation: this code, sent to this dialog, reaches this form variable and causes exactly
// these calls.
struct Case {
    D dialog;
    const char* code;
    const char* formVar;
    QStringList calls;   // the write, then the follow-ups
};

// Lists each code as a dialog receives it. Codes for product lines end in the row, so "TRSA4"
// expects row 4. Those of the amendment screens have a sheet letter before the row: "TSA2AB1" is
// the code TSA2A, sheet B, row 1.
std::vector<Case> everyCode()
{
    // The three sales statement screens share these follow-ups. The order counts, because the test
    // compares whole lists.
    const QStringList statementCalls{"ReadyCustCp", "ShowHQCP", "ShowReceivable"};
    std::vector<Case> c = {
        // Customer picker.
        {D::CustomerPicker, "TRSA", "frmTransSaleAdd", QStringList{cust(F::CustStatement)} + statementCalls},
        {D::CustomerPicker, "TRSE", "frmTransSaleEdit", QStringList{cust(F::CustStatement)} + statementCalls},
        {D::CustomerPicker, "TRSR", "frmTransSaleReturnAdd", QStringList{cust(F::CustSalesReturn)} + statementCalls},
        {D::CustomerPicker, "TRPA", "frmTransPurcAdd", {cust(F::CustPurchase), "ShowReceivable"}},
        {D::CustomerPicker, "TRPE", "frmTransPurcEdit", {cust(F::CustPurchase), "ReadyCustCp", "ShowReceivable"}},
        {D::CustomerPicker, "TRPR", "frmTransPurcReturnAdd", {cust(F::CustPurchase), "ReadyCustCp"}},
        {D::CustomerPicker, "TASA", "frmTaxSaleAdd", {cust(F::CustInvoice), "ShowCustCp"}},
        {D::CustomerPicker, "TASE", "frmTaxSaleEdit", {cust(F::CustInvoice), "ShowCustCp"}},
        {D::CustomerPicker, "TFSA", "frmTaxFreeSaleAdd", {cust(F::CustInvoice), "ShowCustCp"}},
        {D::CustomerPicker, "TFSE", "frmTaxFreeSaleEdit", {cust(F::CustInvoice), "ShowCustCp"}},
        {D::CustomerPicker, "TSA2A", "frmTaxAmendSale2Add", {cust(F::CustInvoice, "B"), "ShowCustCpB"}},
        {D::CustomerPicker, "TSA2E", "frmTaxAmendSale2Edit", {cust(F::CustInvoice, "B"), "ShowCustCpB"}},
        {D::CustomerPicker, "TFA2A", "frmTaxFreeAmendSale2Add", {cust(F::CustInvoice, "B"), "ShowCustCpB"}},
        {D::CustomerPicker, "TFA2E", "frmTaxFreeAmendSale2Edit", {cust(F::CustInvoice, "B"), "ShowCustCpB"}},
        {D::CustomerPicker, "TAPA", "frmTaxPurcAdd", {cust(F::CustPurchaseInvoice), "ShowCustCp"}},
        {D::CustomerPicker, "TAPE", "frmTaxPurcEdit", {cust(F::CustPurchaseInvoice), "ShowCustCp"}},
        {D::CustomerPicker, "TFPA", "frmTaxFreePurcAdd", {cust(F::CustPurchaseInvoice), "ShowCustCp"}},
        {D::CustomerPicker, "TFPE", "frmTaxFreePurcEdit", {cust(F::CustPurchaseInvoice), "ShowCustCp"}},
        {D::CustomerPicker, "ESSA", "frmEstimAdd", {cust(F::CustEstimate), "FindOrgInfo", "FindEmpInfo"}},
        {D::CustomerPicker, "ESSE", "frmEstimEdit", {cust(F::CustEstimate), "FindOrgInfo", "FindEmpInfo"}},
        {D::CustomerPicker, "RESC", "frmReportSaleCust", {cust(F::CustKeyName)}},
        {D::CustomerPicker, "REPC", "frmReportPurcCust", {cust(F::CustKeyName)}},
        {D::CustomerPicker, "COLA", "frmCollectAdd", {cust(F::CustKeyName), "ShowReceivable"}},
        {D::CustomerPicker, "COLE", "frmCollectEdit", {cust(F::CustKeyName), "ShowReceivable"}},
        {D::CustomerPicker, "PAYA", "frmPaymentAdd", {cust(F::CustKeyName), "ShowReceivable"}},
        {D::CustomerPicker, "PAYE", "frmPaymentEdit", {cust(F::CustKeyName), "ShowReceivable"}},
        {D::CustomerPicker, "RCC", "frmReportCollectCust", {cust(F::CustKeyName)}},
        {D::CustomerPicker, "RPC", "frmReportPaymentCust", {cust(F::CustKeyName)}},
        {D::CustomerPicker, "LET", "frmLedger", {cust(F::CustLedger), "ShowReceivable"}},
        {D::CustomerPicker, "POA", "frmPurcOrderAdd", {cust(F::CustOrder)}},
        {D::CustomerPicker, "POE", "frmPurcOrderEdit", {cust(F::CustOrder)}},
        // Product picker.
        {D::ProductPicker, "STLI", "frmStockList", {kProduct}},
        {D::ProductPicker, "TRSA4", "frmTransSaleAdd", {lineAt(4)}},
        {D::ProductPicker, "TRSE4", "frmTransSaleEdit", {lineAt(4)}},
        {D::ProductPicker, "TRSR4", "frmTransSaleReturnAdd", {lineAt(4)}},
        {D::ProductPicker, "TRPA4", "frmTransPurcAdd", {lineAt(4)}},
        {D::ProductPicker, "TRPE4", "frmTransPurcEdit", {lineAt(4)}},
        {D::ProductPicker, "TRPR4", "frmTransPurcReturnAdd", {lineAt(4)}},
        {D::ProductPicker, "TASA2", "frmTaxSaleAdd", {lineAt(2), "ShowProdPrice"}},
        {D::ProductPicker, "TASE2", "frmTaxSaleEdit", {lineAt(2), "ShowProdPrice"}},
        {D::ProductPicker, "TSA2AA1", "frmTaxAmendSale2Add", {lineAt(1, "A"), "ShowProdPriceA"}},
        {D::ProductPicker, "TSA2AB1", "frmTaxAmendSale2Add", {lineAt(1, "B"), "ShowProdPriceB"}},
        {D::ProductPicker, "TSA2EA1", "frmTaxAmendSale2Edit", {lineAt(1, "A"), "ShowProdPriceA"}},
        {D::ProductPicker, "TSA2EB1", "frmTaxAmendSale2Edit", {lineAt(1, "B"), "ShowProdPriceB"}},
        {D::ProductPicker, "TAPA2", "frmTaxPurcAdd", {lineAt(2), "ShowProdPrice"}},
        {D::ProductPicker, "TAPE2", "frmTaxPurcEdit", {lineAt(2), "ShowProdPrice"}},
        {D::ProductPicker, "TFSA2", "frmTaxFreeSaleAdd", {lineAt(2), "ShowProdPrice"}},
        {D::ProductPicker, "TFSE2", "frmTaxFreeSaleEdit", {lineAt(2), "ShowProdPrice"}},
        {D::ProductPicker, "TFA2AB5", "frmTaxFreeAmendSale2Add", {lineAt(5, "B"), "ShowProdPriceB"}},
        {D::ProductPicker, "TFA2EB5", "frmTaxFreeAmendSale2Edit", {lineAt(5, "B"), "ShowProdPriceB"}},
        {D::ProductPicker, "TFPA2", "frmTaxFreePurcAdd", {lineAt(2), "ShowProdPrice"}},
        {D::ProductPicker, "TFPE2", "frmTaxFreePurcEdit", {lineAt(2), "ShowProdPrice"}},
        {D::ProductPicker, "ESSA3", "frmEstimAdd", {lineAt(3)}},
        {D::ProductPicker, "ESSE3", "frmEstimEdit", {lineAt(3)}},
        {D::ProductPicker, "RESP", "frmReportSaleProd", {kProduct}},
        {D::ProductPicker, "REPP", "frmReportPurcProd", {kProduct}},
        {D::ProductPicker, "POA7", "frmPurcOrderAdd", {lineAt(7)}},
        {D::ProductPicker, "POE7", "frmPurcOrderEdit", {lineAt(7)}},
        // Customer quick-add.
        {D::CustomerQuickAdd, "TRSA", "frmTransSaleAdd", {cust(F::CustQuickStatement), "ShowReceivable", "ProcSum"}},
        {D::CustomerQuickAdd, "TRSE", "frmTransSaleEdit", {cust(F::CustQuickStatement), "ShowReceivable", "ProcSum"}},
        {D::CustomerQuickAdd, "TRPA", "frmTransPurcAdd", {cust(F::CustQuickStatement), "ShowReceivable", "ProcSum"}},
        {D::CustomerQuickAdd, "TRPE", "frmTransPurcEdit", {cust(F::CustQuickStatement), "ShowReceivable", "ProcSum"}},
        {D::CustomerQuickAdd, "ESSA", "frmEstimAdd", {cust(F::CustQuickEstimate), "ProcSum"}},
        {D::CustomerQuickAdd, "ESSE", "frmEstimEdit", {cust(F::CustQuickEstimate), "ProcSum"}},
        {D::CustomerQuickAdd, "POA", "frmPurcOrderAdd", {cust(F::CustQuickEstimate), "ProcSum"}},
        {D::CustomerQuickAdd, "POE", "frmPurcOrderEdit", {cust(F::CustQuickEstimate), "ProcSum"}},
        // Product quick-add.
        {D::ProductQuickAdd, "TRSA6", "frmTransSaleAdd", {lineAt(6)}},
        {D::ProductQuickAdd, "TRSE6", "frmTransSaleEdit", {lineAt(6)}},
        {D::ProductQuickAdd, "ESSA6", "frmEstimAdd", {lineAt(6)}},
        {D::ProductQuickAdd, "ESSE6", "frmEstimEdit", {lineAt(6)}},
        {D::ProductQuickAdd, "TRPA6", "frmTransPurcAdd", {lineAt(6)}},
        {D::ProductQuickAdd, "TRPE6", "frmTransPurcEdit", {lineAt(6)}},
        {D::ProductQuickAdd, "POA6", "frmPurcOrderAdd", {lineAt(6)}},
        {D::ProductQuickAdd, "POE6", "frmPurcOrderEdit", {lineAt(6)}},
        // Employee picker, conversion and PDF windows.
        {D::EmployeePicker, "PBA", "frmPayBookAdd", {"employee E1"}},
        {D::EmployeePicker, "PBE", "frmPayBookEdit", {"employee E1", "SelEmpPK"}},
        {D::StatementToInvoice, "TRSA", "frmTransSaleAdd", {"SaveTS"}},
        {D::StatementToInvoice, "TRSE", "frmTransSaleEdit", {"SaveTS"}},
        {D::PdfChoice, "TRSA", "frmTransSaleAdd", {"SaveTS"}},
        {D::PdfChoice, "TRSE", "frmTransSaleEdit", {"SaveTS"}},
        // Period picker: the ledger, the two collection/payment reports, then the 38 list and report codes.
        {D::PeriodPicker, "LET", "frmLedger", {period(F::PeriodDate), "ShowReceivable"}},
        {D::PeriodPicker, "RCC", "frmReportCollectCust", {period(F::PeriodDate)}},
        {D::PeriodPicker, "RPC", "frmReportPaymentCust", {period(F::PeriodDate)}},
    };
    // The plain period codes differ only in screen and date pair and have no follow-up, so they
    // are kept in a compact table and expanded into cases below. LET, RCC and RPC stay above, as
    // they also belong to the customer picker.
    const struct {
        const char* code;
        const char* formVar;
        F pair;
    } periods[] = {
        {"TS1", "frmTransSale", F::PeriodDate}, {"TS2", "frmTransSale", F::PeriodCust},
        {"TS3", "frmTransSale", F::PeriodRef}, {"ES1", "frmEstim", F::PeriodDate},
        {"ES2", "frmEstim", F::PeriodCust}, {"ES3", "frmEstim", F::PeriodRef},
        {"TXS1", "frmTaxSale", F::PeriodDate}, {"TXS2", "frmTaxSale", F::PeriodCust},
        {"TFS1", "frmTaxFreeSale", F::PeriodDate}, {"TFS2", "frmTaxFreeSale", F::PeriodCust},
        {"CO1", "frmCollect", F::PeriodDate}, {"CO2", "frmCollect", F::PeriodCust},
        {"PA1", "frmPayment", F::PeriodDate}, {"PA2", "frmPayment", F::PeriodCust},
        {"RC", "frmReportCollect", F::PeriodDate}, {"RCO", "frmReportCollectOrg", F::PeriodDate},
        {"RCL", "frmReportCollectOrgList", F::PeriodDate}, {"RP", "frmReportPayment", F::PeriodDate},
        {"TP1", "frmTransPurc", F::PeriodDate}, {"TP2", "frmTransPurc", F::PeriodCust},
        {"TP3", "frmTransPurc", F::PeriodRef}, {"PO1", "frmPurcOrder", F::PeriodDate},
        {"PO2", "frmPurcOrder", F::PeriodCust}, {"PO3", "frmPurcOrder", F::PeriodRef},
        {"TXP1", "frmTaxPurc", F::PeriodDate}, {"TXP2", "frmTaxPurc", F::PeriodCust},
        {"TFP1", "frmTaxFreePurc", F::PeriodDate}, {"TFP2", "frmTaxFreePurc", F::PeriodCust},
        {"RP1", "frmReportPurcDate", F::PeriodDate}, {"RP2", "frmReportPurcCust", F::PeriodDate},
        {"RP3", "frmReportPurcProd", F::PeriodDate}, {"RS1", "frmReportSaleDate", F::PeriodDate},
        {"RS2", "frmReportSaleCust", F::PeriodDate}, {"RS3", "frmReportSaleProd", F::PeriodDate},
        {"RS4", "frmReportSaleOrg", F::PeriodDate}, {"RPR", "frmReportProfit", F::PeriodDate},
        {"IV1", "frmInventory", F::PeriodCust}, {"IV2", "frmInventory", F::PeriodProd},
    };
    // Stops the build when a row is added or lost. The same 38 appears in the count of codes in
    // the cross-check test, so a new period code means changing both.
    static_assert(std::size(periods) == 38);
    // Each row becomes a case with a single expected call, for example TS2 with the PeriodCust
    // write on frmTransSale and nothing after it.
    for (const auto& p : periods)
        c.push_back({D::PeriodPicker, p.code, p.formVar, {period(p.pair)}});
    return c;
}
}

TEST_F(CallerCodeTest, EveryCodeWritesItsScreenAndCallsItsFollowUpsInOrder)
{
    for (const Case& c : everyCode()) {
        SCOPED_TRACE(std::string(c.code) + " → " + c.formVar);
        // The fakes live through the whole loop, so calls left over from the previous code would
        // be counted against this one.
        clearLogs();
        const CallerRoute r = routeFor(c.dialog, c.code);
        // An assertion rather than an expectation, because the next statement follows r.entry. It
        // ends the whole test, not just this case.
        ASSERT_TRUE(r.matched());
        EXPECT_EQ(r.entry->formVar, QString(c.formVar));
        deliver(r);
        QStringList expected;
        // Adds the same "form variable: " prefix that allLogs() puts before each line.
        for (const QString& call : c.calls)
            expected << QString(c.formVar) + ": " + call;
        // Compares the logs of all screens and not only the addressed one, so a stray write to
        // another screen fails as well.
        EXPECT_EQ(allLogs(), expected);
    }
}

// The dialogs each code of the protocol's table opens, set against the dialogs' own tables.
TEST_F(CallerCodeTest, EachCodeIsKnownToExactlyTheDialogsItOpens)
{
    // These sets describe three common groups. Codes that open a different combination are given
    // theirs directly below.
    const std::set<D> docs{D::CustomerPicker, D::CustomerQuickAdd, D::ProductPicker, D::ProductQuickAdd};
    const std::set<D> pickers{D::CustomerPicker, D::ProductPicker};
    const std::set<D> customerAndPeriod{D::CustomerPicker, D::PeriodPicker};
    // Maps a bare code, without row or sheet, to the dialogs that must know it. A dialog missing
    // from a set is a claim too: the code must not match there.
    std::map<QString, std::set<D>> opens;
    // The two sales statement codes are the ones that also open the conversion and PDF windows,
    // hence six dialogs instead of the four in docs.
    for (const char* c : {"TRSA", "TRSE"})
        opens[c] = {D::CustomerPicker, D::CustomerQuickAdd, D::ProductPicker, D::ProductQuickAdd,
                    D::StatementToInvoice, D::PdfChoice};
    for (const char* c : {"ESSA", "ESSE", "TRPA", "TRPE", "POA", "POE"})
        opens[c] = docs;
    for (const char* c : {"TRSR", "TRPR", "TASA", "TASE", "TFSA", "TFSE", "TAPA", "TAPE", "TFPA", "TFPE",
                          "TSA2A", "TSA2E", "TFA2A", "TFA2E"})
        opens[c] = pickers;
    for (const char* c : {"COLA", "COLE", "PAYA", "PAYE", "RESC", "REPC"})
        opens[c] = {D::CustomerPicker};
    for (const char* c : {"LET", "RCC", "RPC"})
        opens[c] = customerAndPeriod;
    for (const char* c : {"RESP", "REPP", "STLI"})
        opens[c] = {D::ProductPicker};
    for (const char* c : {"PBA", "PBE"})
        opens[c] = {D::EmployeePicker};
    // try_emplace leaves an existing entry alone. LET, RCC and RPC are in the period table too,
    // and a plain assignment would overwrite their sets and lose the customer picker.
    for (const CallerEntry& e : callerTable(D::PeriodPicker))
        opens.try_emplace(e.code, std::set<D>{D::PeriodPicker});
    // 36 codes are named above: 2 + 6 + 14 + 6 + 3 + 3 + 2. The period table then adds its 38
    // others, so an unexpected code in that table changes the total.
    EXPECT_EQ(opens.size(), 36u + 38u);

    for (const auto& [code, dialogs] : opens) {
        for (D d : kDialogs) {
            SCOPED_TRACE(code.toStdString() + " in dialog " + std::to_string(int(d)));
            QString sent = code;
            // The two product dialogs read a row from the end of a line code, and without one a
            // known code raises the conversion error instead of giving a route. The five-letter
            // codes are the amendment ones and need a sheet letter too: "TSA2A" is sent as
            // "TSA2AB1", "TRSA" as "TRSA1".
            if (d == D::ProductPicker || d == D::ProductQuickAdd)
                sent += code.size() == 5 ? "B1" : "1";
            // Checks both directions at once: a dialog in the set must match and one outside it
            // must not.
            EXPECT_EQ(routeFor(d, sent).matched(), dialogs.count(d) == 1);
        }
    }
}

TEST_F(CallerCodeTest, LineCodesCarryTheRowAndTheSheet)
{
    // A null followUp means the follow-ups of that case are not checked; it does not claim that
    // there are none.
    const struct {
        D dialog;
        const char* code;
        const char* formVar;
        int row;
        Sheet sheet;
        const char* followUp;
    } cases[] = {
        {D::ProductPicker, "TRSA10", "frmTransSaleAdd", 10, Sheet::None, nullptr},
        {D::ProductQuickAdd, "TRSA10", "frmTransSaleAdd", 10, Sheet::None, nullptr},
        {D::ProductPicker, "POA7", "frmPurcOrderAdd", 7, Sheet::None, nullptr},
        {D::ProductQuickAdd, "POE12", "frmPurcOrderEdit", 12, Sheet::None, nullptr},
        {D::ProductPicker, "TSA2EB3", "frmTaxAmendSale2Edit", 3, Sheet::B, "ShowProdPriceB"},
        {D::ProductPicker, "TSA2EA3", "frmTaxAmendSale2Edit", 3, Sheet::A, "ShowProdPriceA"},
        // Any letter other than "A" is sheet B.
        {D::ProductPicker, "TFA2EX3", "frmTaxFreeAmendSale2Edit", 3, Sheet::B, "ShowProdPriceB"},
        // A header code ignores what follows it.
        {D::ProductPicker, "STLI", "frmStockList", 0, Sheet::None, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const CallerRoute r = routeFor(c.dialog, c.code);
        // The entry and the follow-up list are read below, so a route without a match must not get
        // that far.
        ASSERT_TRUE(r.matched());
        EXPECT_EQ(r.entry->formVar, QString(c.formVar));
        EXPECT_EQ(r.row, c.row);
        EXPECT_EQ(r.sheet, c.sheet);
        // Compares addresses, so it proves that the route leads to the very object registered
        // under that name and not to another fake.
        EXPECT_EQ(r.target<QObject>(), screens.at(c.formVar).get());
        if (c.followUp) {
            // The size is asserted first because element 0 is read next. For "TSA2EB3" the sheet
            // letter also decides the follow-up: ShowProdPriceB, where "TSA2EA3" gives
            // ShowProdPriceA.
            ASSERT_EQ(r.followUps.size(), 1u);
            EXPECT_STREQ(followUpName(r.followUps[0]), c.followUp);
        }
    }
}

TEST_F(CallerCodeTest, OnlyTheCustomerAndEmployeePickersUpperCaseTheCode)
{
    EXPECT_TRUE(routeFor(D::CustomerPicker, "trsa").matched());
    EXPECT_TRUE(routeFor(D::CustomerPicker, "tsa2a").matched());
    // Here the last letter is part of the code and not a sheet letter. The sheet comes from the
    // entry for TSA2A, which addresses sheet B, so the result is B although the code ends in "a".
    EXPECT_EQ(routeFor(D::CustomerPicker, "tsa2a").sheet, Sheet::B);
    EXPECT_TRUE(routeFor(D::EmployeePicker, "pbe").matched());
    // The row 3 is valid, so the lower-case letters alone cause the mismatch. The result is an
    // unmatched route, not a conversion error.
    EXPECT_FALSE(routeFor(D::ProductPicker, "trsa3").matched());
    EXPECT_FALSE(routeFor(D::ProductQuickAdd, "trsa3").matched());
    EXPECT_FALSE(routeFor(D::CustomerQuickAdd, "trsa").matched());
    EXPECT_FALSE(routeFor(D::PeriodPicker, "let").matched());
    EXPECT_FALSE(routeFor(D::StatementToInvoice, "trsa").matched());
    EXPECT_FALSE(routeFor(D::PdfChoice, "trse").matched());
}

TEST_F(CallerCodeTest, ARowThatIsNotANumberRaisesTheConversionErrorBeforeAnythingIsWritten)
{
    // Covers a letter, nothing at all, an inner space, a minus sign and a trailing letter in place
    // of the row, also behind a sheet letter. The last one is all digits but too large for a
    // 32-bit int.
    for (const char* code : {"TRSAx", "TRSA", "TRSA 3", "TRSA-1", "POA7a", "TSA2EA", "TSA2EBx", "ESSA99999999999"}) {
        SCOPED_TRACE(code);
        clearLogs();
        try {
            // deliver stands inside the try block so that, should a bad row get through, the write
            // it causes is caught by the log check below.
            deliver(routeFor(D::ProductPicker, code));
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining codes are still tried.
            ADD_FAILURE() << "no conversion error";
        } catch (const ConvertError& e) {
            // Looks for the fixed part of the message, which says that the value is not a valid
            // integer, and leaves the text around it open.
            EXPECT_TRUE(e.message().contains("올바른 정수가 아닙니다"));
        }
        EXPECT_TRUE(allLogs().isEmpty());
    }
    // The quick-add dialog follows the same rule: for a code it knows, a missing row is an error
    // and not a mismatch.
    EXPECT_THROW(routeFor(D::ProductQuickAdd, "TRSAx"), ConvertError);
    EXPECT_THROW(routeFor(D::ProductQuickAdd, "POA"), ConvertError);
}

TEST_F(CallerCodeTest, ACodeThatMatchesNothingSelectsNothing)
{
    // Shows how strict matching is. The customer picker does not accept a row behind its code
    // ("TRSA3"), a trailing space is not trimmed ("TS1 "), and a shortened code ("PB") does not
    // match by its beginning.
    const struct {
        D dialog;
        const char* code;
    } cases[] = {
        {D::CustomerPicker, ""}, {D::CustomerPicker, "XYZ"}, {D::CustomerPicker, "TRSA3"},
        {D::ProductPicker, ""}, {D::ProductPicker, "LET1"}, {D::ProductPicker, "TRS1"},
        {D::ProductQuickAdd, "TASA1"}, {D::ProductQuickAdd, "TRSR1"}, {D::CustomerQuickAdd, "TRSA1"},
        {D::CustomerQuickAdd, "TASA"}, {D::PeriodPicker, "TS4"}, {D::PeriodPicker, "TS1 "},
        {D::EmployeePicker, "PB"}, {D::StatementToInvoice, "TRSR"}, {D::PdfChoice, "TRSA1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const CallerRoute r = routeFor(c.dialog, c.code);
        EXPECT_FALSE(r.matched());
        // Asking an unmatched route for a target has to give null, so a dialog may ask without
        // testing matched() first.
        EXPECT_EQ(r.target<CustomerTarget>(), nullptr);
        EXPECT_EQ(r.target<ProductLineTarget>(), nullptr);
        deliver(r);
    }
    // Checked once after the loop, since no case may write anything and the log is never cleared
    // here.
    EXPECT_TRUE(allLogs().isEmpty());
}

TEST_F(CallerCodeTest, ACallerThatIsClosedOrLacksAFollowUpIsNotReached)
{
    // Closed: the code matches but there is nobody to write to.
    screens.erase("frmLedger");
    // The erase above destroyed the fake while the code table is unchanged. The route therefore
    // still matches, and only the lookup of the screen comes back empty.
    const CallerRoute closed = routeFor(D::CustomerPicker, "LET");
    EXPECT_TRUE(closed.matched());
    EXPECT_EQ(closed.target<CustomerTarget>(), nullptr);
    // The LET entry has ShowReceivable as a follow-up. With the screen gone the call has to be
    // skipped without an exception; an exception would fail the test here.
    closed.runFollowUps();

    // A screen without a follow-up its code needs is a programming error.
    class CollectWithoutBalance : public QObject, public CustomerTarget {
    public:
        // Takes the customer but does not offer HasShowReceivable, the follow-up that COLA asks
        // for.
        void setCustomer(TargetFields, Sheet, const CustomerChoice&) override {}
    } collect;
    // Takes the place of the fake registered under this name in SetUp, so the route below finds
    // the incomplete screen.
    CallerRegistry::add("frmCollectAdd", &collect);
    // The contrast with the closed ledger is deliberate: a screen that is gone is passed over,
    // while one that is open but lacks the follow-up raises logic_error.
    EXPECT_THROW(routeFor(D::CustomerPicker, "COLA").runFollowUps(), std::logic_error);
}

TEST(QuickAddInPicker, OnlySalesStatementsEstimatesAndOrdersMayAdd)
{
    // Collects the texts shown by checkQuickAdd. This test runs without the fixture, so no screens
    // are registered, and the two functions work from the code text alone.
    MessageRecorder messages;
    const struct {
        const char* code;
        bool allowed;
        // Independent of allowed: TRPA3 may not add a customer, yet its side is still Purchase.
        // Codes outside the sales, estimate, purchase and order groups give None.
        CustomerSides sides;
    } cases[] = {
        {"TRSA", true, CustomerSides::Sales}, {"TRSE3", true, CustomerSides::Sales},
        {"ESSA", true, CustomerSides::Sales}, {"ESSE12", true, CustomerSides::Sales},
        {"POA", true, CustomerSides::Purchase}, {"POE7", true, CustomerSides::Purchase},
        {"TRPA3", false, CustomerSides::Purchase}, {"TRPE", false, CustomerSides::Purchase},
        {"TASA1", false, CustomerSides::None}, {"TRSR2", false, CustomerSides::None},
        {"LET", false, CustomerSides::None}, {"trsa", false, CustomerSides::None},
        {"PO", false, CustomerSides::None}, {"", false, CustomerSides::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        messages.clear();
        // A trailing row is accepted ("TRSE3", "ESSE12"), but lower case and a cut-off code such
        // as "PO" are refused.
        EXPECT_EQ(checkQuickAdd(c.code), c.allowed);
        EXPECT_EQ(quickAddSides(c.code), c.sides);
        // A permitted code must stay silent and a refused one must show its message exactly once,
        // which is why the list is cleared for each case.
        if (c.allowed)
            EXPECT_TRUE(messages.texts.isEmpty());
        else
            EXPECT_EQ(messages.texts, QStringList{"이 기능은 [매출 거래명세서], [견적서], [발주서]에서만 동작합니다."});
    }
}
