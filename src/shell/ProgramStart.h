#pragma once
#include <functional>

// The program's start, from the splash window to the end of the message loop:
// splash, screens registered (registerScreens, which every subsystem library's
// registration goes into), main window, data module, message loop. Returns the
// loop's exit code. The application object must exist; main() only creates it
// and calls this, after TerminationSignal::block().
int RunProgram(const std::function<void()>& registerScreens);
