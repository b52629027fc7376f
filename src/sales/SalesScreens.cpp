#include "sales/SalesScreens.h"

#include "sales/PdfTs.h"
#include "sales/TransSaleAdd.h"
#include "sales/TransSaleReturnAdd.h"
#include "shell/ScreenRegistry.h"

void registerSalesScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("frmTransSaleAdd"), [] { return new TfrmTransSaleAdd; },
                                   &frmTransSaleAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmTransSaleReturnAdd"), [] { return new TfrmTransSaleReturnAdd; },
                                   &frmTransSaleReturnAdd);
    TfrmPdfTs::registerCaller(QStringLiteral("TRSA"), []() -> StatementPdfSource* { return frmTransSaleAdd.data(); });
    // The statement list opens the entry screen with its "입력"; until that list
    // is registered the menu's item opens the entry screen itself.
    if (!ScreenRegistry::isRegistered(QStringLiteral("frmTransSale")))
        ScreenRegistry::registerEntry(QStringLiteral("frmTransSale"),
                                      {[] { return ScreenRegistry::open(QStringLiteral("frmTransSaleAdd")); },
                                       [] { return ScreenRegistry::window(QStringLiteral("frmTransSaleAdd")); }});
}
