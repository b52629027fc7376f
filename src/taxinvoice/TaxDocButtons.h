#pragma once
#include <QString>

class TaxInvoiceForm;
struct TaxInvoice;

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
// The notice for an invoice already issued: its result a success or not.
void showIssuedNotice(bool success);
// The send's date checks on the stored invoice (a future date, a late one,
// before electronic invoicing, an earlier year); false when the user was
// stopped.
bool datesAllowSend(const TaxInvoice& inv);
// Whether the signed-in user may issue ("frmTaxDoc").
bool mayIssue();
}
