/*
 * Opens the tax-free sales invoice form in change mode, without the issuing buttons for users who
 * may not issue.
 */
#include "taxinvoice/TaxFreeSaleEdit.h"

#include "taxinvoice/TaxDocButtons.h"

#include <QPushButton>

QPointer<TfrmTaxFreeSaleEdit> frmTaxFreeSaleEdit;

TfrmTaxFreeSaleEdit::TfrmTaxFreeSaleEdit(QWidget* parent)
    : TaxInvoiceForm(DocMode::Change, InvoiceKind::TaxFree, QStringLiteral("TFSE"),
                     QStringLiteral("frmTaxFreeSaleEdit"), parent)
{
    setObjectName(QStringLiteral("frmTaxFreeSaleEdit"));
    setWindowTitle(QStringLiteral("매출 계산서 수정"));
}

void TfrmTaxFreeSaleEdit::FormShow()
{
    // Issuing is the issuance right's, whoever holds it.
    if (!TaxDocButtons::mayIssue()) {
        // The base form creates these buttons for a sales change screen, so they exist here.
        sbSendNTS->setVisible(false);
        sbSendMail->setVisible(false);
        sbAmend->setVisible(false);
    }
    SetNew();
}
