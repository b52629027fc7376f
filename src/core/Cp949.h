#pragma once
#include <QByteArray>
#include <QString>

// Code page 949 as Windows has it (Unified Hangul Code): the code page of every
// text the program exchanges with files, the service library and field limits.
namespace Cp949 {
// The code page's ICU name. ICU's "CP949" alias is IBM's table, which turns '\'
// into 0x82 and lacks the Hangul that Windows adds; Windows' table is this one.
inline constexpr const char* kCodePage = "windows-949";
// Characters the code page lacks become '?', as Windows converts them.
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// The length of a text in bytes of the code page: a Hangul syllable counts 2.
int byteLength(const QString& text);
}

// The text through the code page and back, with trailing blanks and control
// characters (codes up to 32) removed: what the service will receive.
QString AnsiRoundTrip(const QString& s);
