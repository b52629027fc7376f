/*
 * Holds the global pointer to the tax-free sales list window.
 */
#include "taxinvoice/TaxFreeSale.h"

QPointer<TfrmTaxFreeSale> frmTaxFreeSale;
