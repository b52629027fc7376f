#pragma once
#include "master/CustForm.h"

#include <QPointer>

// Adds a customer with its contact persons; opened from the customer list.
class TfrmCustAdd : public CustForm {
    Q_OBJECT
public:
    explicit TfrmCustAdd(QWidget* parent = nullptr);
    void sbInsClick();
};

extern QPointer<TfrmCustAdd> frmCustAdd;
