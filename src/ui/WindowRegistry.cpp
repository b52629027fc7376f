#include "ui/WindowRegistry.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace WindowRegistry {
namespace {
QPointer<QMdiArea>& area()
{
    static QPointer<QMdiArea> a;
    return a;
}
}

void setMdiArea(QMdiArea* a)
{
    area() = a;
}

QMdiArea* mdiArea()
{
    return area().data();
}

void addChild(QWidget* form)
{
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (area()) {
        QMdiSubWindow* sub = area()->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(form->windowTitle());
        QObject::connect(form, &QObject::destroyed, sub, [sub] { sub->close(); });
        sub->show();
        area()->setActiveSubWindow(sub);
    } else {
        form->show();
    }
    // The field the screen chose when it was shown keeps the focus.
    QWidget* chosen = form->focusWidget();
    (chosen ? chosen : form)->setFocus();
}

void bringToFront(QWidget* form)
{
    if (!form)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        sub->raise();
    } else {
        form->show();
        form->raise();
        form->activateWindow();
    }
}

void centreChild(QWidget* form, int width, int height)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!sub || !sub->mdiArea())
        return;
    const QRect area = sub->mdiArea()->viewport()->rect();
    sub->resize(width, height);
    sub->move(qMax(0, (area.width() - width) / 2), qMax(0, (area.height() - height) / 2));
}
}
