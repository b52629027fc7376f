#include "shell/ShellHooks.h"
#include "shell/HQ.h"
#include "shell/QVMain.h"

void installShellHooks()
{
    TfrmQVMain::ShowCompanyWindow = showCompanyWindow;
}
