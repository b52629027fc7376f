/*
 * Gives the screen registry a name, a factory and the window pointer for each of the two screens.
 */
#include "messaging/MessagingScreens.h"

#include "messaging/SendMsg.h"
#include "messaging/SendMsgAdd.h"

#include "shell/ScreenRegistry.h"

void registerMessagingScreens()
{
    ScreenRegistry::registerScreen("frmSendMsgAdd", [] { return new TfrmSendMsgAdd; }, &frmSendMsgAdd);
    ScreenRegistry::registerScreen("frmSendMsg", [] { return new TfrmSendMsg; }, &frmSendMsg);
}
