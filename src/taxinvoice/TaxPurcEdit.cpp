/*
 * Sets up the shared invoice form for changing taxed purchase invoices; showing it loads no
 * invoice, which openTaxInvoiceEdit does through ShowData.
 */
#include "taxinvoice/TaxPurcEdit.h"

QPointer<TfrmTaxPurcEdit> frmTaxPurcEdit;

TfrmTaxPurcEdit::TfrmTaxPurcEdit(QWidget* parent)
    : TaxInvoiceForm(DocMode::Change, InvoiceKind::Taxed, QStringLiteral("TAPE"), QStringLiteral("frmTaxPurcEdit"), parent,
                     TradeSide::Purchase)
{
    setObjectName(QStringLiteral("frmTaxPurcEdit"));
    setWindowTitle(QStringLiteral("매입 세금계산서 수정"));
}

void TfrmTaxPurcEdit::FormShow()
{
    SetNew();
}
