#pragma once
#include <QString>

// Files that hold the company's data or its database password (backups, the
// settings file) are for the program's user and group only, as the database
// files are; the system's default would let every account read them.
namespace PrivateFile {
// Read and write for owner and group, nothing for others. False when the
// file is missing or its mode cannot be changed.
bool restrict(const QString& path);
}
