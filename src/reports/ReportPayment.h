#pragma once
#include "reports/CustomerReports.h"

// "미지급금 집계 - 기간별 조회": what the company bought from and paid each supplier in a period, and the payable.
class TfrmReportPayment : public CustomerSummary {
    Q_OBJECT
public:
    explicit TfrmReportPayment(QWidget* parent = nullptr);
    void ShowReportPayment() { search(); }
};

extern QPointer<TfrmReportPayment> frmReportPayment;
