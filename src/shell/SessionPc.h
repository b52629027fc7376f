#pragma once
#include <QDate>
#include <QString>
#include <functional>

// What the session knows of this PC beyond the signed-in state: today's date
// and the printer chosen. Screens read them here, never from the main window.
namespace Session {
// Today on this PC; tests set localToday to fix the day.
inline std::function<QDate()> localToday;
QDate today();
// The printer this PC chose; empty when none was chosen or nothing gives one.
// The main window sets the source.
void setPrinterSource(std::function<QString()> source);
QString chosenPrinter();
}
