#pragma once
#include "taxinvoice/TaxInvoiceForm.h"

#include <QPointer>

// "매입 계산서 수정": a stored tax-free purchase invoice, changed and saved
// again. Opened with openTaxInvoiceEdit; the pickers write under "TFPE".
class TfrmTaxFreePurcEdit : public TaxInvoiceForm {
    Q_OBJECT
public:
    explicit TfrmTaxFreePurcEdit(QWidget* parent = nullptr);
    void FormShow() override;
    bool SaveTaxFreePurc() { return saveInvoice(); }
};

extern QPointer<TfrmTaxFreePurcEdit> frmTaxFreePurcEdit;
