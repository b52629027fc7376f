#pragma once
#include "reports/StatusReports.h"

// "매출현황 - 거래처별": the sales lines of one customer, or its sums per product.
class TfrmReportSaleCust : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmReportSaleCust(QWidget* parent = nullptr);
};

extern QPointer<TfrmReportSaleCust> frmReportSaleCust;
