#pragma once
#include "taxinvoice/TaxInvoiceForm.h"

#include <QPointer>

// "매입 세금계산서 수정": a stored purchase tax invoice, changed and saved again
// under its key. Opened on an invoice with openTaxInvoiceEdit; the pickers
// write into it under "TAPE".
class TfrmTaxPurcEdit : public TaxInvoiceForm {
    Q_OBJECT
public:
    explicit TfrmTaxPurcEdit(QWidget* parent = nullptr);
    void FormShow() override;
    bool SaveTaxPurc() { return saveInvoice(); }
};

extern QPointer<TfrmTaxPurcEdit> frmTaxPurcEdit;
