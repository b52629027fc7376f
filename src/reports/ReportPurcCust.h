#pragma once
#include "reports/StatusReports.h"

// "매입현황 - 거래처별": the purchase lines of one supplier.
class TfrmReportPurcCust : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmReportPurcCust(QWidget* parent = nullptr);
};

extern QPointer<TfrmReportPurcCust> frmReportPurcCust;
