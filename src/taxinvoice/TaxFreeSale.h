#pragma once
#include "taxinvoice/TaxListScreen.h"

#include <QPointer>

// "매출 계산서": the tax-free invoices of taxFreeSale1.
class TfrmTaxFreeSale : public TaxListScreen {
    Q_OBJECT
public:
    explicit TfrmTaxFreeSale(QWidget* parent = nullptr) : TaxListScreen(InvoiceKind::TaxFree, parent) {}
};

extern QPointer<TfrmTaxFreeSale> frmTaxFreeSale;
