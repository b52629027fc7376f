#pragma once
#include "money/MoneyForm.h"

#include <QPointer>

// "수금 입력": one collection from a customer, stored as a new row.
class TfrmCollectAdd : public MoneyForm {
    Q_OBJECT
public:
    explicit TfrmCollectAdd(QWidget* parent = nullptr);
};

extern QPointer<TfrmCollectAdd> frmCollectAdd;
