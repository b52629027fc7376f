#pragma once
#include <functional>

// Runs before the data module closes its connections (backup, restore, sign-out,
// exit): a layer above finishes the work it does on connections of its own to
// the same files.
namespace DisconnectHook {
// One hook per owner (a later one of the same owner replaces it); run in the
// order the owners first set theirs.
void set(const char* owner, std::function<void()> hook);
void run();
}
