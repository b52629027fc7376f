#pragma once
#include "reports/StatusReports.h"

// "매입현황 - 상품별": the purchase lines of a group or a product, or the sums per product.
class TfrmReportPurcProd : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmReportPurcProd(QWidget* parent = nullptr);
};

extern QPointer<TfrmReportPurcProd> frmReportPurcProd;
