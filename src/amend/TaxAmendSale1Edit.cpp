/*
 * Opens AmendSheetForm in change mode for taxed invoices; the base class does the work, this one
 * supplies names and title.
 */
#include "amend/TaxAmendSale1Edit.h"

QPointer<TfrmTaxAmendSale1Edit> frmTaxAmendSale1Edit;

TfrmTaxAmendSale1Edit::TfrmTaxAmendSale1Edit(QWidget* parent)
    : AmendSheetForm(DocMode::Change, InvoiceKind::Taxed, QStringLiteral("TSA1E"), QStringLiteral("frmTaxAmendSale1Edit"), parent)
{
    setObjectName(QStringLiteral("frmTaxAmendSale1Edit"));
    setWindowTitle(QStringLiteral("매출 수정세금계산서 [1장 수정]"));
}
