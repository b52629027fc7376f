/*
 * Ties the names the program opens the sales invoice windows by to functions that build them, each
 * with the global pointer for that window. It also queues one task for sign-in, which needs the
 * database handed to it there and the service, and which tells the user how sends that were cut
 * short ended.
 */
#include "taxinvoice/TaxInvoiceScreens.h"

#include "service/ServiceLibrary.h"
#include "shell/ScreenRegistry.h"
#include "shell/SignInTasks.h"
#include "taxinvoice/IssueState.h"
#include "taxinvoice/SaveTax1.h"
#include "taxinvoice/TaxFreeSale.h"
#include "taxinvoice/TaxFreeSaleAdd.h"
#include "taxinvoice/TaxFreeSaleEdit.h"
#include "taxinvoice/TaxSale.h"
#include "taxinvoice/TaxSaleAdd.h"
#include "taxinvoice/TaxSaleEdit.h"
#include "ui/Messages.h"

#include <utility>

void registerTaxInvoiceScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxSaleAdd"), [] { return new TfrmTaxSaleAdd; }, &frmTaxSaleAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreeSaleAdd"), [] { return new TfrmTaxFreeSaleAdd; },
                                   &frmTaxFreeSaleAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxSaleEdit"), [] { return new TfrmTaxSaleEdit; }, &frmTaxSaleEdit);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreeSaleEdit"), [] { return new TfrmTaxFreeSaleEdit; },
                                   &frmTaxFreeSaleEdit);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxSale"), [] { return new TfrmTaxSale; }, &frmTaxSale);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreeSale"), [] { return new TfrmTaxFreeSale; }, &frmTaxFreeSale);
    // A send killed midway left its row marked: the service says how far it got.
    static bool settling = false;
    // The exchange gives back the old value, false on the first call and true afterwards, so a
    // repeated registration does not queue a second settling. The service is asked for inside the
    // task, at sign-in, not while the screens are registered.
    if (!std::exchange(settling, true))
        SignInTasks::add([](const QSqlDatabase& db) {
            // Told, not only done: the user left those sends unfinished.
            if (const QString said = IssueState::settledMessage(IssueState::settle(db, service())); !said.isEmpty())
                Msg::info(said);
        });
    ScreenRegistry::registerScreen(QStringLiteral("frmSaveTax1"), [] { return new TfrmSaveTax1; }, &frmSaveTax1);
}
