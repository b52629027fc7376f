/*
 * Reads and creates the settings file a user may edit in the program folder. The table in keys()
 * serves both directions: value() takes its default from there and writeDefaults() lays out the
 * file from it, so the two cannot drift apart.
 */
#include "platform/ProgramIni.h"
#include "platform/AnsiFile.h"
#include "platform/PrivateFile.h"
#include "platform/AppPaths.h"

#include <QSettings>

namespace ProgramIni {

QString fileName()
{
    return QStringLiteral("qvl.ini");
}

QString path()
{
    return AppPaths::file(fileName());
}

const std::vector<Key>& keys()
{
    // The database account is the one every existing installation was set up
    // with, so that their databases still open.
    static const std::vector<Key> k{
        {"Database/User", "SYSDBA", "The Firebird account the program connects to its databases with."},
        {"Database/Password", "rudorezad", nullptr},
        {"Web/Home", "https://www.qvl.co.kr/", "The maker's pages the program opens in the browser."},
        {"Web/Notice", "https://www.qvl.co.kr/notice", nullptr},
        {"Web/Apply", "https://www.qvl.co.kr/apply", nullptr},
        {"Web/Enquiry", "https://www.qvl.co.kr/support", nullptr},
    };
    return k;
}

QString value(const char* key)
{
    QString fallback;
    // A key missing from the table leaves the fallback null, so the caller gets an empty string
    // unless the file holds a value.
    for (const Key& k : keys())
        if (qstrcmp(k.key, key) == 0)
            fallback = QString::fromLatin1(k.fallback);
    QSettings ini(path(), QSettings::IniFormat);
    const QString v = ini.value(QLatin1String(key)).toString();
    return v.isEmpty() ? fallback : v;
}

bool writeDefaults(const QString& file)
{
    QStringList lines{QStringLiteral("; Settings of this program folder. A key left out or empty takes the value shown here.")};
    QString section;
    for (const Key& k : keys()) {
        const QString key = QLatin1String(k.key);
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        // A header is written when the section differs from the previous key's, so keys of one
        // section must stand together in the table: "Web/Home" gives the section "Web" and the
        // name "Home".
        const QString s = key.left(slash);
        if (s != section) {
            section = s;
            lines << QString() << QLatin1Char('[') + s + QLatin1Char(']');
        }
        if (k.note)
            lines << QStringLiteral("; ") + QLatin1String(k.note);
        lines << key.mid(slash + 1) + QLatin1Char('=') + QLatin1String(k.fallback);
    }
    // It holds the database password.
    return AnsiFile::writeLines(file, lines) && PrivateFile::ownerOnly(file);
}

}
