/*
 * Finds the screen a dialog was called from and what must run there after a choice is written.
 * Each kind of dialog has a table of codes; routeFor() matches the caller code against it, takes a
 * grid row and sheet from the code's end where the entry asks for them, and looks the screen up by
 * its form name. runFollowUps() then calls that screen's methods in table order through small
 * interfaces. The tables are built once and stay put, so a route can point into them. The
 * quick-add checks work on code prefixes alone, without the tables.
 */
#include "master/CallerCode.h"
#include "data/DbError.h"
#include "master/CallerRegistry.h"
#include "ui/Messages.h"

#include <stdexcept>

const char* const kQuickAddRefused = "이 기능은 [매출 거래명세서], [견적서], [발주서]에서만 동작합니다.";

namespace {
using F = TargetFields;
using U = FollowUp;

// Leaves tail and sheet at the defaults of CallerEntry, which line(), sheetLine() and sheetB()
// then change. The follow-ups in calls run in the order given.
CallerEntry header(const char* code, const char* formVar, F fields, std::vector<U> calls = {})
{
    return {QString::fromLatin1(code), QString::fromLatin1(formVar), fields, std::move(calls)};
}

// The code is followed by the grid row to fill: TRSA12 means entry TRSA, row 12. Such entries need
// a dialog that compares by prefix, since an exact match would fail on the digits.
CallerEntry line(const char* code, const char* formVar, std::vector<U> calls = {})
{
    CallerEntry e = header(code, formVar, F::ProdLine, std::move(calls));
    e.tail = CodeTail::Row;
    return e;
}

// Two-sheet amendments: the follow-ups listed are sheet A's; sheet B calls the B twin.
CallerEntry sheetLine(const char* code, const char* formVar)
{
    // A letter after the code names the sheet and the digits the row: TSA2AB3 is entry TSA2A,
    // sheet B, row 3. The final A of TSA2A belongs to the code itself.
    CallerEntry e = header(code, formVar, F::ProdLine, {U::ShowProdPriceA});
    e.tail = CodeTail::SheetRow;
    return e;
}

// For entries whose sheet does not come from the caller code: the customer codes of the amendments
// carry no sheet letter, so sheet B is set here.
CallerEntry sheetB(CallerEntry e)
{
    e.sheet = Sheet::B;
    return e;
}

// Codes must be in capitals, because the caller's code is raised to upper case before the
// comparison.
std::vector<CallerEntry> customerPicker()
{
    const std::vector<U> statement{U::ReadyCustCp, U::ShowHQCP, U::ShowReceivable};
    return {
        header("TRSA", "frmTransSaleAdd", F::CustStatement, statement),
        header("TRSE", "frmTransSaleEdit", F::CustStatement, statement),
        header("TRSR", "frmTransSaleReturnAdd", F::CustSalesReturn, statement),
        header("TRPA", "frmTransPurcAdd", F::CustPurchase, {U::ShowReceivable}),
        header("TRPE", "frmTransPurcEdit", F::CustPurchase, {U::ReadyCustCp, U::ShowReceivable}),
        // The purchase return offers the purchase change screen's fields but keeps no balance.
        header("TRPR", "frmTransPurcReturnAdd", F::CustPurchase, {U::ReadyCustCp}),
        header("TASA", "frmTaxSaleAdd", F::CustInvoice, {U::ShowCustCp}),
        header("TASE", "frmTaxSaleEdit", F::CustInvoice, {U::ShowCustCp}),
        header("TFSA", "frmTaxFreeSaleAdd", F::CustInvoice, {U::ShowCustCp}),
        header("TFSE", "frmTaxFreeSaleEdit", F::CustInvoice, {U::ShowCustCp}),
        sheetB(header("TSA2A", "frmTaxAmendSale2Add", F::CustInvoice, {U::ShowCustCpB})),
        sheetB(header("TSA2E", "frmTaxAmendSale2Edit", F::CustInvoice, {U::ShowCustCpB})),
        sheetB(header("TFA2A", "frmTaxFreeAmendSale2Add", F::CustInvoice, {U::ShowCustCpB})),
        sheetB(header("TFA2E", "frmTaxFreeAmendSale2Edit", F::CustInvoice, {U::ShowCustCpB})),
        header("TAPA", "frmTaxPurcAdd", F::CustPurchaseInvoice, {U::ShowCustCp}),
        header("TAPE", "frmTaxPurcEdit", F::CustPurchaseInvoice, {U::ShowCustCp}),
        header("TFPA", "frmTaxFreePurcAdd", F::CustPurchaseInvoice, {U::ShowCustCp}),
        header("TFPE", "frmTaxFreePurcEdit", F::CustPurchaseInvoice, {U::ShowCustCp}),
        header("ESSA", "frmEstimAdd", F::CustEstimate, {U::FindOrgInfo, U::FindEmpInfo}),
        header("ESSE", "frmEstimEdit", F::CustEstimate, {U::FindOrgInfo, U::FindEmpInfo}),
        header("RESC", "frmReportSaleCust", F::CustKeyName),
        header("REPC", "frmReportPurcCust", F::CustKeyName),
        header("COLA", "frmCollectAdd", F::CustKeyName, {U::ShowReceivable}),
        header("COLE", "frmCollectEdit", F::CustKeyName, {U::ShowReceivable}),
        header("PAYA", "frmPaymentAdd", F::CustKeyName, {U::ShowReceivable}),
        header("PAYE", "frmPaymentEdit", F::CustKeyName, {U::ShowReceivable}),
        header("RCC", "frmReportCollectCust", F::CustKeyName),
        header("RPC", "frmReportPaymentCust", F::CustKeyName),
        header("LET", "frmLedger", F::CustLedger, {U::ShowReceivable}),
        header("POA", "frmPurcOrderAdd", F::CustOrder),
        header("POE", "frmPurcOrderEdit", F::CustOrder),
    };
}

// Compared by prefix, and the first hit wins, so no code may begin with another listed above it.
// STLI, RESP and REPP fill a filter and not a grid row, hence header() instead of line().
std::vector<CallerEntry> productPicker()
{
    return {
        header("STLI", "frmStockList", F::ProdFilter),
        line("TRSA", "frmTransSaleAdd"),
        line("TRSE", "frmTransSaleEdit"),
        line("TRSR", "frmTransSaleReturnAdd"),
        line("TRPA", "frmTransPurcAdd"),
        line("TRPE", "frmTransPurcEdit"),
        // The purchase return's grid is the purchase statements' grid.
        line("TRPR", "frmTransPurcReturnAdd"),
        line("TASA", "frmTaxSaleAdd", {U::ShowProdPrice}),
        line("TASE", "frmTaxSaleEdit", {U::ShowProdPrice}),
        sheetLine("TSA2A", "frmTaxAmendSale2Add"),
        sheetLine("TSA2E", "frmTaxAmendSale2Edit"),
        line("TAPA", "frmTaxPurcAdd", {U::ShowProdPrice}),
        line("TAPE", "frmTaxPurcEdit", {U::ShowProdPrice}),
        line("TFSA", "frmTaxFreeSaleAdd", {U::ShowProdPrice}),
        line("TFSE", "frmTaxFreeSaleEdit", {U::ShowProdPrice}),
        sheetLine("TFA2A", "frmTaxFreeAmendSale2Add"),
        sheetLine("TFA2E", "frmTaxFreeAmendSale2Edit"),
        line("TFPA", "frmTaxFreePurcAdd", {U::ShowProdPrice}),
        line("TFPE", "frmTaxFreePurcEdit", {U::ShowProdPrice}),
        line("ESSA", "frmEstimAdd"),
        line("ESSE", "frmEstimEdit"),
        header("RESP", "frmReportSaleProd", F::ProdFilter),
        header("REPP", "frmReportPurcProd", F::ProdFilter),
        line("POA", "frmPurcOrderAdd"),
        line("POE", "frmPurcOrderEdit"),
    };
}

// Also compared by prefix. No entry has follow-ups, so runFollowUps() calls nothing for these
// codes.
std::vector<CallerEntry> productQuickAdd()
{
    return {
        line("TRSA", "frmTransSaleAdd"),
        line("TRSE", "frmTransSaleEdit"),
        line("ESSA", "frmEstimAdd"),
        line("ESSE", "frmEstimEdit"),
        line("TRPA", "frmTransPurcAdd"),
        line("TRPE", "frmTransPurcEdit"),
        line("POA", "frmPurcOrderAdd"),
        line("POE", "frmPurcOrderEdit"),
    };
}

// Matched exactly, unlike the product quick-add: TRSA is found, TRSA3 is not. On the statement
// screens ShowReceivable runs before ProcSum; estimates and orders have ProcSum alone.
std::vector<CallerEntry> customerQuickAdd()
{
    const std::vector<U> statement{U::ShowReceivable, U::ProcSum};
    return {
        header("TRSA", "frmTransSaleAdd", F::CustQuickStatement, statement),
        header("TRSE", "frmTransSaleEdit", F::CustQuickStatement, statement),
        header("TRPA", "frmTransPurcAdd", F::CustQuickStatement, statement),
        header("TRPE", "frmTransPurcEdit", F::CustQuickStatement, statement),
        header("ESSA", "frmEstimAdd", F::CustQuickEstimate, {U::ProcSum}),
        header("ESSE", "frmEstimEdit", F::CustQuickEstimate, {U::ProcSum}),
        header("POA", "frmPurcOrderAdd", F::CustQuickEstimate, {U::ProcSum}),
        header("POE", "frmPurcOrderEdit", F::CustQuickEstimate, {U::ProcSum}),
    };
}

// Several codes may lead to one form and differ in the fields they fill: TS1, TS2 and TS3 all name
// frmTransSale, with PeriodDate, PeriodCust and PeriodRef. The comparison has to be exact, because
// RP also begins RPC, RPR and RP1, and RC begins RCC, RCO and RCL.
std::vector<CallerEntry> periodPicker()
{
    return {
        header("TS1", "frmTransSale", F::PeriodDate),
        header("TS2", "frmTransSale", F::PeriodCust),
        header("TS3", "frmTransSale", F::PeriodRef),
        header("ES1", "frmEstim", F::PeriodDate),
        header("ES2", "frmEstim", F::PeriodCust),
        header("ES3", "frmEstim", F::PeriodRef),
        header("TXS1", "frmTaxSale", F::PeriodDate),
        header("TXS2", "frmTaxSale", F::PeriodCust),
        header("TFS1", "frmTaxFreeSale", F::PeriodDate),
        header("TFS2", "frmTaxFreeSale", F::PeriodCust),
        header("CO1", "frmCollect", F::PeriodDate),
        header("CO2", "frmCollect", F::PeriodCust),
        header("PA1", "frmPayment", F::PeriodDate),
        header("PA2", "frmPayment", F::PeriodCust),
        header("LET", "frmLedger", F::PeriodDate, {U::ShowReceivable}),
        header("RC", "frmReportCollect", F::PeriodDate),
        header("RCC", "frmReportCollectCust", F::PeriodDate),
        header("RCO", "frmReportCollectOrg", F::PeriodDate),
        header("RCL", "frmReportCollectOrgList", F::PeriodDate),
        header("RP", "frmReportPayment", F::PeriodDate),
        header("RPC", "frmReportPaymentCust", F::PeriodDate),
        header("TP1", "frmTransPurc", F::PeriodDate),
        header("TP2", "frmTransPurc", F::PeriodCust),
        header("TP3", "frmTransPurc", F::PeriodRef),
        header("PO1", "frmPurcOrder", F::PeriodDate),
        header("PO2", "frmPurcOrder", F::PeriodCust),
        header("PO3", "frmPurcOrder", F::PeriodRef),
        header("TXP1", "frmTaxPurc", F::PeriodDate),
        header("TXP2", "frmTaxPurc", F::PeriodCust),
        header("TFP1", "frmTaxFreePurc", F::PeriodDate),
        header("TFP2", "frmTaxFreePurc", F::PeriodCust),
        header("RP1", "frmReportPurcDate", F::PeriodDate),
        header("RP2", "frmReportPurcCust", F::PeriodDate),
        header("RP3", "frmReportPurcProd", F::PeriodDate),
        header("RS1", "frmReportSaleDate", F::PeriodDate),
        header("RS2", "frmReportSaleCust", F::PeriodDate),
        header("RS3", "frmReportSaleProd", F::PeriodDate),
        header("RS4", "frmReportSaleOrg", F::PeriodDate),
        header("RPR", "frmReportProfit", F::PeriodDate),
        header("IV1", "frmInventory", F::PeriodCust),
        header("IV2", "frmInventory", F::PeriodProd),
    };
}

// Matched after upper-casing, so pbe finds PBE, the one entry here with a follow-up.
std::vector<CallerEntry> employeePicker()
{
    return {
        header("PBA", "frmPayBookAdd", F::Employee),
        header("PBE", "frmPayBookEdit", F::Employee, {U::SelEmpPK}),
    };
}

// Serves two kinds of dialog, StatementToInvoice and PdfChoice, through callerTable().
std::vector<CallerEntry> statementWindows()
{
    return {
        header("TRSA", "frmTransSaleAdd", F::Statement),
        header("TRSE", "frmTransSaleEdit", F::Statement),
    };
}

enum class Compare { Exact, ExactUpper, Prefix };

// Product dialogs need Prefix for the row number at the code's end. A kind of dialog not named
// here falls to Exact, where upper and lower case differ.
Compare compareOf(DialogKind d)
{
    switch (d) {
    case DialogKind::CustomerPicker:
    case DialogKind::EmployeePicker:
        return Compare::ExactUpper;
    case DialogKind::ProductPicker:
    case DialogKind::ProductQuickAdd:
        return Compare::Prefix;
    default:
        return Compare::Exact;
    }
}

// The grid row of a line code: decimal digits only.
int rowNumber(const QString& text)
{
    long long v = 0;
    bool ok = !text.isEmpty();
    for (QChar c : text) {
        // The limit keeps v from growing without bound: 214748364 may take one more digit,
        // reaching at most 2147483649, which the test after the loop judges; 214748365 may not.
        // Signs and spaces fail here, and empty text has failed already.
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || v > 214748364) {
            ok = false;
            break;
        }
        v = v * 10 + (c.unicode() - u'0');
    }
    if (!ok || v > 2147483647LL)
        throw ConvertError(QStringLiteral("'%1'은(는) 올바른 정수가 아닙니다.").arg(text));
    return static_cast<int>(v);
}

