#pragma once
#include "money/MoneyList.h"

#include <QPointer>

// "지급금관리": the payments to suppliers by period and by supplier.
class TfrmPayment : public MoneyListScreen {
    Q_OBJECT
public:
    explicit TfrmPayment(QWidget* parent = nullptr);
};

extern QPointer<TfrmPayment> frmPayment;
