#pragma once
#include "ui/WindowRegistry.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

// The screens the main menu opens, by their right name ("frmTransSale", equal to the
// form variable). Each screen's unit registers its factory and its form variable:
//
//   ScreenRegistry::registerScreen("frmTransSale", [] { return new TfrmTransSale; }, &frmTransSale);
//
// Opening brings the open window to the front or creates it; a menu item whose
// screen is not registered stays disabled.
namespace ScreenRegistry {

struct Entry {
    std::function<QWidget*()> open;      // front or create
    std::function<QWidget*()> current;   // the open window, or nullptr
};

void registerEntry(const QString& name, Entry entry);

template <class T, class Make>
void registerScreen(const QString& name, Make make, QPointer<T>* var)
{
    registerEntry(name, Entry{[make, var]() -> QWidget* { return WindowRegistry::showChild(*var, make); },
                              [var]() -> QWidget* { return var->data(); }});
}

void unregisterScreen(const QString& name);
bool isRegistered(const QString& name);
// Brings the screen to the front or creates it; nullptr when it is not registered.
QWidget* open(const QString& name);
// Opens the screen only for a signed-in user holding `right`; otherwise says so
// and opens nothing (nullptr).
QWidget* openGranted(const QString& right, const QString& name);
// The screen's open window, or nullptr.
QWidget* window(const QString& name);
QStringList names();

// Runs `f` after every change of the registrations while `context` lives.
void onChanged(QObject* context, std::function<void()> f);
}
