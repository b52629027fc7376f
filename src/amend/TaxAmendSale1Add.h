#pragma once
#include "amend/AmendSheetForm.h"

#include <QPointer>

// "매출 수정세금계산서 [1장 입력]": a new one-sheet amendment of an issued invoice, from the choice of reason.
class TfrmTaxAmendSale1Add : public AmendSheetForm {
    Q_OBJECT
public:
    explicit TfrmTaxAmendSale1Add(QWidget* parent = nullptr);
};

extern QPointer<TfrmTaxAmendSale1Add> frmTaxAmendSale1Add;
