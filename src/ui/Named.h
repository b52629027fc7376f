#pragma once
#include <QLineEdit>
#include <QObject>
#include <QPushButton>

// Gives a widget the component name the screens are written with, so tests and
// other screens find it with findChild.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A button that Enter in a field does not press by accident.
inline QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

// A box the screen keeps a value in for its own code and for the screens that
// hand it one; never shown, never typed in.
inline QLineEdit* hiddenBox(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    e->hide();
    return e;
}
