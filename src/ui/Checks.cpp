#include "ui/Checks.h"
#include "ui/Messages.h"

#include <QWidget>

Check Check::at(std::function<bool()> ok, std::function<void()> focus, const QString& message)
{
    return {std::move(ok), nullptr, message, std::move(focus)};
}

bool passes(std::initializer_list<Check> checks)
{
    for (const Check& c : checks) {
        if (c.ok())
            continue;
        Msg::show(c.message);
        if (c.focus)
            c.focus();
        else if (c.field)
            c.field->setFocus();
        return false;
    }
    return true;
}

void refuseAt(QWidget* field, const QString& message)
{
    Msg::show(message);
    if (field)
        field->setFocus();
}

void refuseAt(const FieldFocus& at, const QString& message)
{
    Msg::show(message);
    if (at.focus)
        at.focus();
    else if (at.widget)
        at.widget->setFocus();
}
