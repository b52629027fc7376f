#include "shell/DbErrorMessage.h"

#include "ui/Application.h"
#include "ui/Messages.h"

void showDbError(const QString& lead, const DbError& e, Msg::Kind kind)
{
    if (e.code() == -902) {
        QvlApplication::handleException(std::make_exception_ptr(e));
        return;
    }
    Msg::dialog({lead + QStringLiteral("\r\r") + e.message(), kind});
}
