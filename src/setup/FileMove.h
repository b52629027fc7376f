#pragma once
#include <QString>

#include <filesystem>
#include <system_error>

namespace FileMove {
// Renames within one file system, replacing `to` in one step (QFile::rename
// will not replace), and says whether it did instead of throwing.
inline bool replace(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()), ec);
    return !ec;
}
}
