#pragma once
#include "reports/StatusReports.h"

// "매입현황 - 기간별": every purchase line of a period.
class TfrmReportPurcDate : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmReportPurcDate(QWidget* parent = nullptr);
};

extern QPointer<TfrmReportPurcDate> frmReportPurcDate;
