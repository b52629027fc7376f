#pragma once
#include "taxinvoice/TaxInvoice.h"

#include <QString>

class AmendPairForm;
class AmendSheetForm;

// The amendment windows opened by their form variables through the screen
// registry, from above both the windows and the screens made of them. Each
// brings its screen to the front or creates it and fills it; a screen holding
// unsaved input asks first and stays as it is when the user keeps it.

// Registers the one- and two-sheet amendment screens (again where done).
void registerAmendWindows();

// One sheet (reasons 02, 03, 04, 06): entry from the issued invoice under
// `originalKey`; change of the amendment stored under `key`, shown for `code`.
// nullptr when it was kept or nothing was found.
AmendSheetForm* openAmendEntry(InvoiceKind kind, const QString& originalKey, const QString& reason);
AmendSheetForm* openAmendChange(InvoiceKind kind, const QString& key, const QString& code);

// Two sheets (reasons 01, 05): entry for `reason` of the invoice under
// `originalKey` (whole: a letter of credit for the whole invoice); change of
// the stored pair of which `key` is either sheet. nullptr when kept, or when
// nothing was found or the pair is not stored whole.
AmendPairForm* openAmendPairEntry(InvoiceKind kind, const QString& originalKey, const QString& reason, bool whole);
AmendPairForm* openAmendPairChange(InvoiceKind kind, const QString& key);
