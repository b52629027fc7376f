#pragma once
#include "core/SessionDate.h"

#include <QString>
#include <functional>

// What the session knows of this PC beyond the signed-in state: today's date
// (core/SessionDate.h) and the printer chosen. Screens read them here, never from the main window.
namespace Session {
// The printer this PC chose; empty when none was chosen or nothing gives one.
// The main window sets the source.
void setPrinterSource(std::function<QString()> source);
QString chosenPrinter();
}
