/*
 * Gives the purchase list its own column widths in the two grids that the shared list screen
 * holds.
 */
#include "taxinvoice/TaxPurc.h"

QPointer<TfrmTaxPurc> frmTaxPurc;

TfrmTaxPurc::TfrmTaxPurc(QWidget* parent) : TaxListScreen(InvoiceKind::Taxed, parent, TradeSide::Purchase)
{
    setWidths(stTaxDate, {90, 90, 120, 106, 60, 75, 95, 120, 90, 68, 66, 64});
    setWidths(stTaxCust, {100, 120, 70, 80, 80, 64, 64, 60, 80});
}
