#pragma once
#include "reports/InvoiceTotalsScreen.h"

#include <QPointer>

// "계산서 합계표": the sales and purchase summaries of a VAT period.
class TfrmTaxFInvoiceTable : public InvoiceTotalsScreen {
    Q_OBJECT
public:
    explicit TfrmTaxFInvoiceTable(QWidget* parent = nullptr) : InvoiceTotalsScreen(InvoiceTotals::Kind::TaxFree, parent) {}
};

extern QPointer<TfrmTaxFInvoiceTable> frmTaxFInvoiceTable;
