/*
 * Runs AmendPairForm in entry mode for tax-free invoices; it differs from the taxed screen in
 * kind, codes, object name and title.
 */
#include "amend/TaxFreeAmendSale2Add.h"

QPointer<TfrmTaxFreeAmendSale2Add> frmTaxFreeAmendSale2Add;

TfrmTaxFreeAmendSale2Add::TfrmTaxFreeAmendSale2Add(QWidget* parent)
    : AmendPairForm(DocMode::Entry, InvoiceKind::TaxFree, QStringLiteral("TFA2A"), QStringLiteral("frmTaxFreeAmendSale2Add"), parent)
{
    setObjectName(QStringLiteral("frmTaxFreeAmendSale2Add"));
    setWindowTitle(QStringLiteral("매출 수정계산서 [2장 입력]"));
}
