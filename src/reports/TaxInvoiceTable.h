#pragma once
#include "reports/InvoiceTotalsScreen.h"

#include <QPointer>

// "세금계산서 합계표": the sales and purchase summaries of a VAT period.
class TfrmTaxInvoiceTable : public InvoiceTotalsScreen {
    Q_OBJECT
public:
    explicit TfrmTaxInvoiceTable(QWidget* parent = nullptr) : InvoiceTotalsScreen(InvoiceTotals::Kind::Taxed, parent) {}
};

extern QPointer<TfrmTaxInvoiceTable> frmTaxInvoiceTable;
