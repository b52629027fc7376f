#pragma once
// Every subsystem's screens registered as the program registers them (the
// shell's own and the amendments aside), for the walks over every screen.
// Header only: each test program that walks them links the subsystems.
#include "master/MasterScreens.h"
#include "messaging/MessagingScreens.h"
#include "money/MoneyScreens.h"
#include "paybook/PaybookScreens.h"
#include "purchase/PurchaseScreens.h"
#include "reports/ReportScreens.h"
#include "sales/SalesScreens.h"
#include "taxinvoice/TaxInvoiceScreens.h"
#include "taxinvoice/TaxPurcScreens.h"

inline void registerEveryScreen()
{
    registerMasterScreens();
    registerSalesScreens();
    registerTaxInvoiceScreens();
    registerMoneyScreens();
    registerPaybookScreens();
    registerPurchaseScreens();
    registerTaxPurcScreens();
    registerMessagingScreens();
    registerReportScreens();
}
