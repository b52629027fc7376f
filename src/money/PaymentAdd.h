#pragma once
#include "money/MoneyForm.h"

#include <QPointer>

// "지급금 입력": one payment to a supplier, stored as a new row.
class TfrmPaymentAdd : public MoneyForm {
    Q_OBJECT
public:
    explicit TfrmPaymentAdd(QWidget* parent = nullptr);
};

extern QPointer<TfrmPaymentAdd> frmPaymentAdd;
