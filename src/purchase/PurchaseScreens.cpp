#include "purchase/PurchaseScreens.h"

#include "purchase/TransPurcAdd.h"
#include "purchase/TransPurcEdit.h"
#include "purchase/TransPurcReturnAdd.h"
#include "purchase/TransPurcView.h"
#include "shell/ScreenRegistry.h"

void registerPurchaseScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("frmTransPurcAdd"), [] { return new TfrmTransPurcAdd; },
                                   &frmTransPurcAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmTransPurcEdit"), [] { return new TfrmTransPurcEdit; },
                                   &frmTransPurcEdit);
    ScreenRegistry::registerScreen(QStringLiteral("frmTransPurcReturnAdd"), [] { return new TfrmTransPurcReturnAdd; },
                                   &frmTransPurcReturnAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmTransPurcView"), [] { return new TfrmTransPurcView; },
                                   &frmTransPurcView);
    // The menu's purchase statements open the entry screen until their list exists.
    ScreenRegistry::registerScreen(QStringLiteral("frmTransPurc"), [] { return new TfrmTransPurcAdd; },
                                   &frmTransPurcAdd);
}
