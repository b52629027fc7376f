#include "shell/DbErrorMessage.h"

#include "ui/Application.h"
#include "ui/Messages.h"

void showDbError(const QString& lead, const DbError& e, Msg::Kind kind)
{
    if (e.code() == -902) {
        QvlApplication::handleException(std::make_exception_ptr(e));
        return;
    }
    Msg::Request r;
    r.text = lead + QStringLiteral("\r\r") + e.message();
    r.kind = kind;
    Msg::dialog(r);
}
