/*
 * Opens the tax-free purchase invoice form in change mode.
 */
#include "taxinvoice/TaxFreePurcEdit.h"

QPointer<TfrmTaxFreePurcEdit> frmTaxFreePurcEdit;

TfrmTaxFreePurcEdit::TfrmTaxFreePurcEdit(QWidget* parent)
    : TaxInvoiceForm(DocMode::Change, InvoiceKind::TaxFree, QStringLiteral("TFPE"), QStringLiteral("frmTaxFreePurcEdit"), parent,
                     TradeSide::Purchase)
{
    setObjectName(QStringLiteral("frmTaxFreePurcEdit"));
    setWindowTitle(QStringLiteral("매입 계산서 수정"));
}

void TfrmTaxFreePurcEdit::FormShow()
{
    // This blanks key and sheet, so an invoice must be loaded after FormShow.
    SetNew();
}
