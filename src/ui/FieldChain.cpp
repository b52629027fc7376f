/*
 * Moves the keyboard focus between widgets along declared links and turns Enter into a click on a
 * focused button. Each FieldChain filters the keys of the widgets it links, while one
 * application-wide filter serves the buttons. Application filters run before an object's own, so
 * plain Enter on a focused push button is used up before a chain sees it.
 */
#include "ui/FieldChain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

namespace {
// Enter on a focused button presses it: Qt presses a button on Enter only in
// dialogs, and the screens lead the user to their buttons with Enter.
class ButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Keypad Enter carries KeypadModifier, so that bit is ignored; Ctrl+Enter or Shift+Enter
        // passes on untouched.
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || k->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto* b = qobject_cast<QAbstractButton*>(watched);
        // Check boxes and radio buttons keep Enter for moving on.
        if (!b || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || !b->hasFocus())
            return false;
        if (b->isEnabled() && b->isVisible())
            b->click();
        // A focused but disabled button still uses up the key.
        return true;
    }
};
}

void FieldChain::installButtonKeys()
{
    // The pointer empties when the application deletes the filter, so a later QApplication gets a
    // new one.
    static QPointer<ButtonKeys> keys;
    if (keys || !qApp)
        return;
    keys = new ButtonKeys(qApp);
    qApp->installEventFilter(keys);
}

void FieldChain::focusByKey(QWidget* w)
{
    if (!w)
        return;
    // Styles draw the focus frame of buttons, check and group boxes only after a
    // focus change by the keyboard.
    w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    w->setFocus(Qt::TabFocusReason);
}

FieldChain::FieldChain(QObject* parent) : QObject(parent)
{
    installButtonKeys();
}

FieldChain::Links& FieldChain::links(QWidget* w)
{
    // Asked before operator[] below inserts the entry, so the filter is installed once per widget.
    if (!m_links.contains(w))
        w->installEventFilter(this);
    return m_links[w];
}

void FieldChain::chain(const QVector<QWidget*>& widgets)
{
    for (int i = 0; i + 1 < widgets.size(); ++i) {
        setNext(widgets[i], widgets[i + 1]);
        setPrev(widgets[i + 1], widgets[i]);
    }
}

void FieldChain::setNext(QWidget* from, QWidget* to)
{
    links(from).next = to;
}

void FieldChain::setPrev(QWidget* from, QWidget* to)
{
    Links& l = links(from);
    l.prev = to;
    // Tells a prev set to nullptr, or destroyed since, from one never set: Up is swallowed in the
    // first two cases and goes on to the widget in the last.
    l.prevSet = true;
}

void FieldChain::setLeaveGuard(QWidget* w, std::function<bool()> mayLeave)
{
    links(w).mayLeave = std::move(mayLeave);
}

bool FieldChain::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, e);
    const auto it = m_links.find(watched);
    if (it == m_links.end())
        return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    Links& l = *it;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        if (l.mayLeave && !l.mayLeave())
            return true;
        if (l.next)
            focusByKey(l.next);
        // With no next, Enter is still swallowed but Down goes on to the widget, which may use it
        // itself.
        return l.next != nullptr || key != Qt::Key_Down;
    }
    if (key == Qt::Key_Up) {
        if (l.prev)
            focusByKey(l.prev);
        return l.prevSet;
    }
    return false;
}

void FieldChain::chainPeriod(QWidget* first, QWidget* second, QWidget* button)
{
    setNext(first, second);
    setNext(second, button);
    setPrev(second, first);
}
