#pragma once
#include <QString>
#include <functional>

// The program's own shared modules. Code that needs a library only a few
// screens use (spreadsheets, zip archives, signing) lives in a module beside
// the program and is loaded the first time it is needed, so that those
// libraries are not loaded at every start.
//
// A module exports one entry, "<name>_entry", that gives its table of
// functions for the interface version asked, or null for any other version.
namespace Module {

using Entry = const void* (*)(int version);

// The table of module `name` ("qvl_files"): the entry linked into this process
// when there is one (tests link the code directly), else the module loaded from
// the program's folder, once. Null with a Korean message when it cannot be
// loaded; the system's reason goes to the log. Without `error` the message goes
// to the notice (once a run for each module): for callers with no way to say it.
const void* table(const char* name, int version, QString* error = nullptr);

// Where messages no caller can report are shown (the screens' message box).
void setNotice(std::function<void(const QString&)> notice);

// Loads `name` from `folder` now, whatever is linked or kept.
const void* loadFrom(const QString& folder, const char* name, int version, QString* error = nullptr);

// Links a module's entry into this process (the code linked directly).
void link(const char* name, Entry entry);

// The message shown when the module cannot be loaded.
QString missingMessage(const char* name);

}
