#pragma once
#include "taxinvoice/TaxInvoiceForm.h"

// One sheet of an amended sales invoice (수정세금계산서, 수정계산서) made on one
// sheet (reasons 02, 03, 04, 06): the invoice sheet with the amended
// invoice's parties and type fixed and the reason shown; the chain is part of
// the sheet's document. Entry mode starts from an issued invoice; change mode
// shows a stored amendment, sends it and amends it again.
class AmendSheetForm : public TaxInvoiceForm {
    Q_OBJECT
public:
    AmendSheetForm(DocMode mode, InvoiceKind kind, const QString& callerCode, const QString& formVar,
                   QWidget* parent = nullptr);

    QLineEdit* edAmendText;

    // Entry: the sheet the reason starts from for the invoice stored under `key`.
    // Change: the amendment stored under `key`, shown for `code`.
    void ShowData(const QString& key, const QString& code);
    bool SaveTaxSale() { return saveInvoice(); }

protected:
    TaxSaleStore::SaveResult store(TaxInvoice& inv) override;
    void loadDocument(const QString& key) override;

private:
    // The amendment onto the sheet as the reason `code` shows it.
    void showAmendment(TaxInvoice inv, const QString& code);
    // The reason the change screen was opened for; empty: the stored one.
    QString m_openedFor;
};
