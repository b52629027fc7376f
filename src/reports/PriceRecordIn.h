/*
 * Fixes the price history screen to the purchase side, which decides its captions, template and
 * rows.
 */
#pragma once
#include "reports/PriceRecord.h"

class TfrmPriceRecordIn : public PriceRecord {
    Q_OBJECT
public:
    explicit TfrmPriceRecordIn(QWidget* parent = nullptr) : PriceRecord(ReportSide::Purchase, parent) {}
};

extern QPointer<TfrmPriceRecordIn> frmPriceRecordIn;
