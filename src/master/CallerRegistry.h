#pragma once
#include <QObject>
#include <QString>

// The calling screens by their form variable name ("frmTransSaleAdd"), so that
// a dialog reaches its caller without knowing the screen's class. A screen
// registers itself when it is created; the entry empties itself when the
// screen is destroyed.
namespace CallerRegistry {
void add(const QString& formVar, QObject* screen);
// The live screen, or nullptr when it is not open.
QObject* find(const QString& formVar);
}
