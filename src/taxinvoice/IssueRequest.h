#pragma once
#include <QString>

class TfrmTaxDoc;

// What a screen hands to the issuance window: the kind of send ("TAS", "TFS",
// "TA1", "TF1", "TA2", "TF2"), the stored keys (sheet B's for two sheets) and
// the receiver's addresses and names, taken from the stored invoice.
struct IssueRequest {
    QString title;      // the window's heading
    QString client;
    QString pk, pkB;
    QString custEmail1, custEmail2, custCpPn, custCpName, custCName, hqCName;
};

// Brings the issuance window to the front (or opens it) for the request.
TfrmTaxDoc* openIssuance(const IssueRequest& r);
