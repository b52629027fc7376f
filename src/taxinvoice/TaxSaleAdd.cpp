/*
 * Sets up the shared invoice form for entering taxed sales invoices by hand; each showing runs
 * SetNew, then ShowHQ1.
 */
#include "taxinvoice/TaxSaleAdd.h"

QPointer<TfrmTaxSaleAdd> frmTaxSaleAdd;

TfrmTaxSaleAdd::TfrmTaxSaleAdd(QWidget* parent)
    : TaxInvoiceForm(DocMode::Entry, InvoiceKind::Taxed, QStringLiteral("TASA"), QStringLiteral("frmTaxSaleAdd"), parent)
{
    setObjectName(QStringLiteral("frmTaxSaleAdd"));
    setWindowTitle(QStringLiteral("매출 세금계산서 입력"));
}

void TfrmTaxSaleAdd::FormShow()
{
    SetNew();
    ShowHQ1();
}
