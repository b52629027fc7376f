/*
 * Reads the Caps Lock state from the system's LED files unless an override is set.
 */
#include "platform/Keyboard.h"

#include <QDir>
#include <QFile>

namespace Keyboard {
namespace {
std::function<bool()>& overrideFn()
{
    static std::function<bool()> fn;
    return fn;
}
}

void setCapsLockOverride(std::function<bool()> fn)
{
    overrideFn() = std::move(fn);
}

bool capsLockOn()
{
    if (overrideFn())
        return overrideFn()();
    // Linux exposes the keyboard LEDs; a session without them reports off.
    const QDir leds(QStringLiteral("/sys/class/leds"));
    // Several keyboards give several entries; one lit LED is enough. The file holds a number and a
    // line end, hence the trim, and an entry that cannot be opened is skipped.
    for (const QString& name : leds.entryList({QStringLiteral("*capslock*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(leds.filePath(name + QStringLiteral("/brightness")));
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed() != "0")
            return true;
    }
    return false;
}
}
