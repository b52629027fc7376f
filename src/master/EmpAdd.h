#pragma once
#include "master/EmpForm.h"

#include <QPointer>

// Adds an employee with the first posting; opened from the employee list.
class TfrmEmpAdd : public EmpForm {
    Q_OBJECT
public:
    explicit TfrmEmpAdd(QWidget* parent = nullptr);
    void sbInsClick() override;
};

extern QPointer<TfrmEmpAdd> frmEmpAdd;
