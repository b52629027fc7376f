#pragma once
#include <QString>

class TaxInvoiceForm;

// The issuance buttons of the sales invoice change screens.
namespace TaxDocButtons {
// "전자세금계산서" / "전자계산서": a notice for an invoice already sent, else the
// date checks and the issuance window.
void sbSendNTSClick(TaxInvoiceForm* form);
// "이메일 재전송": the issued invoice mailed again to the first address.
void sbSendMailClick(TaxInvoiceForm* form);
// "수정세금계산서 작성" / "수정계산서 작성".
void sbAmendClick(TaxInvoiceForm* form);
// Asks the service to mail the issued invoice to one checked address and says how it went.
void mailIssued(const QString& address, const QString& issueId);
// Whether the signed-in user may issue ("frmTaxDoc").
bool mayIssue();
}
