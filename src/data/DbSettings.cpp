#include "data/DbSettings.h"
#include "platform/AppPaths.h"

#include <QSettings>

namespace {
// The Firebird account of every existing installation; kept as the default so
// databases set up before still open. Change it in qvl.ini, not here.
constexpr const char* kDefaultUser = "SYSDBA";
constexpr const char* kDefaultPassword = "rudorezad";
}

DbSettings DbSettings::load()
{
    QSettings ini(AppPaths::file(fileName()), QSettings::IniFormat);
    DbSettings s;
    s.user = ini.value(QStringLiteral("Database/User"), QString::fromLatin1(kDefaultUser)).toString();
    s.password = ini.value(QStringLiteral("Database/Password"), QString::fromLatin1(kDefaultPassword)).toString();
    if (s.user.isEmpty())
        s.user = QString::fromLatin1(kDefaultUser);
    return s;
}
