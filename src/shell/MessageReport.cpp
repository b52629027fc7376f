#include "shell/MessageReport.h"

#include "ui/Messages.h"

void MessageReport::tell(const QString& text, Tone tone)
{
    if (tone == Tone::Error)
        Msg::error(text);
    else
        Msg::show(text);
}

bool MessageReport::ask(const QString& question)
{
    // Yes goes on at a risk (a damaged database): a reflex Enter says No.
    return Msg::askYesNo(question, Msg::Kind::Warning, true);
}
