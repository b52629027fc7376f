/*
 * Runs AmendSheetForm in change mode for tax-free invoices; mode and kind are passed to the base,
 * and only names and title are added.
 */
#include "amend/TaxFreeAmendSale1Edit.h"

QPointer<TfrmTaxFreeAmendSale1Edit> frmTaxFreeAmendSale1Edit;

TfrmTaxFreeAmendSale1Edit::TfrmTaxFreeAmendSale1Edit(QWidget* parent)
    : AmendSheetForm(DocMode::Change, InvoiceKind::TaxFree, QStringLiteral("TFA1E"), QStringLiteral("frmTaxFreeAmendSale1Edit"), parent)
{
    setObjectName(QStringLiteral("frmTaxFreeAmendSale1Edit"));
    setWindowTitle(QStringLiteral("매출 수정계산서 [1장 수정]"));
}
