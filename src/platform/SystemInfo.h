#pragma once
#include <QString>
#include <functional>

// Questions about this computer.
namespace SystemInfo {

// The operating system's name and edition as the system captions it.
QString osCaption();
// This computer's first IPv4 address on a working network interface (not the
// loopback), as dotted text; empty without network.
QString firstIPv4();
// The fixed file version of a Windows program or library ("2.0.1.7"), read from
// its version resource; empty for any file without one.
QString fileVersion(const QString& file);
// The drive letter of the system folder on Windows; empty elsewhere.
QString systemDriveLetter();

// Tests fix the caption and the address; an empty function restores the real query.
void setCaptionOverride(std::function<QString()> fn);
void setIPv4Override(std::function<QString()> fn);

}
