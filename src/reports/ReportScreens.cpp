/*
 * Ties each screen name to a factory and to the global pointer of that screen. The factories are
 * lambdas without captures, so a screen is built when its factory is called, not when the lambda
 * is written here. Other code then reaches a screen by its name, as the by-org sales report does
 * for its detail list. A new screen needs its header above and one call below.
 */
#include "reports/ReportScreens.h"

#include "reports/Ledger.h"
#include "reports/ReportCollect.h"
#include "reports/ReportCollectCust.h"
#include "reports/ReportCollectOrg.h"
#include "reports/ReportCollectOrgList.h"
#include "reports/ReportPayment.h"
#include "reports/ReportPaymentCust.h"
#include "reports/ReportSaleDate.h"
#include "reports/ReportPurcDate.h"
#include "reports/ReportSaleCust.h"
#include "reports/ReportPurcCust.h"
#include "reports/ReportSaleProd.h"
#include "reports/ReportPurcProd.h"
#include "reports/ReportSaleOrg.h"
#include "reports/ReportSaleOrgList.h"
#include "reports/PriceRecordOut.h"
#include "reports/PriceRecordIn.h"
#include "reports/Inventory.h"
#include "reports/ReportProfit.h"
#include "reports/ReportProfitView.h"
#include "reports/StockAdjust.h"
#include "reports/StockAdjustAdd.h"
#include "reports/StockAdjustInitial.h"
#include "reports/StockList.h"
#include "reports/StockListView.h"
#include "reports/TaxFInvoiceTable.h"
#include "reports/TaxInvoiceTable.h"
#include "shell/ScreenRegistry.h"

// Name, class and pointer in a call belong together. The name is plain text, so the compiler does
// not notice a misspelt or swapped one.
void registerReportScreens()
{
    // The address of the global itself is passed, not its current value, so the registry can refer
    // to the variable after this call returns.
    ScreenRegistry::registerScreen(QStringLiteral("frmLedger"), [] { return new TfrmLedger; }, &frmLedger);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportCollect"), [] { return new TfrmReportCollect; }, &frmReportCollect);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportPayment"), [] { return new TfrmReportPayment; }, &frmReportPayment);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportCollectCust"), [] { return new TfrmReportCollectCust; },
                                   &frmReportCollectCust);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportPaymentCust"), [] { return new TfrmReportPaymentCust; },
                                   &frmReportPaymentCust);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportCollectOrg"), [] { return new TfrmReportCollectOrg; },
                                   &frmReportCollectOrg);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportCollectOrgList"), [] { return new TfrmReportCollectOrgList; },
                                   &frmReportCollectOrgList);
    // The sale and purchase versions of a report are separate classes and names, though their
    // constructors differ only in the ReportSide they pass.
    ScreenRegistry::registerScreen(QStringLiteral("frmReportSaleDate"), [] { return new TfrmReportSaleDate; }, &frmReportSaleDate);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportPurcDate"), [] { return new TfrmReportPurcDate; }, &frmReportPurcDate);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportSaleCust"), [] { return new TfrmReportSaleCust; }, &frmReportSaleCust);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportPurcCust"), [] { return new TfrmReportPurcCust; }, &frmReportPurcCust);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportSaleProd"), [] { return new TfrmReportSaleProd; }, &frmReportSaleProd);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportPurcProd"), [] { return new TfrmReportPurcProd; }, &frmReportPurcProd);
    // This name is also the one whose right opens the detail list, so renaming it means changing
    // the drill-down in ReportSaleOrg.cpp too.
    ScreenRegistry::registerScreen(QStringLiteral("frmReportSaleOrg"), [] { return new TfrmReportSaleOrg; }, &frmReportSaleOrg);
    // Registered like the others because the drill-down opens it by this name and casts the result
    // to TfrmReportSaleOrgList; a factory for another class would make that cast give null and the
    // drill-down do nothing.
    ScreenRegistry::registerScreen(QStringLiteral("frmReportSaleOrgList"), [] { return new TfrmReportSaleOrgList; }, &frmReportSaleOrgList);
    ScreenRegistry::registerScreen(QStringLiteral("frmPriceRecordOut"), [] { return new TfrmPriceRecordOut; }, &frmPriceRecordOut);
    ScreenRegistry::registerScreen(QStringLiteral("frmPriceRecordIn"), [] { return new TfrmPriceRecordIn; }, &frmPriceRecordIn);
    ScreenRegistry::registerScreen(QStringLiteral("frmStockList"), [] { return new TfrmStockList; }, &frmStockList);
    ScreenRegistry::registerScreen(QStringLiteral("frmInventory"), [] { return new TfrmInventory; }, &frmInventory);
    ScreenRegistry::registerScreen(QStringLiteral("frmStockAdjustInitial"), [] { return new TfrmStockAdjustInitial; },
                                   &frmStockAdjustInitial);
    ScreenRegistry::registerScreen(QStringLiteral("frmStockAdjust"), [] { return new TfrmStockAdjust; }, &frmStockAdjust);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportProfit"), [] { return new TfrmReportProfit; }, &frmReportProfit);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxInvoiceTable"), [] { return new TfrmTaxInvoiceTable; }, &frmTaxInvoiceTable);
    // Differs from the name above by a single F, so check name, class and pointer together when
    // editing either call.
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFInvoiceTable"), [] { return new TfrmTaxFInvoiceTable; },
                                   &frmTaxFInvoiceTable);
}
