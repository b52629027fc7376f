#pragma once
#include <QString>

// The program folder: every file "beside the program" is resolved against it.
namespace AppPaths {
// The folder of the executable unless one was set (tests set a temporary folder).
QString programFolder();
void setProgramFolder(const QString& folder);
// Joins a Windows-style relative name ("Data\QVLData.fdb") onto the program folder.
QString file(const QString& relativeName);
// Joins a relative Windows-style name onto any folder with the platform's separator.
QString join(const QString& folder, const QString& relativeName);
// The folder files are saved into ("Save", made by the set-up and at start).
QString saveFolder();
// A new file in the save folder (made when missing): prefix, the time as
// "yyyyMMddhhmmss" and "." suffix; a second file within the same second gets
// "_2", "_3" ... rather than replacing the first.
QString newSaveFile(const QString& prefix, const QString& suffix);
QString newSavePdf(const QString& prefix);
}
