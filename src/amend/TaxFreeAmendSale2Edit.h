#pragma once
#include "amend/AmendPairForm.h"

#include <QPointer>

// "매출 수정계산서 [2장 수정]": the stored two-sheet amendment of a tax-free invoice, saved while unsent and sent.
class TfrmTaxFreeAmendSale2Edit : public AmendPairForm {
    Q_OBJECT
public:
    explicit TfrmTaxFreeAmendSale2Edit(QWidget* parent = nullptr);
};

extern QPointer<TfrmTaxFreeAmendSale2Edit> frmTaxFreeAmendSale2Edit;
