// The program unit: the application object, then the program's start (splash,
// main window, data module, message loop) with every subsystem's screens.
#include "amend/AmendScreens.h"
#include "master/MasterScreens.h"
#include "messaging/MessagingScreens.h"
#include "platform/PrivateFile.h"
#include "platform/ProcessMemory.h"
#include "platform/TerminationSignal.h"
#include "money/MoneyScreens.h"
#include "paybook/PaybookScreens.h"
#include "purchase/PurchaseScreens.h"
#include "reports/ReportScreens.h"
#include "sales/SalesScreens.h"
#include "shell/ProgramStart.h"
#include "shell/ShellHooks.h"
#include "taxinvoice/TaxInvoiceScreens.h"
#include "taxinvoice/TaxPurcScreens.h"
#include "ui/Application.h"

// Only the three setup calls, the application object and the hand-over to RunProgram happen here;
// argc and argv must outlive app, which they do as parameters of main.
int main(int argc, char** argv)
{
    // These process-wide settings come before the application object, so whatever its constructor
    // opens, starts or allocates already falls under them.
    PrivateFile::keepFromOthersFromNowOn();
    TerminationSignal::block();
    ProcessMemory::keepFreedForReuse();
    QvlApplication app(argc, argv);
    // The registrations are handed over as a callback, run when RunProgram calls it. Its return
    // value becomes the exit code.
    return RunProgram([] {
        registerShellScreens();
        registerMasterScreens();
        registerSalesScreens();
        registerTaxInvoiceScreens();
        registerMoneyScreens();
        registerPaybookScreens();
        registerPurchaseScreens();
        registerTaxPurcScreens();
        registerAmendScreens();
        registerMessagingScreens();
        registerReportScreens();
    });
}
