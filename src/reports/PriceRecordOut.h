/*
 * Fixes the price history screen to the sale side, which decides its captions, template and rows.
 */
#pragma once
#include "reports/PriceRecord.h"

class TfrmPriceRecordOut : public PriceRecord {
    Q_OBJECT
public:
    explicit TfrmPriceRecordOut(QWidget* parent = nullptr) : PriceRecord(ReportSide::Sale, parent) {}
};

extern QPointer<TfrmPriceRecordOut> frmPriceRecordOut;
