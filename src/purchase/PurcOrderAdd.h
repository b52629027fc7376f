#pragma once
#include "purchase/PurcOrderForm.h"

#include <QPointer>

// "발주서 입력": a new purchase order. A successful save closes the screen.
class TfrmPurcOrderAdd : public PurcOrderForm {
    Q_OBJECT
public:
    explicit TfrmPurcOrderAdd(QWidget* parent = nullptr);

    void FormShow() override;
    void SetNew();
    void ShowHQ1();
    void ShowRemark();
    void sbInsClick() override;

private:
    bool m_stored = false;
};

extern QPointer<TfrmPurcOrderAdd> frmPurcOrderAdd;
