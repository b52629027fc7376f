#pragma once
#include "taxinvoice/TaxInvoice.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// What the issuance reports for one sheet once its send ended, whatever came
// of it: the sheet's key, whether it is sheet B of a pair, and the row as stored.
struct IssueResult {
    QString key;
    bool sheetB = false;
    TaxInvoice stored;
};

// What a screen hands to the issuance window: the kind of send ("TAS", "TFS",
// "TA1", "TF1", "TA2", "TF2"), the stored keys (sheet B's for two sheets) and
// the receiver's addresses and names, taken from the stored invoice. The
// issuance reports each sheet it sent through `issued`, as stored after the
// send; the opener shows it.
struct IssueRequest {
    QString title;      // the window's heading
    QString client;
    QString pk, pkB;
    QString custEmail1, custEmail2, custCpPn, custCpName, custCName, hqCName;
    std::function<void(const IssueResult&)> issued;
    QPointer<QWidget> opener;   // the window the send started from: in front again when the issuance closes
};
