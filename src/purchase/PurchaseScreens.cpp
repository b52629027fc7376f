/*
 * Connects the form names of the purchase statement and purchase order screens with a way to
 * create each form and with the global pointer to its open instance.
 */
#include "purchase/PurchaseScreens.h"

#include "purchase/PurcOrder.h"
#include "purchase/PurcOrderAdd.h"
#include "purchase/PurcOrderEdit.h"
#include "purchase/TransPurc.h"
#include "purchase/TransPurcAdd.h"
#include "purchase/TransPurcEdit.h"
#include "purchase/TransPurcReturnAdd.h"
#include "purchase/TransPurcView.h"
#include "shell/ScreenRegistry.h"

void registerPurchaseScreens()
{
    // The pointer is passed by address, so the registry can reach the value it has later, not the
    // one it holds at registration. A name given here must stay the same as the form's variable
    // name, by which screens are looked up. The factories create forms without a parent.
    ScreenRegistry::registerScreen(QStringLiteral("frmTransPurc"), [] { return new TfrmTransPurc; }, &frmTransPurc);
    ScreenRegistry::registerScreen(QStringLiteral("frmTransPurcAdd"), [] { return new TfrmTransPurcAdd; },
                                   &frmTransPurcAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmTransPurcEdit"), [] { return new TfrmTransPurcEdit; },
                                   &frmTransPurcEdit);
    ScreenRegistry::registerScreen(QStringLiteral("frmTransPurcReturnAdd"), [] { return new TfrmTransPurcReturnAdd; },
                                   &frmTransPurcReturnAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmTransPurcView"), [] { return new TfrmTransPurcView; },
                                   &frmTransPurcView);
    ScreenRegistry::registerScreen(QStringLiteral("frmPurcOrder"), [] { return new TfrmPurcOrder; }, &frmPurcOrder);
    ScreenRegistry::registerScreen(QStringLiteral("frmPurcOrderAdd"), [] { return new TfrmPurcOrderAdd; },
                                   &frmPurcOrderAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmPurcOrderEdit"), [] { return new TfrmPurcOrderEdit; },
                                   &frmPurcOrderEdit);
}
