#pragma once
#include "reports/CustomerReports.h"

// "미지급금 집계 - 거래처별 조회": the purchase statements and payments of one supplier.
class TfrmReportPaymentCust : public CustomerRows {
    Q_OBJECT
public:
    explicit TfrmReportPaymentCust(QWidget* parent = nullptr);
    void ShowPaymentView() { search(); }
};

extern QPointer<TfrmReportPaymentCust> frmReportPaymentCust;
