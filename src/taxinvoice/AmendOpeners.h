#pragma once
#include "taxinvoice/TaxInvoice.h"

#include <QString>
#include <functional>

// The amendment screens live above the invoice screens; the invoice lists
// and change screens reach them through what the amendment unit registers.
namespace AmendOpeners {

struct Openers {
    // The choice of reason for the invoice of this approval number.
    std::function<void(InvoiceKind, const QString& issueId)> chooser;
    // The change screen of a stored amendment (its key and reason code).
    std::function<void(InvoiceKind, const QString& key, const QString& code)> change;
};

void set(Openers o);
const Openers& get();

}
