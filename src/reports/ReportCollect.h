#pragma once
#include "reports/CustomerReports.h"

// "미수금 집계 - 기간별 조회": what each customer bought and paid in a period, and the receivable.
class TfrmReportCollect : public CustomerSummary {
    Q_OBJECT
public:
    explicit TfrmReportCollect(QWidget* parent = nullptr);
    void ShowReportCollect() { search(); }
};

extern QPointer<TfrmReportCollect> frmReportCollect;
