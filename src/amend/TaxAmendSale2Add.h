#pragma once
#include "amend/AmendPairForm.h"

#include <QPointer>

// "매출 수정세금계산서 [2장 입력]": a new two-sheet amendment of an issued invoice, from the choice of reason.
class TfrmTaxAmendSale2Add : public AmendPairForm {
    Q_OBJECT
public:
    explicit TfrmTaxAmendSale2Add(QWidget* parent = nullptr);
};

extern QPointer<TfrmTaxAmendSale2Add> frmTaxAmendSale2Add;
