#include "master/MasterScreens.h"
#include "master/Cust.h"
#include "master/CustAddExcel.h"
#include "master/CustOrg.h"
#include "master/Emp.h"
#include "master/EmpOrg.h"
#include "master/Prod.h"
#include "master/ProdAddExcel.h"
#include "master/ProdOrg.h"
#include "master/ProdPrice.h"
#include "master/ProdPriceCust.h"
#include "master/ProdPriceCust2.h"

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
    ScreenRegistry::registerScreen(QStringLiteral("frmProdPrice"), [] { return new TfrmProdPrice; }, &frmProdPrice);
    ScreenRegistry::registerScreen(QStringLiteral("frmProdPriceCust"), [] { return new TfrmProdPriceCust; }, &frmProdPriceCust);
    ScreenRegistry::registerScreen(QStringLiteral("frmProdPriceCust2"), [] { return new TfrmProdPriceCust2; },
                                   &frmProdPriceCust2);
    // The import screens, opened by the lists' "엑셀자료 입력" buttons; their check
    // reports are opened by the import screens themselves.
    ScreenRegistry::registerScreen(QStringLiteral("frmProdAddExcel"), [] { return new TfrmProdAddExcel; }, &frmProdAddExcel);
    ScreenRegistry::registerScreen(QStringLiteral("frmCustAddExcel"), [] { return new TfrmCustAddExcel; }, &frmCustAddExcel);
}
