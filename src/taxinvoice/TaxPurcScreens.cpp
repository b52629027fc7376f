/*
 * Ties each purchase invoice screen's name to a factory and to the global pointer for its window,
 * so that a caller needs only the name to open one.
 */
#include "taxinvoice/TaxPurcScreens.h"

#include "shell/ScreenRegistry.h"
#include "taxinvoice/TaxFreePurc.h"
#include "taxinvoice/TaxFreePurcAdd.h"
#include "taxinvoice/TaxFreePurcEdit.h"
#include "taxinvoice/TaxPurc.h"
#include "taxinvoice/TaxPurcAdd.h"
#include "taxinvoice/TaxPurcEdit.h"

void registerTaxPurcScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxPurc"), [] { return new TfrmTaxPurc; }, &frmTaxPurc);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreePurc"), [] { return new TfrmTaxFreePurc; }, &frmTaxFreePurc);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxPurcAdd"), [] { return new TfrmTaxPurcAdd; }, &frmTaxPurcAdd);
    // The names of the two change screens must match the strings changeScreen returns, because
    // openTaxInvoiceEdit finds and opens them by those names.
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxPurcEdit"), [] { return new TfrmTaxPurcEdit; }, &frmTaxPurcEdit);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreePurcAdd"), [] { return new TfrmTaxFreePurcAdd; },
                                   &frmTaxFreePurcAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreePurcEdit"), [] { return new TfrmTaxFreePurcEdit; },
                                   &frmTaxFreePurcEdit);
}
