#pragma once
#include "taxinvoice/IssueRequest.h"
#include "taxinvoice/TaxInvoice.h"

#include <QString>

// What the issuance buttons of every invoice window decide, on values: who
// may issue, whether a stored invoice may be sent today, the request handed
// to the issuance window, the e-mail sent again and the amendment chooser.
namespace TaxDocButtons {
// "이메일 재전송": the checks (an address, a successful send, a plain
// address), then the mail.
void mailAgain(const QString& address, const QString& issueId, const QString& resultText);
// The notice for an invoice already issued: its result a success or not.
void showIssuedNotice(bool success);
// The send's date checks on the stored invoice (a future date, a late one,
// before electronic invoicing, an earlier year); false when the user was
// stopped.
bool datesAllowSend(const TaxInvoice& inv);
// Whether the signed-in user may issue ("frmTaxDoc").
bool mayIssue();
// The request for a stored invoice (`sheet`), or for a stored pair (sheet A
// and `sheetB`, whose buyer receives it): kind, title, keys and receiver as stored.
IssueRequest request(const TaxInvoice& sheet, const TaxInvoice* sheetB = nullptr);
// "수정세금계산서 작성" / "수정계산서 작성": the chooser for this approval
// number, for a user holding its right.
void openAmendChooser(InvoiceKind kind, const QString& issueId);
}
