/*
 * Sets up the shared invoice form for entering taxed purchase invoices by hand; each showing runs
 * SetNew first and ShowHQ1 after it.
 */
#include "taxinvoice/TaxPurcAdd.h"

QPointer<TfrmTaxPurcAdd> frmTaxPurcAdd;

TfrmTaxPurcAdd::TfrmTaxPurcAdd(QWidget* parent)
    : TaxInvoiceForm(DocMode::Entry, InvoiceKind::Taxed, QStringLiteral("TAPA"), QStringLiteral("frmTaxPurcAdd"), parent,
                     TradeSide::Purchase)
{
    setObjectName(QStringLiteral("frmTaxPurcAdd"));
    setWindowTitle(QStringLiteral("매입 세금계산서 입력"));
}

void TfrmTaxPurcAdd::FormShow()
{
    SetNew();
    ShowHQ1();
}
