#pragma once
#include "reports/StatusReports.h"

// "매출현황 - 영업주체별": the sales lines of a department (with its sub-departments)
// or of an employee, or the sums per department or per employee; a sum row opens
// its lines in TfrmReportSaleOrgList.
class TfrmReportSaleOrg : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmReportSaleOrg(QWidget* parent = nullptr);
};

extern QPointer<TfrmReportSaleOrg> frmReportSaleOrg;
