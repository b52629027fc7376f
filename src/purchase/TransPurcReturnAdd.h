#pragma once
#include "purchase/PurcStatementForm.h"

#include <QPointer>

// "매입거래 - 반품자료 입력": goods given back to a supplier, made from a stored
// purchase statement. The screen shows a copy of it dated today; the user trims
// it to what goes back, and saving stores a new statement under a return key
// with its figures negated. The pickers write into it under "TRPR".
class TfrmTransPurcReturnAdd : public PurcStatementForm {
    Q_OBJECT
public:
    explicit TfrmTransPurcReturnAdd(QWidget* parent = nullptr);

    // Copies the statement whose key stands in edPK onto the screen, dated today.
    void ShowFirst();
    void sbInsClick();
    void sbExitClick();

protected:
    void transDateLeft() override;
    void transDateKey() override;
    void quickAddProduct(int row) override;
};

extern QPointer<TfrmTransPurcReturnAdd> frmTransPurcReturnAdd;

// "반품" of the change screen: the return screen for the statement `sourceKey`,
// 100 pixels right of and below `opener`, with the opener's VAT choice.
TfrmTransPurcReturnAdd* openTransPurcReturnAdd(const QString& sourceKey, bool vatOn, QWidget* opener = nullptr);
