/*
 * Defines the tax-free totals screen's global pointer, null once the screen is destroyed.
 */
#include "reports/TaxFInvoiceTable.h"

QPointer<TfrmTaxFInvoiceTable> frmTaxFInvoiceTable;
