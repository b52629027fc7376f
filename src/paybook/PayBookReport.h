#pragma once
#include "paybook/PayrollRegister.h"
#include "reportframe/ReportFrame.h"

#include <QPointer>

class ArrowPair;

// "급여대장": the slips of one month as one table, an item in a column of its own,
// the sums of every item and of the three totals below; print, PDF and spreadsheet.
class TfrmPayBookReport : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmPayBookReport(QWidget* parent = nullptr);

    QLineEdit *edPayYear, *edPayMonth;
    ArrowPair *sbYear, *sbMonth;

    const PayrollRegister& payrollRegister() const { return m_register; }
    void PrintList() override;
    QString SavePdf() override;
    QString SaveXls() override;
    // The search: the register of the month the boxes show, into the grid.
    void ShowReport(ListModel& m);

protected:
    void FormShow() override;
    void loaded(int page) override;

private:
    // "2021 년11 월  급여대장" printed, "2021년11월급여대장" in the PDF and the file names.
    QString title(bool pdf) const;
    PayrollRegister m_register;
    bool m_pdf = false;
};

extern QPointer<TfrmPayBookReport> frmPayBookReport;
