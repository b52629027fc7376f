#pragma once
#include "reportframe/ReportFrame.h"

// "매출이익 조회": per product sold in the period (by ship date), the quantity,
// sales, margin and the margin rate of those totals; a double click shows the
// product's sale rows.
class TfrmReportProfit : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmReportProfit(QWidget* parent = nullptr);

protected:
    void FormShow() override;
    void drillDown(int row) override;
};

// The columns of the list (per product) and of the detail (per sale row).
QList<ListColumn> profitColumns(bool detail);
// The period of both screens is the stock date, the ship date of a statement that has one.
void labelShipDatePeriod(ReportFrame* f);

extern QPointer<TfrmReportProfit> frmReportProfit;
