#pragma once
#include "sales/SaleStatementForm.h"
#include "sales/SalesScreens.h"

#include <QPointer>

// "매출거래 입력": a new sales statement. The screen copies its widgets into a
// SaleStatement and hands it to SaleStatementStore; the pickers and quick-add
// dialogs write into it through the caller targets under "TRSA".
class TfrmTransSaleAdd : public SaleStatementForm {
    Q_OBJECT
public:
    explicit TfrmTransSaleAdd(QWidget* parent = nullptr);

    void FormShow() override;
    void ReadyForm();
    void SetNew();

    void sbInsClick();
    void sbAddClick();
    void sbExitClick();
};

extern QPointer<TfrmTransSaleAdd> frmTransSaleAdd;
