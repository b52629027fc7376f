#pragma once
#include "taxinvoice/TaxInvoiceForm.h"

#include <QPointer>

// "매입 계산서 입력": a tax-free invoice a supplier sent, the purchase tax
// invoice entry without tax. The pickers write into it under "TFPA".
class TfrmTaxFreePurcAdd : public TaxInvoiceForm {
    Q_OBJECT
public:
    explicit TfrmTaxFreePurcAdd(QWidget* parent = nullptr);
    void FormShow() override;
    bool SaveTaxFreePurc() { return saveInvoice(); }
};

extern QPointer<TfrmTaxFreePurcAdd> frmTaxFreePurcAdd;
