#pragma once
#include "money/MoneyView.h"

#include <QPointer>

// "수금 조회": one stored row shown read-only, opened from the receivable and payable summaries.
class TfrmCollectView : public MoneyView {
    Q_OBJECT
public:
    explicit TfrmCollectView(QWidget* parent = nullptr);
};

extern QPointer<TfrmCollectView> frmCollectView;
