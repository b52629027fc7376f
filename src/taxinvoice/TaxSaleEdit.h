#pragma once
#include "taxinvoice/TaxInvoiceForm.h"

#include <QPointer>

// "매출 세금계산서 수정": a stored sales tax invoice, changed and saved while it
// has not been handed to the issuance service; afterwards printed and shown
// only. Opened on an invoice with openTaxInvoiceEdit; the pickers write into
// it under "TASE".
class TfrmTaxSaleEdit : public TaxInvoiceForm {
    Q_OBJECT
public:
    explicit TfrmTaxSaleEdit(QWidget* parent = nullptr);
    void FormShow() override;
    bool SaveTaxSale() { return saveInvoice(); }
};

extern QPointer<TfrmTaxSaleEdit> frmTaxSaleEdit;

// Brings the change screen of the kind to the front or creates it, then shows
// the invoice stored under `key`. A window holding unsaved changes of another
// invoice asks first; kept, it stays as it is. nullptr when it was kept.
// On the purchase side the purchase change screens (TaxPurcEdit, TaxFreePurcEdit).
TaxInvoiceForm* openTaxInvoiceEdit(InvoiceKind kind, const QString& key, TradeSide side = TradeSide::Sale);
