#include "master/MasterScreens.h"

#include "shell/ScreenRegistry.h"

void registerMasterScreens()
{
    // Each screen of this folder adds its line here:
    //   ScreenRegistry::registerScreen("frmProd", [] { return new TfrmProd; }, &frmProd);
}