// Casts from QObject sideways to an interface the screen also implements. Failure means the table
// lists a follow-up the screen does not offer, a mistake in the program and not in the input,
// hence logic_error.
template <class T>
T* require(QObject* caller, FollowUp f)
{
    if (auto* t = dynamic_cast<T*>(caller))
        return t;
    throw std::logic_error(std::string("the calling screen has no ") + followUpName(f));
}
}

// The names serve the error text of require(). The empty string after the switch covers values
// outside the enum.
const char* followUpName(FollowUp f)
{
    switch (f) {
    case FollowUp::ShowReceivable: return "ShowReceivable";
    case FollowUp::ReadyCustCp: return "ReadyCustCp";
    case FollowUp::ShowHQCP: return "ShowHQCP";
    case FollowUp::ShowCustCp: return "ShowCustCp";
    case FollowUp::ShowCustCpB: return "ShowCustCpB";
    case FollowUp::ShowProdPrice: return "ShowProdPrice";
    case FollowUp::ShowProdPriceA: return "ShowProdPriceA";
    case FollowUp::ShowProdPriceB: return "ShowProdPriceB";
    case FollowUp::FindOrgInfo: return "FindOrgInfo";
    case FollowUp::FindEmpInfo: return "FindEmpInfo";
    case FollowUp::ProcSum: return "ProcSum";
    case FollowUp::SelEmpPK: return "SelEmpPK";
    }
    return "";
}

