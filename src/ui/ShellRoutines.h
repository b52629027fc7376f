#pragma once
#include "ui/Messages.h"

#include <QColor>
#include <QString>

// Opens a file with the program associated with it. On failure shows
// "실행하지 못했습니다. " with the file name and returns false.
bool RunFile(const QString& file, const QString& parameters, const QString& folder);
// Opens a web page in the user's browser. When no browser can be started the user
// is told so, with the address to open by hand; returns false then.
bool OpenUrlInBrowser(const QString& address);
// "major.minor.release.build" of a Windows program or library, or empty.
QString GetFileVersionText(const QString& file);
// The system drive letter, or empty (always empty where there are no drive letters).
QString SystemDriveLetter();
// The operating system's caption with "Microsoft " shortened to "MS ".
QString WindowsCaption();
// This computer's first IPv4 address as dotted text, or empty.
QString LocalIPv4();
// True for an address in a private range: 10/8, 172.16/12 or 192.168/16.
bool IsLanAddress(const QString& address);
// A message dialog whose text is bold, larger and in the given colour; returns the button pressed.
Msg::Result ShowStyledMessage(const QString& text, Msg::Kind kind, Msg::Buttons buttons, const QColor& colour);
