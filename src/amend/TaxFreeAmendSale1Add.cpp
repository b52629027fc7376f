/*
 * The tax-free counterpart of the one-sheet entry screen: the same AmendSheetForm, given the
 * TaxFree kind and its own names and title.
 */
#include "amend/TaxFreeAmendSale1Add.h"

QPointer<TfrmTaxFreeAmendSale1Add> frmTaxFreeAmendSale1Add;

TfrmTaxFreeAmendSale1Add::TfrmTaxFreeAmendSale1Add(QWidget* parent)
    : AmendSheetForm(DocMode::Entry, InvoiceKind::TaxFree, QStringLiteral("TFA1A"), QStringLiteral("frmTaxFreeAmendSale1Add"), parent)
{
    setObjectName(QStringLiteral("frmTaxFreeAmendSale1Add"));
    setWindowTitle(QStringLiteral("매출 수정계산서 [1장 입력]"));
}
