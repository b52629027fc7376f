#pragma once
#include "money/MoneyView.h"

#include <QPointer>

// "지급금 조회": one stored row shown read-only, opened from the receivable and payable summaries.
class TfrmPaymentView : public MoneyView {
    Q_OBJECT
public:
    explicit TfrmPaymentView(QWidget* parent = nullptr);
};

extern QPointer<TfrmPaymentView> frmPaymentView;
