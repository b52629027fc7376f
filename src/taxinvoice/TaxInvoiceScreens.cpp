#include "taxinvoice/TaxInvoiceScreens.h"

#include "shell/ScreenRegistry.h"
#include "taxinvoice/TaxFreeSaleAdd.h"
#include "taxinvoice/TaxSaleAdd.h"

void registerTaxInvoiceScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxSaleAdd"), [] { return new TfrmTaxSaleAdd; }, &frmTaxSaleAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreeSaleAdd"), [] { return new TfrmTaxFreeSaleAdd; },
                                   &frmTaxFreeSaleAdd);
}
