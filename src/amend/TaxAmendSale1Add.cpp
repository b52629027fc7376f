/*
 * Ties the shared AmendSheetForm to entry mode and taxed invoices; only the codes, object name and
 * title are set here.
 */
#include "amend/TaxAmendSale1Add.h"

QPointer<TfrmTaxAmendSale1Add> frmTaxAmendSale1Add;

TfrmTaxAmendSale1Add::TfrmTaxAmendSale1Add(QWidget* parent)
    : AmendSheetForm(DocMode::Entry, InvoiceKind::Taxed, QStringLiteral("TSA1A"), QStringLiteral("frmTaxAmendSale1Add"), parent)
{
    setObjectName(QStringLiteral("frmTaxAmendSale1Add"));
    setWindowTitle(QStringLiteral("매출 수정세금계산서 [1장 입력]"));
}
