/*
 * Shows the issuance window through the window registry and passes it the request.
 */
#include "taxinvoice/IssueRequest.h"

#include "taxinvoice/TaxDoc.h"
#include "ui/WindowRegistry.h"

TfrmTaxDoc* openIssuance(const IssueRequest& r)
{
    TfrmTaxDoc* doc = WindowRegistry::showChild(frmTaxDoc, [] { return new TfrmTaxDoc; });
    doc->setRequest(r);
    return doc;
}
