/*
 * Converts between lists of lines and code page 949 bytes, accepting mixed line ends when reading
 * and producing one form when writing. Writing goes through PrivateFile, so the result is readable
 * by its owner alone.
 */
#include "platform/AnsiFile.h"
#include "platform/PrivateFile.h"
#include "core/Cp949.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace AnsiFile {

QByteArray encode(const QString& text)
{
    return Cp949::encode(text);
}

QString decode(const QByteArray& bytes)
{
    return Cp949::decode(bytes);
}

bool readLines(const QString& path, QStringList& lines)
{
    lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString text = decode(f.readAll());
    // CR LF must be folded first; replacing lone CRs before it would turn each pair into two line
    // breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines = text.split(QLatin1Char('\n'));
    // The end of the last line leaves an empty piece after it, which is no line. An empty file
    // thus gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

bool writeLines(const QString& path, const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += encode(line);
        out += "\r\n";
    }
    return PrivateFile::write(path, out);
}

}
