/*
 * Ties the shared AmendPairForm, which handles two sheets, to entry mode and taxed invoices, with
 * its own names and title.
 */
#include "amend/TaxAmendSale2Add.h"

QPointer<TfrmTaxAmendSale2Add> frmTaxAmendSale2Add;

TfrmTaxAmendSale2Add::TfrmTaxAmendSale2Add(QWidget* parent)
    : AmendPairForm(DocMode::Entry, InvoiceKind::Taxed, QStringLiteral("TSA2A"), QStringLiteral("frmTaxAmendSale2Add"), parent)
{
    setObjectName(QStringLiteral("frmTaxAmendSale2Add"));
    setWindowTitle(QStringLiteral("매출 수정세금계산서 [2장 입력]"));
}
