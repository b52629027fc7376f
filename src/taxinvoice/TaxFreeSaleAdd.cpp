/*
 * Opens a tax-free sales invoice form in entry mode, ready for a new document.
 */
#include "taxinvoice/TaxFreeSaleAdd.h"

QPointer<TfrmTaxFreeSaleAdd> frmTaxFreeSaleAdd;

TfrmTaxFreeSaleAdd::TfrmTaxFreeSaleAdd(QWidget* parent)
    : TaxInvoiceForm(DocMode::Entry, InvoiceKind::TaxFree, QStringLiteral("TFSA"), QStringLiteral("frmTaxFreeSaleAdd"),
                     parent)
{
    setObjectName(QStringLiteral("frmTaxFreeSaleAdd"));
    setWindowTitle(QStringLiteral("매출 계산서 입력"));
}

void TfrmTaxFreeSaleAdd::FormShow()
{
    // Resets the sheet first; ShowHQ1 then works on it.
    SetNew();
    ShowHQ1();
}
