#include "paybook/PaybookScreens.h"
#include "paybook/PayBookItem.h"
#include "paybook/PayBookSet.h"
#include "paybook/TestCalc.h"

#include "shell/ScreenRegistry.h"

void registerPaybookScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("frmPayBookItem"), [] { return new TfrmPayBookItem; }, &frmPayBookItem);
    ScreenRegistry::registerScreen(QStringLiteral("frmPayBookSet"), [] { return new TfrmPayBookSet; }, &frmPayBookSet);
    ScreenRegistry::registerScreen(QStringLiteral("frmTestCalc"), [] { return new TfrmTestCalc; }, &frmTestCalc);
}
