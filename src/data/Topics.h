#pragma once
#include <QLatin1String>

// The tables a store announces after its commit and a screen refreshes on
// (ChangeBus). Named once, so a store and a list never spell one differently.
namespace Topic {
inline constexpr QLatin1String UserData("UserData");
inline constexpr QLatin1String Cust("cust");
inline constexpr QLatin1String CustCp("cust_cp");
inline constexpr QLatin1String CustOrg("cust_org");
inline constexpr QLatin1String Emp("emp");
inline constexpr QLatin1String EmpLog("emp_log");
inline constexpr QLatin1String EmpOrg("emp_org");
inline constexpr QLatin1String Prod("prod1");
inline constexpr QLatin1String ProdOrg("prod_org");
inline constexpr QLatin1String ProdUnit("prod_unit");
inline constexpr QLatin1String ProdPrice("ProdPrice");
inline constexpr QLatin1String ProdPrice2("ProdPrice2");
inline constexpr QLatin1String ProdPriceName("ProdPriceName");
inline constexpr QLatin1String StockBook("StockBook");
inline constexpr QLatin1String CollectBook("CollectBook");
inline constexpr QLatin1String TransSale("TransSale1");
inline constexpr QLatin1String TransPurc("TransPurc1");
inline constexpr QLatin1String Estim("Estim1");
inline constexpr QLatin1String POrder("POrder1");
inline constexpr QLatin1String TaxSale("taxSale1");
inline constexpr QLatin1String TaxFreeSale("taxFreeSale1");
inline constexpr QLatin1String TaxPurc("taxPurc1");
inline constexpr QLatin1String TaxFreePurc("taxFreePurc1");
inline constexpr QLatin1String SendMsg("SendMsg1");
}
