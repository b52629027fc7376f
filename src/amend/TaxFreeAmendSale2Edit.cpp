/*
 * Runs AmendPairForm in change mode for tax-free invoices; the constructor only passes mode, kind
 * and codes on and sets the name and title.
 */
#include "amend/TaxFreeAmendSale2Edit.h"

QPointer<TfrmTaxFreeAmendSale2Edit> frmTaxFreeAmendSale2Edit;

TfrmTaxFreeAmendSale2Edit::TfrmTaxFreeAmendSale2Edit(QWidget* parent)
    : AmendPairForm(DocMode::Change, InvoiceKind::TaxFree, QStringLiteral("TFA2E"), QStringLiteral("frmTaxFreeAmendSale2Edit"), parent)
{
    setObjectName(QStringLiteral("frmTaxFreeAmendSale2Edit"));
    setWindowTitle(QStringLiteral("매출 수정계산서 [2장 수정]"));
}
