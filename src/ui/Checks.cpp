/*
 * Runs conditions up to the first failure and finds the caption a field has on its screen. passes
 * and both forms of refuseAt show the message first and move the focus after it, a focus function
 * going before a widget. fieldCaption works apart from them, reading the window's labels afresh on
 * each call.
 */
#include "ui/Checks.h"
#include "ui/Messages.h"

#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <climits>

Check Check::at(std::function<bool()> ok, std::function<void()> focus, const QString& message)
{
    return {std::move(ok), nullptr, message, std::move(focus)};
}

bool passes(std::initializer_list<Check> checks)
{
    // An empty list passes; a check with neither focus nor field only shows its message.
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

QString fieldCaption(const QWidget* field)
{
    if (!field)
        return {};
    const QString own = field->property("fieldCaption").toString();
    if (!own.isEmpty())
        return own;
    // "03. &발주일 :" loses the '&', then the ':' and the space before it, then "03. ", which leaves
    // "발주일".
    const auto tidy = [](QString t) {
        t.remove(QLatin1Char('&'));
        t = t.trimmed();
        while (!t.isEmpty() && (t.back() == QLatin1Char(':') || t.back() == QLatin1Char('*') || t.back().isSpace()))
            t.chop(1);
        static const QRegularExpression numbered(QStringLiteral("^\\d+\\.\\s*"));
        t.remove(numbered);
        return t.trimmed();
    };
    // Hidden labels do not count, so in a window not yet shown only the property can give a
    // caption.
    const auto names = [&](const QLabel* l) {
        if (!l->isVisible())
            return false;
        const QString t = tidy(l->text());
        return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetter(); });
    };
    QWidget* top = field->window();
    const QList<QLabel*> labels = top->findChildren<QLabel*>();
    for (const QLabel* l : labels)
        if (l->buddy() == field && names(l))
            return tidy(l->text());
    const QRect box(field->mapTo(top, QPoint(0, 0)), field->size());
    const QLabel* best = nullptr;
    int bestRight = INT_MIN;
    for (const QLabel* l : labels) {
        // findChildren also reaches labels in child windows, which are not on this window's rows.
        if (l->window() != top || !names(l))
            continue;
        const QRect r(l->mapTo(top, QPoint(0, 0)), l->size());
        // For a field whose left edge is at 100, a label may end at 102 at most and must cross the
        // field's middle height.
        if (r.right() > box.left() + 2 || r.bottom() < box.center().y() || r.top() > box.center().y())
            continue;
        if (r.right() > bestRight) {
            bestRight = r.right();
            best = l;
        }
    }
    return best ? tidy(best->text()) : QString();
}
