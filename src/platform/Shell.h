#pragma once
#include <QString>
#include <functional>

// Opening files and web pages with the programs the desktop associates with them.
namespace Shell {

// A file with its default action (parameters and working folder when given), or a web page.
struct Launch {
    enum Kind { File, Url };
    Kind kind = File;
    QString target, parameters, folder;
};

// True when a program was started for the file; false when the file is missing
// or nothing is associated with it.
bool openFile(const QString& file, const QString& parameters = QString(), const QString& folder = QString());
// Opens the address in the user's browser; false when that could not be started.
bool openUrl(const QString& address);

// Tests replace the launching (nothing is started); an empty hook restores it.
using Hook = std::function<bool(const Launch&)>;
void setHook(Hook hook);

}
