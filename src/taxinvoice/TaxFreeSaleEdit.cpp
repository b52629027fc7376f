#include "taxinvoice/TaxFreeSaleEdit.h"

#include "shell/SessionState.h"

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
    if (Session::state().userId.toLower() != QLatin1String("admin")) {
        sbSendNTS->setVisible(false);
        sbSendMail->setVisible(false);
        sbAmend->setVisible(false);
    }
    SetNew();
}
