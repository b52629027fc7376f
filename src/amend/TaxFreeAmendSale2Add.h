#pragma once
#include "amend/AmendPairForm.h"

#include <QPointer>

// "매출 수정계산서 [2장 입력]": a new two-sheet amendment of an issued invoice, from the choice of reason.
class TfrmTaxFreeAmendSale2Add : public AmendPairForm {
    Q_OBJECT
public:
    explicit TfrmTaxFreeAmendSale2Add(QWidget* parent = nullptr);
};

extern QPointer<TfrmTaxFreeAmendSale2Add> frmTaxFreeAmendSale2Add;
