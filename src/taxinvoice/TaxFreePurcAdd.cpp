/*
 * Opens a tax-free purchase invoice form in entry mode, ready for a new document.
 */
#include "taxinvoice/TaxFreePurcAdd.h"

QPointer<TfrmTaxFreePurcAdd> frmTaxFreePurcAdd;

TfrmTaxFreePurcAdd::TfrmTaxFreePurcAdd(QWidget* parent)
    : TaxInvoiceForm(DocMode::Entry, InvoiceKind::TaxFree, QStringLiteral("TFPA"), QStringLiteral("frmTaxFreePurcAdd"), parent,
                     TradeSide::Purchase)
{
    setObjectName(QStringLiteral("frmTaxFreePurcAdd"));
    setWindowTitle(QStringLiteral("매입 계산서 입력"));
}

void TfrmTaxFreePurcAdd::FormShow()
{
    // SetNew goes first, as it resets the sheet ShowHQ1 then works on.
    SetNew();
    ShowHQ1();
}
