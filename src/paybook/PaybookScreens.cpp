/*
 * Ties the pay-book windows to the screen registry and connects two of them to the employee
 * finder. Each registration gives a screen name, a function that creates the form and the address
 * of that form's global pointer, so registering creates no window itself.
 */
#include "paybook/PaybookScreens.h"
#include "paybook/FindEmp.h"
#include "paybook/PayBook.h"
#include "paybook/PayBookAdd.h"
#include "paybook/PayBookEdit.h"
#include "paybook/PayBookItem.h"
#include "paybook/PayBookReport.h"
#include "paybook/PayBookSet.h"
#include "paybook/TestCalc.h"

#include "shell/ScreenRegistry.h"

void registerPaybookScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("frmPayBookItem"), [] { return new TfrmPayBookItem; }, &frmPayBookItem);
    ScreenRegistry::registerScreen(QStringLiteral("frmPayBookSet"), [] { return new TfrmPayBookSet; }, &frmPayBookSet);
    ScreenRegistry::registerScreen(QStringLiteral("frmTestCalc"), [] { return new TfrmTestCalc; }, &frmTestCalc);
    ScreenRegistry::registerScreen(QStringLiteral("frmPayBook"), [] { return new TfrmPayBook; }, &frmPayBook);
    ScreenRegistry::registerScreen(QStringLiteral("frmPayBookReport"), [] { return new TfrmPayBookReport; }, &frmPayBookReport);
    // Opened by the pay slip list, which brings an open one to the front.
    ScreenRegistry::registerScreen(QStringLiteral("frmPayBookAdd"), [] { return new TfrmPayBookAdd; }, &frmPayBookAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmPayBookEdit"), [] { return new TfrmPayBookEdit; }, &frmPayBookEdit);
    // The pointer is read when the route is called, not when it is set up, so the route gives the
    // window open at that moment, or null if there is none.
    TfrmFindEmp::route(QStringLiteral("PBA"), []() -> EmpPickTarget* { return frmPayBookAdd.data(); });
    TfrmFindEmp::route(QStringLiteral("PBE"), []() -> EmpPickTarget* { return frmPayBookEdit.data(); });
}
