#pragma once
#include "reports/CustomerReports.h"

// "미수금 집계 - 거래처별 내역": the sales statements, collections and initial balances of one customer.
class TfrmReportCollectCust : public CustomerRows {
    Q_OBJECT
public:
    explicit TfrmReportCollectCust(QWidget* parent = nullptr);
    void ShowCollectView() { search(); }
};

extern QPointer<TfrmReportCollectCust> frmReportCollectCust;
