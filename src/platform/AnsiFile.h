#pragma once
#include <QString>
#include <QStringList>

// Text files shared with the office's Windows PCs: code page 949 with CR LF line ends.
namespace AnsiFile {
// Reads every line (CR LF, LF or CR ends); false when the file cannot be opened.
bool readLines(const QString& path, QStringList& lines);
// Writes every line followed by CR LF, the last one too; replaces the file atomically.
bool writeLines(const QString& path, const QStringList& lines);
// The code page's ICU name. ICU's "CP949" alias is IBM's table, which turns '\'
// into 0x82 and lacks the Hangul that Windows adds; Windows' table is this one.
inline constexpr const char* kCodePage = "windows-949";
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
}
