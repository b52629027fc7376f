#pragma once
#include "reports/StatusReports.h"

// "매출현황 - 영업주체별 (상세)": the sales lines of one department or employee
// of a sum row (the "[미지정]" row: the lines without one), over the period the
// sums were searched with. Opened only from TfrmReportSaleOrg.
class TfrmReportSaleOrgList : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmReportSaleOrgList(QWidget* parent = nullptr);

    QLineEdit *edEmoName, *edEmpName;

    // Lists the lines of the department (employee) key over the period given.
    void showOwner(bool employee, const QString& key, const QString& name, const QString& date1, const QString& date2);

private:
    bool m_employee = false;
    QString m_key;
};

extern QPointer<TfrmReportSaleOrgList> frmReportSaleOrgList;
