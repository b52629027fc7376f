#pragma once
#include "taxinvoice/TaxInvoiceForm.h"

#include <QPointer>

// "매출 계산서 입력": a new tax-free sales invoice, the tax invoice entry
// without tax. The pickers write into it under "TFSA".
class TfrmTaxFreeSaleAdd : public TaxInvoiceForm {
    Q_OBJECT
public:
    explicit TfrmTaxFreeSaleAdd(QWidget* parent = nullptr);
    void FormShow() override;
    bool SaveTaxFreeSale() { return saveInvoice(); }
};

extern QPointer<TfrmTaxFreeSaleAdd> frmTaxFreeSaleAdd;
