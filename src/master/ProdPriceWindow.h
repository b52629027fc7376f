#pragma once
#include "ui/WindowRegistry.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <algorithm>

// The price screens open with a client area of a fixed size (the window's frame
// and title come on top), centred in the main window and never beyond its work area.
inline void openWithClientArea(QWidget* form, int width, int height)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!sub || !sub->mdiArea()) {
        form->resize(width, height);
        return;
    }
    // The frame is what the window adds around its form.
    if (sub->layout())
        sub->layout()->activate();
    const QSize frame = sub->size() - form->size();
    QSize size(width + std::max(0, frame.width()), height + std::max(0, frame.height()));
    size = size.boundedTo(sub->mdiArea()->viewport()->size());
    WindowRegistry::centreChild(form, size.width(), size.height());
}
