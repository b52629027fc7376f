/*
 * Converts text to and from the ANSI bytes of AnsiFile, and measures it in those bytes.
 */
#include "common/Cp949.h"

#include "platform/AnsiFile.h"

namespace Cp949 {

QByteArray encode(const QString& text)
{
    return AnsiFile::encode(text);
}

QString decode(const QByteArray& bytes)
{
    return AnsiFile::decode(bytes);
}

int byteLength(const QString& text)
{
    return static_cast<int>(encode(text).size());
}

}

// Trailing spaces and control characters (code 32 and below) are cut after the conversion.
QString AnsiRoundTrip(const QString& s)
{
    QString r = Cp949::decode(Cp949::encode(s));
    qsizetype n = r.size();
    while (n > 0 && r.at(n - 1).unicode() <= 32)
        --n;
    r.truncate(n);
    return r;
}
