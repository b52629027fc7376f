/*
 * Records a finding of damage as two entries of a note beside the database file, stored through
 * DatabaseNote, and answers later questions from that note. Nothing is held in memory: each call
 * goes back to the note, so what one run recorded the next one reads. The wording is escaped on
 * its way in and unescaped on its way out, which keeps it to one line there.
 */
#include "data/DamageMark.h"

#include "data/DatabaseNote.h"

#include <QFileInfo>
#include <QMap>

namespace DamageMark {

namespace {

const QString kFound = QStringLiteral("found");
const QString kWhat = QStringLiteral("what");

// The note's lines are "key=value": a line break of the wording is kept as "\n".
QString escaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // The backslash is doubled so that a backslash followed by the letter n in the wording
        // does not come back as a line break.
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString unescaped(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        // Steps past the escaped character, so of two backslashes the second is taken as text and
        // cannot start another escape.
        const QChar n = text.at(++i);
        out += n == QLatin1Char('n') ? QChar(u'\n') : n == QLatin1Char('r') ? QChar(u'\r') : n;
    }
    return out;
}

}

void remember(const QString& dbFile, const QString& whatInKorean)
{
    if (dbFile.isEmpty() || !QFileInfo(QFileInfo(dbFile).absolutePath()).isDir())
        return;
    // An absent note reads as an empty map, so a first finding fills both entries.
    QMap<QString, QString> lines = DatabaseNote::read(DatabaseNote::Kind::Damage, dbFile);
    if (!lines.contains(kFound))
        lines.insert(kFound, QDateTime::currentDateTime().toString(Qt::ISODate));   // not today: the moment it was found
    // The first wording stays unless it said nothing.
    if (lines.value(kWhat).isEmpty())
        lines.insert(kWhat, escaped(whatInKorean));
    if (!DatabaseNote::write(DatabaseNote::Kind::Damage, dbFile, lines))
        qWarning("cannot write %s", qUtf8Printable(DatabaseNote::path(DatabaseNote::Kind::Damage, dbFile)));
}

bool remembered(const QString& dbFile, QString* what)
{
    // The note's existence decides, not its wording: damage recorded without a description still
    // counts as remembered.
    if (!DatabaseNote::exists(DatabaseNote::Kind::Damage, dbFile))
        return false;
    if (what)
        *what = unescaped(DatabaseNote::read(DatabaseNote::Kind::Damage, dbFile).value(kWhat));
    return true;
}

QDateTime foundAt(const QString& dbFile)
{
    if (!DatabaseNote::exists(DatabaseNote::Kind::Damage, dbFile))
        return {};
    return QDateTime::fromString(DatabaseNote::read(DatabaseNote::Kind::Damage, dbFile).value(kFound), Qt::ISODate);
}

void clear(const QString& dbFile)
{
    if (!DatabaseNote::remove(DatabaseNote::Kind::Damage, dbFile))
        qWarning("cannot remove %s", qUtf8Printable(DatabaseNote::path(DatabaseNote::Kind::Damage, dbFile)));
}

}
