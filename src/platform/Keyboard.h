#pragma once
#include <functional>

namespace Keyboard {
// True when Caps Lock is toggled on (as far as this platform can tell).
bool capsLockOn();
void setCapsLockOverride(std::function<bool()> fn);
}
