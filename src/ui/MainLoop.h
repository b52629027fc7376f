#pragma once
#include <functional>

// A message box, a dialog or a progress window runs an event loop of its own
// under the handler that opened it. Timers, queued calls and a thread's result
// arrive in that loop too: what closes windows must not run there, or a window
// is freed while its handler still runs below the loop.
namespace MainLoop {

// True while a loop runs inside the program's own (main) loop, or a modal
// window is up.
bool nested();
// Runs f now from the main loop; from inside a nested one, once every nested
// loop has ended and control is back in the main loop.
void whenBack(std::function<void()> f);

}
