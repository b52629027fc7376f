#pragma once
#include "money/MoneyForm.h"

#include <QPointer>

// "지급금 수정": a stored payment changed or deleted.
class TfrmPaymentEdit : public MoneyForm {
    Q_OBJECT
public:
    explicit TfrmPaymentEdit(QWidget* parent = nullptr);
};

extern QPointer<TfrmPaymentEdit> frmPaymentEdit;
