#pragma once
#include <functional>

// Runs before the data module closes its connections (backup, restore, sign-out,
// exit): a layer above finishes the work it does on connections of its own to
// the same files.
namespace DisconnectHook {
void set(std::function<void()> hook);
void run();
}
