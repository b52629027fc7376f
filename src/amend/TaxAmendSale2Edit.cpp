/*
 * Opens AmendPairForm in change mode for taxed invoices; the two-sheet behaviour is the base's,
 * the names and title are its own.
 */
#include "amend/TaxAmendSale2Edit.h"

QPointer<TfrmTaxAmendSale2Edit> frmTaxAmendSale2Edit;

TfrmTaxAmendSale2Edit::TfrmTaxAmendSale2Edit(QWidget* parent)
    : AmendPairForm(DocMode::Change, InvoiceKind::Taxed, QStringLiteral("TSA2E"), QStringLiteral("frmTaxAmendSale2Edit"), parent)
{
    setObjectName(QStringLiteral("frmTaxAmendSale2Edit"));
    setWindowTitle(QStringLiteral("매출 수정세금계산서 [2장 수정]"));
}
