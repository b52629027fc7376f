#pragma once
#include "taxinvoice/TaxInvoiceForm.h"

#include <QPointer>

// "매출 세금계산서 입력": a new sales tax invoice, written by hand. The
// pickers write into it under "TASA"; saving stores it and closes the screen.
class TfrmTaxSaleAdd : public TaxInvoiceForm {
    Q_OBJECT
public:
    explicit TfrmTaxSaleAdd(QWidget* parent = nullptr);
    void FormShow() override;
    bool SaveTaxSale() { return saveInvoice(); }
};

extern QPointer<TfrmTaxSaleAdd> frmTaxSaleAdd;
