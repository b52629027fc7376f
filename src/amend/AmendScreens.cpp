/*
 * Makes the amendment screens reachable: the two selection screens are registered by name with a
 * factory and their form variable, and AmendOpeners receives the callbacks for starting and
 * reopening an amendment.
 */
#include "amend/AmendScreens.h"

#include "amend/AmendWindows.h"
#include "amend/SelectIssue.h"
#include "shell/ScreenRegistry.h"
#include "taxinvoice/AmendOpeners.h"

void registerAmendScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("frmSelectIssue"), [] { return new TfrmSelectIssue; }, &frmSelectIssue);
    ScreenRegistry::registerScreen(QStringLiteral("frmSelectIssueFree"), [] { return new TfrmSelectIssueFree; },
                                   &frmSelectIssueFree);
    registerAmendWindows();
    AmendOpeners::set({[](InvoiceKind kind, const QString& issueId) { openSelectIssue(kind, issueId); },
                       [](InvoiceKind kind, const QString& key, const QString& code) {
                           // These two reasons are made on two sheets and need the pair window;
                           // other codes open on one sheet, which is also told the code.
                           if (code == QLatin1String("01") || code == QLatin1String("05"))
                               openAmendPairChange(kind, key);
                           else
                               openAmendChange(kind, key, code);
                       }});
}
