#pragma once
#include <QString>

// Reading the settings files beside the program ("SW.ini", "BPath.ini", "post.ini")
// as the Windows profile functions do: section and key names without regard to case,
// the first matching key, the value trimmed and freed of one pair of enclosing quotes.
// A missing or unreadable file, section or key reads as empty.
namespace IniFile {
QString read(const QString& path, const QString& section, const QString& key);
}
