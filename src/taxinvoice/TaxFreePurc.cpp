/*
 * Sets up the tax-free invoice list for the purchase side and gives its two tables their column
 * widths.
 */
#include "taxinvoice/TaxFreePurc.h"

QPointer<TfrmTaxFreePurc> frmTaxFreePurc;

TfrmTaxFreePurc::TfrmTaxFreePurc(QWidget* parent) : TaxListScreen(InvoiceKind::TaxFree, parent, TradeSide::Purchase)
{
    setWidths(stTaxDate, {100, 100, 130, 150, 90, 130, 100, 120, 68, 66, 64});
    setWidths(stTaxCust, {100, 100, 150, 130, 130, 130, 60, 80});
}
