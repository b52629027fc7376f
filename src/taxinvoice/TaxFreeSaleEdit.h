#pragma once
#include "taxinvoice/TaxInvoiceForm.h"

#include <QPointer>

// "매출 계산서 수정": the change screen of a stored tax-free invoice, as the tax
// invoice's; only the administrator sees its issuance, e-mail and amendment
// buttons. The pickers write into it under "TFSE".
class TfrmTaxFreeSaleEdit : public TaxInvoiceForm {
    Q_OBJECT
public:
    explicit TfrmTaxFreeSaleEdit(QWidget* parent = nullptr);
    void FormShow() override;
    bool SaveTaxSale() { return saveInvoice(); }
};

extern QPointer<TfrmTaxFreeSaleEdit> frmTaxFreeSaleEdit;
