#pragma once
#include "reports/StatusReports.h"

// "매출현황 - 상품별": the sales lines of a group or a product, or the sums per product.
class TfrmReportSaleProd : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmReportSaleProd(QWidget* parent = nullptr);
};

extern QPointer<TfrmReportSaleProd> frmReportSaleProd;
