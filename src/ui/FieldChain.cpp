#include "ui/FieldChain.h"

#include <QKeyEvent>
#include <QWidget>

FieldChain::FieldChain(QObject* parent) : QObject(parent) {}

FieldChain::Links& FieldChain::links(QWidget* w)
{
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
            l.next->setFocus();
        return l.next != nullptr || key != Qt::Key_Down;
    }
    if (key == Qt::Key_Up) {
        if (l.prev)
            l.prev->setFocus();
        return l.prevSet;
    }
    return false;
}
