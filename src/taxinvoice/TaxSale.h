#pragma once
#include "taxinvoice/TaxListScreen.h"

#include <QPointer>

// "매출 세금계산서": the tax invoices of taxSale1.
class TfrmTaxSale : public TaxListScreen {
    Q_OBJECT
public:
    explicit TfrmTaxSale(QWidget* parent = nullptr) : TaxListScreen(InvoiceKind::Taxed, parent) {}
};

extern QPointer<TfrmTaxSale> frmTaxSale;
