#pragma once
#include "master/EmpForm.h"

#include <QPointer>

// Changes an employee and the posting of the date it shows; opened from the
// employee list, which writes the key into edPK and calls ShowEmp and ShowEmpLog.
class TfrmEmpEdit : public EmpForm {
    Q_OBJECT
public:
    explicit TfrmEmpEdit(QWidget* parent = nullptr);

    // The employee of edPK into the fields.
    void ShowEmp();
    // The employee's current posting into the posting fields.
    void ShowEmpLog();
    void sbInsClick() override;

protected:
    void meSsnExit() override;
    void laEmpLogClick() override;
    void closeEvent(QCloseEvent* e) override;
};

extern QPointer<TfrmEmpEdit> frmEmpEdit;
