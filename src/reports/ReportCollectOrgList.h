#pragma once
#include "reports/ReceivableBook.h"
#include "reportframe/ReportFrame.h"

class QComboBox;
class TreeComboBox;

// "미수금 집계 - 영업주체별 내역": the receivable book rows of one department or
// one employee over a period; a double click opens the document behind a row.
class TfrmReportCollectOrgList : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmReportCollectOrgList(QWidget* parent = nullptr);

    TreeComboBox* tcEmpOrg;
    QComboBox* coEmpList;
    QLineEdit *edEmoPK, *edEmpPK;

    void ShowEmpOrgList();
    void tcEmpOrgChange();
    void coEmpListChange();
    void ShowCollectOrgEmo();
    void ShowCollectOrgEmp();
    // The drill-down of the summary: the owner by key and name, then the search.
    void showDepartment(const QString& key, const QString& name);
    void showEmployee(const QString& key, const QString& name);

protected:
    void FormShow() override;
    void sbDateClick() override;
    void drillDown(int row) override;

private:
    ReceivableBook::Owner m_owner = ReceivableBook::Owner::Department;
};

extern QPointer<TfrmReportCollectOrgList> frmReportCollectOrgList;
