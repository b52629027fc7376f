#pragma once
#include "reportframe/ReportFrame.h"

class QRadioButton;

// "미수금 집계 - 영업주체별 집계": the receivables of a period per department or
// per employee; a double click lists the owner's rows.
class TfrmReportCollectOrg : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmReportCollectOrg(QWidget* parent = nullptr);

    QRadioButton *raEmo, *raEmp;

    void ShowCollectEmo();
    void ShowCollectEmp();

protected:
    void FormShow() override;
    void sbDateClick() override;
    void drillDown(int row) override;

private:
    // The grouping the shown rows were searched by: the drill-down follows it,
    // not the option as it stands now.
    bool m_byEmployee = false;
};

extern QPointer<TfrmReportCollectOrg> frmReportCollectOrg;
