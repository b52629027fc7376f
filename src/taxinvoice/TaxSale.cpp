/*
 * Defines the list window's global pointer, which QPointer nulls on destruction.
 */
#include "taxinvoice/TaxSale.h"

QPointer<TfrmTaxSale> frmTaxSale;
