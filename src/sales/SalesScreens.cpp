/*
 * Enters the sales screens in ScreenRegistry by name, each with a factory and the address of its
 * global pointer. The add and edit screens are also given to TfrmPdfTs as statement sources, under
 * the codes TRSA and TRSE.
 */
#include "sales/SalesScreens.h"

#include "sales/Estim.h"
#include "sales/PdfTs.h"
#include "sales/TransSale.h"
#include "sales/TransSaleAdd.h"
#include "sales/TransSaleEdit.h"
#include "sales/TransSaleView.h"
#include "sales/TransSaleReturnAdd.h"
#include "shell/ScreenRegistry.h"

void registerSalesScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("frmTransSaleAdd"), [] { return new TfrmTransSaleAdd; },
                                   &frmTransSaleAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmTransSaleEdit"), [] { return new TfrmTransSaleEdit; },
                                   &frmTransSaleEdit);
    ScreenRegistry::registerScreen(QStringLiteral("frmTransSaleView"), [] { return new TfrmTransSaleView; },
                                   &frmTransSaleView);
    ScreenRegistry::registerScreen(QStringLiteral("frmTransSaleReturnAdd"), [] { return new TfrmTransSaleReturnAdd; },
                                   &frmTransSaleReturnAdd);
    // The pointer is read when the lambda is called, not now, so a screen opened later is found
    // and an empty pointer yields null.
    TfrmPdfTs::registerCaller(QStringLiteral("TRSA"), []() -> StatementPdfSource* { return frmTransSaleAdd.data(); });
    TfrmPdfTs::registerCaller(QStringLiteral("TRSE"), []() -> StatementPdfSource* { return frmTransSaleEdit.data(); });
    registerEstimScreens();
    ScreenRegistry::registerScreen(QStringLiteral("frmTransSale"), [] { return new TfrmTransSale; }, &frmTransSale);
}
