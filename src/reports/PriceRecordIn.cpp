/*
 * Defines the global purchase history pointer, which becomes null once its form is destroyed.
 */
#include "reports/PriceRecordIn.h"

QPointer<TfrmPriceRecordIn> frmPriceRecordIn;