const std::vector<CallerEntry>& callerTable(DialogKind dialog)
{
    // The first call builds all seven tables, whichever dialog asks. Being static they keep their
    // addresses, which the entry pointer in a CallerRoute relies on.
    static const std::vector<CallerEntry> customer = customerPicker();
    static const std::vector<CallerEntry> product = productPicker();
    static const std::vector<CallerEntry> custQuick = customerQuickAdd();
    static const std::vector<CallerEntry> prodQuick = productQuickAdd();
    static const std::vector<CallerEntry> period = periodPicker();
    static const std::vector<CallerEntry> employee = employeePicker();
    static const std::vector<CallerEntry> statement = statementWindows();
    switch (dialog) {
    case DialogKind::CustomerPicker: return customer;
    case DialogKind::ProductPicker: return product;
    case DialogKind::CustomerQuickAdd: return custQuick;
    case DialogKind::ProductQuickAdd: return prodQuick;
    case DialogKind::PeriodPicker: return period;
    case DialogKind::EmployeePicker: return employee;
    case DialogKind::StatementToInvoice:
    case DialogKind::PdfChoice: return statement;
    }
    return statement;
}

// An unknown code gives a route whose entry and caller were never set, without an exception. A
// matched code with a bad row number throws ConvertError from rowNumber().
CallerRoute routeFor(DialogKind dialog, const QString& code)
{
    CallerRoute route;
    route.dialog = dialog;
    const Compare how = compareOf(dialog);
    const QString key = how == Compare::ExactUpper ? code.toUpper() : code;
    for (const CallerEntry& e : callerTable(dialog)) {
        const bool hit = how == Compare::Prefix ? key.startsWith(e.code) : key == e.code;
        if (!hit)
            continue;
        const QString rest = key.mid(e.code.size());
        route.sheet = e.sheet;
        // A copy, so the swap to ShowProdPriceB below leaves the table untouched.
        route.followUps = e.followUps;
        if (e.tail == CodeTail::Row) {
            route.row = rowNumber(rest);
        } else if (e.tail == CodeTail::SheetRow) {
            // For a rest of B3 the sheet is B and the row 3. A leading A gives sheet A, anything
            // else sheet B.
            route.sheet = rest.startsWith(QLatin1Char('A')) ? Sheet::A : Sheet::B;
            route.row = rowNumber(rest.mid(1));
            if (route.sheet == Sheet::B)
                for (FollowUp& f : route.followUps)
                    if (f == FollowUp::ShowProdPriceA)
                        f = FollowUp::ShowProdPriceB;
        }
        // Set whether or not the screen is found, so entry tells that the code is known, and
        // caller has to be tested separately.
        route.entry = &e;
        route.caller = CallerRegistry::find(e.formVar);
        break;
    }
    return route;
}

