#pragma once
#include "sales/EstimForm.h"

#include <QPointer>

// "견적서 입력": a new estimate. A successful save closes the screen.
class TfrmEstimAdd : public EstimForm {
    Q_OBJECT
public:
    explicit TfrmEstimAdd(QWidget* parent = nullptr);

    void FormShow() override;
    void SetNew();
    void ShowHQ1();
    void ShowRemark();
    void sbInsClick() override;

    // True once the estimate is stored: a further save rewrites it.
    bool isStored() const { return m_stored; }

private:
    bool m_stored = false;
};

extern QPointer<TfrmEstimAdd> frmEstimAdd;
