#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

class QMdiArea;

// One child window per form: the global form variables are QPointers that clear
// themselves when the window is destroyed. showChild brings an open window to the
// front or creates it.
namespace WindowRegistry {
void setMdiArea(QMdiArea* area);
QMdiArea* mdiArea();

// Shows a form as a child window of the main window (deleted when closed).
void addChild(QWidget* form);
void bringToFront(QWidget* form);
// Sizes a child window and centres it in the main window's work area.
void centreChild(QWidget* form, int width, int height);

template <class T, class Make>
T* showChild(QPointer<T>& var, Make make)
{
    if (var) {
        bringToFront(var.data());
        return var.data();
    }
    var = make();
    addChild(var.data());
    return var.data();
}
}
