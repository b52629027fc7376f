#pragma once
#include "taxinvoice/TaxInvoiceForm.h"

#include <QPointer>

// "매입 세금계산서 입력": a tax invoice a supplier sent, keyed in by hand with
// its approval number. The pickers write into it under "TAPA"; saving
// stores it and closes the screen.
class TfrmTaxPurcAdd : public TaxInvoiceForm {
    Q_OBJECT
public:
    explicit TfrmTaxPurcAdd(QWidget* parent = nullptr);
    void FormShow() override;
    bool SaveTaxPurc() { return saveInvoice(); }
};

extern QPointer<TfrmTaxPurcAdd> frmTaxPurcAdd;
