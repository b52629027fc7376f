#pragma once
#include "platform/FilesModule.h"

// Zip archives of one entry (the backups), as the files module does them.
namespace ZipOne {
bool write(const QString& archive, const char* entry, FilesModule::Source& source, QString* why);
FilesModule::Archive* open(const QString& archive);
}
