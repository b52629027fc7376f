#include "taxinvoice/IssueRequest.h"

#include "taxinvoice/TaxDoc.h"
#include "ui/WindowRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmTaxDoc* openIssuance(const IssueRequest& r)
{
    TfrmTaxDoc* doc = WindowRegistry::showChild(frmTaxDoc, [] { return new TfrmTaxDoc; });
    doc->laTitle->setText(r.title);
    doc->edClient->setText(r.client);
    doc->edPK->setText(r.pk);
    doc->edPKB->setText(r.pkB);
    doc->edCustEmail1->setText(r.custEmail1);
    doc->edCustEmail2->setText(r.custEmail2);
    doc->edIssueid->clear();
    doc->edCustCpPn->setText(r.custCpPn);
    doc->edHQCName->setText(r.hqCName);
    doc->edCustCName->setText(r.custCName);
    doc->edCustCpName->setText(r.custCpName);
    doc->sbSendNTS->setEnabled(true);
    return doc;
}
