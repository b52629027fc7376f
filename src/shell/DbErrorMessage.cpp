#include "shell/DbErrorMessage.h"

#include "books/ColumnCheck.h"
#include "books/StaleCopy.h"
#include "data/EngineReason.h"
#include "ui/Application.h"
#include "ui/Messages.h"

void showDbError(const QString& lead, const DbError& e, Msg::Kind kind)
{
    if (e.code() == -902 || errorMeansDamage(e)) {
        QvlApplication::handleException(std::make_exception_ptr(e));
        return;
    }
    Msg::Request r;
    // Another PC holding the same rows is said in Korean, without the engine's text.
    // A value refused before it reached the database is said as it is.
    r.text = StaleCopy::isConflict(e)      ? StaleCopy::conflictMessage()
           : ColumnCheck::isRefusal(e)     ? e.message()
                                           : lead + QStringLiteral("\r\r") + e.message();
    r.kind = kind;
    Msg::dialog(r);
}
