#pragma once
#include "sales/SaleStatementForm.h"

#include <QPointer>

// "매출거래 - 반품자료 입력": goods a customer gives back, made from a stored
// sales statement. The screen shows a copy of the source statement; the user
// trims it to what comes back, and saving stores a new statement under a return
// key with its amounts, quantities, money-book row and stock rows negated. The
// pickers write into it under "TRSR". It neither prints nor exports.
class TfrmTransSaleReturnAdd : public SaleStatementForm {
    Q_OBJECT
public:
    explicit TfrmTransSaleReturnAdd(QWidget* parent = nullptr);

    // Copies the statement whose key stands in edPK onto the screen, dated today.
    void ShowFirst();
    void sbInsClick();
    void sbExitClick();

protected:
    void transDateLeft() override;
    void transDateKey() override;
    void quickAddProduct(int row) override;
};

extern QPointer<TfrmTransSaleReturnAdd> frmTransSaleReturnAdd;

// "반품" of the change screen: the return screen brought to the front or opened
// for the statement `sourceKey`, placed 100 pixels right of and below `opener`,
// with the opener's VAT choice; logged as the change screen's "반품".
TfrmTransSaleReturnAdd* openTransSaleReturnAdd(const QString& sourceKey, bool vatOn, QWidget* opener = nullptr);
