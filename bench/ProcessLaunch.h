#pragma once
#include <QString>
#include <QStringList>

// A program started as a new process on the X display of DISPLAY (with a window
// manager), timed from the start until its top-level window of the given title
// (or a title starting so) is mapped: process start, libraries, fonts and the program's own start-up all
// count. The process is then asked to end (and killed if it does not). It runs
// on the display whatever platform the caller draws on.
namespace ProcessLaunch {

// Why launches cannot be measured here (no display); empty when they can.
QString unavailable();

// Milliseconds, or a negative number when the window did not show in time.
double millisUntilShown(const QString& program, const QStringList& args, const QString& title, int timeoutMs = 20000);

}
