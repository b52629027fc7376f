#pragma once
#include "ui/ChildForm.h"

#include <QPointer>

class MaskEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;

// "상품 재고조정 입력": the products with stock rows and their stock, a signed
// adjustment and a remark typed per product, saved as one batch on a date.
class TfrmStockAdjustAdd : public ChildForm {
    Q_OBJECT
public:
    explicit TfrmStockAdjustAdd(QWidget* parent = nullptr);

    enum Col { ColPk, ColOrg, ColCode, ColName, ColSize, ColUnit, ColPrice, ColStock, ColQty, ColMemo };

    QPushButton *sbExit, *sbIns, *sbDate;
    MaskEdit* dpDate;
    QComboBox* coWareHouse;
    QLineEdit *edHQ2PK, *edPK;
    QLabel* laList;
    StringGrid* stList;

    void ShowHQ2();
    void ShowProd();
    void sbInsClick();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

extern QPointer<TfrmStockAdjustAdd> frmStockAdjustAdd;
