#pragma once
#include "reports/ReportDefinitions.h"

class QLineEdit;

// The twins of the receivable and payable side: the sums per customer of a
// period (TfrmReportCollect, TfrmReportPayment) and the book rows of one
// customer (TfrmReportCollectCust, TfrmReportPaymentCust). The side decides
// the rows, the words and where a row leads.
class CustomerSummary : public ReportFrame {
    Q_OBJECT
public:
    CustomerSummary(ReportDefinitions::Side side, const ReportDefinition& names, QWidget* parent = nullptr);

protected:
    void FormShow() override;
    void drillDown(int row) override;

private:
    ReportDefinitions::Side m_side;
};

class CustomerRows : public ReportFrame {
    Q_OBJECT
public:
    CustomerRows(ReportDefinitions::Side side, const ReportDefinition& names, QWidget* parent = nullptr);

protected:
    void FormShow() override;
    void drillDown(int row) override;

private:
    ReportDefinitions::Side m_side;
};
