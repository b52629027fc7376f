/*
 * Enters nine collection and payment screens in ScreenRegistry, each under its form name, with a
 * function that creates it and the address of the form's global pointer. No screen is created
 * here, since the functions are only handed over.
 */
#include "money/MoneyScreens.h"

#include "money/Collect.h"
#include "money/CollectAdd.h"
#include "money/CollectEdit.h"
#include "money/CollectInitial.h"
#include "money/CollectView.h"
#include "money/Payment.h"
#include "money/PaymentAdd.h"
#include "money/PaymentEdit.h"
#include "money/PaymentView.h"
#include "shell/ScreenRegistry.h"

void registerMoneyScreens()
{
    // The pointer is passed by address, so the registry refers to the variable itself and not to
    // the value it has at registration.
    ScreenRegistry::registerScreen(QStringLiteral("frmCollect"), [] { return new TfrmCollect; }, &frmCollect);
    ScreenRegistry::registerScreen(QStringLiteral("frmPayment"), [] { return new TfrmPayment; }, &frmPayment);
    // Only collections have a screen for initial balances; no payment counterpart is registered.
    ScreenRegistry::registerScreen(QStringLiteral("frmCollectInitial"), [] { return new TfrmCollectInitial; },
                                   &frmCollectInitial);
    ScreenRegistry::registerScreen(QStringLiteral("frmCollectAdd"), [] { return new TfrmCollectAdd; }, &frmCollectAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmCollectEdit"), [] { return new TfrmCollectEdit; },
                                   &frmCollectEdit);
    ScreenRegistry::registerScreen(QStringLiteral("frmCollectView"), [] { return new TfrmCollectView; },
                                   &frmCollectView);
    ScreenRegistry::registerScreen(QStringLiteral("frmPaymentAdd"), [] { return new TfrmPaymentAdd; }, &frmPaymentAdd);
    ScreenRegistry::registerScreen(QStringLiteral("frmPaymentEdit"), [] { return new TfrmPaymentEdit; },
                                   &frmPaymentEdit);
    ScreenRegistry::registerScreen(QStringLiteral("frmPaymentView"), [] { return new TfrmPaymentView; },
                                   &frmPaymentView);
}
