#include "master/MasterScreens.h"
#include "master/Cust.h"
#include "master/CustOrg.h"
#include "master/Emp.h"
#include "master/EmpOrg.h"
#include "master/Prod.h"
#include "master/ProdOrg.h"

#include "shell/ScreenRegistry.h"

void registerMasterScreens()
{
    // Each screen of this folder adds its line here:
    //   ScreenRegistry::registerScreen("frmProd", [] { return new TfrmProd; }, &frmProd);
    ScreenRegistry::registerScreen(QStringLiteral("frmProd"), [] { return new TfrmProd; }, &frmProd);
    // The group trees are opened by their list screens.
    ScreenRegistry::registerScreen(QStringLiteral("frmProdOrg"), [] { return new TfrmProdOrg; }, &frmProdOrg);
    ScreenRegistry::registerScreen(QStringLiteral("frmCustOrg"), [] { return new TfrmCustOrg; }, &frmCustOrg);
    ScreenRegistry::registerScreen(QStringLiteral("frmEmpOrg"), [] { return new TfrmEmpOrg; }, &frmEmpOrg);
    ScreenRegistry::registerScreen(QStringLiteral("frmEmp"), [] { return new TfrmEmp; }, &frmEmp);
    ScreenRegistry::registerScreen(QStringLiteral("frmCust"), [] { return new TfrmCust; }, &frmCust);
}
