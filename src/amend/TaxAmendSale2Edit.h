#pragma once
#include "amend/AmendPairForm.h"

#include <QPointer>

// "매출 수정세금계산서 [2장 수정]": the stored two-sheet amendment of a tax invoice, saved while unsent and sent.
class TfrmTaxAmendSale2Edit : public AmendPairForm {
    Q_OBJECT
public:
    explicit TfrmTaxAmendSale2Edit(QWidget* parent = nullptr);
};

extern QPointer<TfrmTaxAmendSale2Edit> frmTaxAmendSale2Edit;
