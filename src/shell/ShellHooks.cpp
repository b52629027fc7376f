/*
 * Fills the screen registry with this folder's windows and sets the callbacks through which other
 * classes reach them. Most windows are registered as a factory plus the global pointer that tracks
 * the open instance; two go in as a pair of functions instead. The printer source and the log
 * context are handed over as functions too, so their values are asked for when needed rather than
 * fixed at registration.
 */
#include "shell/ShellHooks.h"
#include "shell/Backup.h"
#include "shell/DataBackup.h"
#include "shell/FindPrinter.h"
#include "shell/HQ.h"
#include "shell/QVInfo.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionPc.h"
#include "shell/ShowPost.h"
#include "shell/UserAccount.h"
#include "shell/UserOption.h"
#include "shell/UserPageOption.h"
#include "frames/ListScreen.h"
#include "books/TotalsFolder.h"
#include "shell/UserLog.h"

void registerShellScreens()
{
    TfrmQVMain::ShowCompanyWindow = showCompanyWindow;
    Backup::installBackupHooks();
    ScreenRegistry::registerScreen(QStringLiteral("frmHQ"), [] { return new TfrmHQ; }, &frmHQ);
    // Opened through showUserAccount() and not a bare factory, because that function also centres
    // a newly made window. The second function only reports the open window, null when there is
    // none, and creates nothing.
    ScreenRegistry::registerEntry(QStringLiteral("frmUserAccount"),
                                  {[]() -> QWidget* { return showUserAccount(); },
                                   []() -> QWidget* { return frmUserAccount.data(); }});
    ScreenRegistry::registerEntry(QStringLiteral("frmDataBackup"),
                                  {[]() -> QWidget* { return showDataBackup(); },
                                   []() -> QWidget* { return frmDataBackup.data(); }});
    ScreenRegistry::registerScreen(QStringLiteral("frmQVInfo"), [] { return new TfrmQVInfo; }, &frmQVInfo);
    ScreenRegistry::registerScreen(QStringLiteral("frmShowPost"), [] { return new TfrmShowPost; }, &frmShowPost);
    ScreenRegistry::registerScreen(QStringLiteral("frmUserOption"), [] { return new TfrmUserOption; }, &frmUserOption);
    ScreenRegistry::registerScreen(QStringLiteral("frmFindPrinter"), [] { return new TfrmFindPrinter; }, &frmFindPrinter);
    ScreenRegistry::registerScreen(QStringLiteral("frmUserPageOption"), [] { return new TfrmUserPageOption; },
                                   &frmUserPageOption);
    // The lambda drops whatever showUserOption() returns.
    TfrmQVMain::ShowUserOption = [] { showUserOption(); };
    // Lists print to the printer this PC chose, as every report does.
    ListScreen::setPrinterSource(&Session::chosenPrinter);
    // A fold that leaves a sum aside is recorded under the signed-in user.
    TotalsFolder::setLogContext(&userLogContext);
}
