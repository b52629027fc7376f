#include "amend/AmendScreens.h"

#include "amend/AmendSheetForm.h"
#include "amend/SelectIssue.h"
#include "shell/ScreenRegistry.h"
#include "taxinvoice/AmendOpeners.h"
#include "ui/Messages.h"

void registerAmendScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("frmSelectIssue"), [] { return new TfrmSelectIssue; }, &frmSelectIssue);
    ScreenRegistry::registerScreen(QStringLiteral("frmSelectIssueFree"), [] { return new TfrmSelectIssueFree; },
                                   &frmSelectIssueFree);
    AmendOpeners::set({[](InvoiceKind kind, const QString& issueId) { openSelectIssue(kind, issueId); },
                       [](InvoiceKind kind, const QString& key, const QString& code) {
                           if (code == QLatin1String("01") || code == QLatin1String("05"))
                               Msg::show(QStringLiteral("본 기능은 곧 업데이트될 예정입니다."));
                           else
                               openAmendChange(kind, key, code);
                       }});
}
