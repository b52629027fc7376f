#pragma once
#include <QString>
#include <QStringList>

// Text files shared with the office's Windows PCs: code page 949 with CR LF line ends.
namespace AnsiFile {
// Reads every line (CR LF, LF or CR ends); false when the file cannot be opened.
bool readLines(const QString& path, QStringList& lines);
// Writes every line followed by CR LF, the last one too; replaces the file atomically.
bool writeLines(const QString& path, const QStringList& lines);
// Code page 949 (see core/Cp949.h).
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
}
