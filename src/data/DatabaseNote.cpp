/*
 * Maps a database file and a kind of note to one file beside it, and reads, replaces or removes
 * that file as a map of text sorted by key. Values are written as they come, so a caller must
 * escape line breaks first, as DamageMark does.
 */
#include "data/DatabaseNote.h"

#include "platform/PrivateFile.h"

#include <QFile>
#include <QFileInfo>

namespace DatabaseNote {

QString path(Kind kind, const QString& databaseFile)
{
    const QString file = QFileInfo(databaseFile).absoluteFilePath();
    switch (kind) {
    case Kind::Run:
        return file + QStringLiteral(".run");
    case Kind::Step:
        return file + QStringLiteral(".step");
    case Kind::Sums:
        return file + QStringLiteral(".sums");
    case Kind::Damage:
        return file + QStringLiteral(".damage");
    }
    return {};
}

bool exists(Kind kind, const QString& databaseFile)
{
    return !databaseFile.isEmpty() && QFileInfo::exists(path(kind, databaseFile));
}

QMap<QString, QString> read(Kind kind, const QString& databaseFile)
{
    QMap<QString, QString> out;
    QFile f(path(kind, databaseFile));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Only the first "=" divides, so "what=a=b" gives the value "a=b". Blank lines and lines
        // without a key are dropped.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            out.insert(line.left(eq), line.mid(eq + 1));
    }
    return out;
}

bool write(Kind kind, const QString& databaseFile, const QMap<QString, QString>& lines)
{
    if (lines.isEmpty())
        return remove(kind, databaseFile);
    QByteArray bytes;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        bytes += (it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n')).toUtf8();
    return PrivateFile::write(path(kind, databaseFile), bytes);
}

bool remove(Kind kind, const QString& databaseFile)
{
    const QString p = path(kind, databaseFile);
    // A note already absent counts as removed, so write() with no lines succeeds then too.
    return !QFileInfo::exists(p) || QFile::remove(p);
}

}
