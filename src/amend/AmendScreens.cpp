#include "amend/AmendScreens.h"

#include "amend/AmendPairForm.h"
#include "amend/AmendSheetForm.h"
#include "amend/SelectIssue.h"
#include "amend/TaxAmendSale1Add.h"
#include "amend/TaxAmendSale1Edit.h"
#include "amend/TaxAmendSale2Add.h"
#include "amend/TaxAmendSale2Edit.h"
#include "amend/TaxFreeAmendSale1Add.h"
#include "amend/TaxFreeAmendSale1Edit.h"
#include "amend/TaxFreeAmendSale2Add.h"
#include "amend/TaxFreeAmendSale2Edit.h"
#include "shell/ScreenRegistry.h"
#include "taxinvoice/AmendOpeners.h"
#include "ui/Messages.h"

namespace {

void registerForms()
{
    ScreenRegistry::registerScreen(QStringLiteral("frmSelectIssue"), [] { return new TfrmSelectIssue; }, &frmSelectIssue);
    ScreenRegistry::registerScreen(QStringLiteral("frmSelectIssueFree"), [] { return new TfrmSelectIssueFree; },
                                   &frmSelectIssueFree);
    // Opened by the choice of reason and the invoice lists, never by the menu.
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxAmendSale1Add"), [] { return new TfrmTaxAmendSale1Add; },
                                   &frmTaxAmendSale1Add);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxAmendSale1Edit"), [] { return new TfrmTaxAmendSale1Edit; },
                                   &frmTaxAmendSale1Edit);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreeAmendSale1Add"), [] { return new TfrmTaxFreeAmendSale1Add; },
                                   &frmTaxFreeAmendSale1Add);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreeAmendSale1Edit"), [] { return new TfrmTaxFreeAmendSale1Edit; },
                                   &frmTaxFreeAmendSale1Edit);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxAmendSale2Add"), [] { return new TfrmTaxAmendSale2Add; },
                                   &frmTaxAmendSale2Add);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxAmendSale2Edit"), [] { return new TfrmTaxAmendSale2Edit; },
                                   &frmTaxAmendSale2Edit);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreeAmendSale2Add"), [] { return new TfrmTaxFreeAmendSale2Add; },
                                   &frmTaxFreeAmendSale2Add);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreeAmendSale2Edit"), [] { return new TfrmTaxFreeAmendSale2Edit; },
                                   &frmTaxFreeAmendSale2Edit);
}

}

void registerAmendScreens()
{
    registerForms();
    AmendOpeners::set({[](InvoiceKind kind, const QString& issueId) { openSelectIssue(kind, issueId); },
                       [](InvoiceKind kind, const QString& key, const QString& code) {
                           if (code == QLatin1String("01") || code == QLatin1String("05"))
                               openAmendPairChange(kind, key);
                           else
                               openAmendChange(kind, key, code);
                       }});
}

QWidget* amendWindow(const QString& name)
{
    return ScreenRegistry::window(name);
}

QWidget* openAmendScreen(const QString& name)
{
    // The forms only: what the invoice screens reach stays as the program set it.
    if (!ScreenRegistry::isRegistered(name))
        registerForms();
    return ScreenRegistry::open(name);
}
