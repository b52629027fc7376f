/*
 * Defines the global sale history pointer, which becomes null once its form is destroyed.
 */
#include "reports/PriceRecordOut.h"

QPointer<TfrmPriceRecordOut> frmPriceRecordOut;
