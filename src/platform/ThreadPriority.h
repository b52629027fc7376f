#pragma once

// The calling thread's share of the processor.
namespace ThreadPriority {
// Below the program's other threads (the windows' among them): work behind
// the user's that must not slow the screens.
void lower();
}
