#pragma once
#include "amend/AmendSheetForm.h"

#include <QPointer>

// "매출 수정계산서 [1장 입력]": a new one-sheet amendment of an issued invoice, from the choice of reason.
class TfrmTaxFreeAmendSale1Add : public AmendSheetForm {
    Q_OBJECT
public:
    explicit TfrmTaxFreeAmendSale1Add(QWidget* parent = nullptr);
};

extern QPointer<TfrmTaxFreeAmendSale1Add> frmTaxFreeAmendSale1Add;
