#pragma once
#include <QObject>

// Gives a widget the component name the screens are written with, so tests and
// other screens find it with findChild.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}
