/*
 * Defines the taxed totals screen's global pointer, null once the screen is destroyed.
 */
#include "reports/TaxInvoiceTable.h"

QPointer<TfrmTaxInvoiceTable> frmTaxInvoiceTable;
