#pragma once
#include "amend/AmendSheetForm.h"

#include <QPointer>

// "매출 수정계산서 [1장 수정]": a stored one-sheet amendment: changed while unsent, sent, mailed again, amended again.
class TfrmTaxFreeAmendSale1Edit : public AmendSheetForm {
    Q_OBJECT
public:
    explicit TfrmTaxFreeAmendSale1Edit(QWidget* parent = nullptr);
};

extern QPointer<TfrmTaxFreeAmendSale1Edit> frmTaxFreeAmendSale1Edit;
