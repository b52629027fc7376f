#pragma once
#include "purchase/PurcStatementForm.h"

#include <QPointer>

// "매입거래 입력": a new purchase statement, typed with the pickers under "TRPA"
// and stored through PurcStatementStore; the screen closes once it is stored.
class TfrmTransPurcAdd : public PurcStatementForm {
    Q_OBJECT
public:
    explicit TfrmTransPurcAdd(QWidget* parent = nullptr);

    void FormShow() override;
    void SetNew();
    void sbInsClick();

    // A supplier chosen dates the statement today.
    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;
};

extern QPointer<TfrmTransPurcAdd> frmTransPurcAdd;
