#pragma once
#include "money/MoneyList.h"

#include <QPointer>

// "수금관리": the collections and initial balances by period and by customer.
class TfrmCollect : public MoneyListScreen {
    Q_OBJECT
public:
    explicit TfrmCollect(QWidget* parent = nullptr);
};

extern QPointer<TfrmCollect> frmCollect;
