/*
 * Looks up one value in a settings file by reading the whole file anew at each call, so a change
 * on disk shows at the next read and nothing is cached.
 */
#include "shell/IniFile.h"

#include "platform/AnsiFile.h"

#include <QFile>
#include <QStringDecoder>

namespace IniFile {
namespace {
// The settings files are code page 949, as the office's Windows PCs write them; a
// file written as UTF-8 (valid UTF-8 is almost never meaningful code page 949) is
// taken as it is.
QString decode(const QByteArray& bytes)
{
    // Stateless makes a character cut off at the end of the bytes count as an error too, instead
    // of waiting for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return AnsiFile::decode(bytes);
}
}

QString read(const QString& path, const QString& section, const QString& key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = decode(f.readAll());
    // A leading byte order mark would hide the "[" of a section on the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    bool inSection = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            // "[ Main ]" has its "]" at 7, so mid(1, 6) trims to "Main". A header without "]"
            // gives -1 and ends the current section.
            inSection = end > 0 && line.mid(1, end - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines with no "=" or nothing before it. The first "=" divides, so "a=b=c" gives
        // "b=c".
        if (eq <= 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // A lone quote both starts and ends the value; the size check keeps it from counting as a
        // pair.
        if (value.size() >= 2
            && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}
}
