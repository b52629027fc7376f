#pragma once
#include "reports/StatusReports.h"

// "매출현황 - 기간별": every sales line of a period.
class TfrmReportSaleDate : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmReportSaleDate(QWidget* parent = nullptr);
};

extern QPointer<TfrmReportSaleDate> frmReportSaleDate;
