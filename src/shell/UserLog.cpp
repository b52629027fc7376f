#include "shell/UserLog.h"
#include "shell/QVMain.h"

#include "common/Lookups.h"

#include <QCheckBox>
#include <QLineEdit>

void WriteUserLog(const QString& form, const QString& event, const QString& obj)
{
    UserLogContext ctx;
    if (frmQVMain) {
        ctx.homeId = frmQVMain->edLogInId->text();
        ctx.userId = frmQVMain->edUserID->text();
        ctx.mainPc = frmQVMain->chServer->isChecked();
        ctx.pip = frmQVMain->edPIP->text();
        ctx.ip = frmQVMain->edIP->text();
    }
    WriteUserLog(ctx, form, event, obj);
}