// Does nothing without a matched entry or a live screen. If a follow-up throws, those before it
// have already run and the rest are skipped.
void CallerRoute::runFollowUps() const
{
    if (!entry || !caller)
        return;
    // A plain pointer does not notice the end of the screen, so c is used again only after caller
    // has been tested at the end of each round.
    QObject* c = caller.data();
    for (FollowUp f : followUps) {
        switch (f) {
        case FollowUp::ShowReceivable: require<HasShowReceivable>(c, f)->ShowReceivable(); break;
        case FollowUp::ReadyCustCp: require<HasReadyCustCp>(c, f)->ReadyCustCp(); break;
        case FollowUp::ShowHQCP: require<HasShowHQCP>(c, f)->ShowHQCP(); break;
        case FollowUp::ShowCustCp: require<HasShowCustCp>(c, f)->ShowCustCp(); break;
        case FollowUp::ShowCustCpB: require<HasShowCustCpB>(c, f)->ShowCustCpB(); break;
        case FollowUp::ShowProdPrice: require<HasShowProdPrice>(c, f)->ShowProdPrice(); break;
        case FollowUp::ShowProdPriceA: require<HasShowProdPriceA>(c, f)->ShowProdPriceA(); break;
        case FollowUp::ShowProdPriceB: require<HasShowProdPriceB>(c, f)->ShowProdPriceB(); break;
        case FollowUp::FindOrgInfo: require<HasFindOrgInfo>(c, f)->FindOrgInfo(); break;
        case FollowUp::FindEmpInfo: require<HasFindEmpInfo>(c, f)->FindEmpInfo(); break;
        case FollowUp::ProcSum: require<HasProcSum>(c, f)->ProcSum(); break;
        case FollowUp::SelEmpPK: require<HasSelEmpPK>(c, f)->SelEmpPK(); break;
        }
        // A follow-up may close the screen; the rest then has nobody to call.
        if (!caller)
            return;
    }
}

// Tests the beginning, so codes with a row such as TRSA12 pass. TRPA and TRPE are not in the list:
// the purchase statement screens are refused, in line with the three screens the message names.
bool quickAddAllowed(const QString& code)
{
    for (const char* p : {"TRSA", "TRSE", "ESSA", "ESSE", "POA", "POE"})
        if (code.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// Shows the message itself on refusal, so the caller only has to stop on false.
bool checkQuickAdd(const QString& code)
{
    if (quickAddAllowed(code))
        return true;
    Msg::show(QString::fromUtf8(kQuickAddRefused));
    return false;
}

// Knows TRPA and TRPE as well, which quickAddAllowed() refuses. The two groups share no beginning,
// so their order does not matter: TRSA5 gives Sales, POE gives Purchase, TASA gives None.
CustomerSides quickAddSides(const QString& code)
{
    for (const char* p : {"TRSA", "TRSE", "ESSA", "ESSE"})
        if (code.startsWith(QLatin1String(p)))
            return CustomerSides::Sales;
    for (const char* p : {"TRPA", "TRPE", "POA", "POE"})
        if (code.startsWith(QLatin1String(p)))
            return CustomerSides::Purchase;
    return CustomerSides::None;
}
