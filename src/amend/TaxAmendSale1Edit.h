#pragma once
#include "amend/AmendSheetForm.h"

#include <QPointer>

// "매출 수정세금계산서 [1장 수정]": a stored one-sheet amendment: changed while unsent, sent, mailed again, amended again.
class TfrmTaxAmendSale1Edit : public AmendSheetForm {
    Q_OBJECT
public:
    explicit TfrmTaxAmendSale1Edit(QWidget* parent = nullptr);
};

extern QPointer<TfrmTaxAmendSale1Edit> frmTaxAmendSale1Edit;
