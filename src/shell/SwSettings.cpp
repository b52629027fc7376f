/*
 * Translates between SW.ini and the settings struct. The file stores the rounding unit as a code
 * while the struct holds the amount, so read() and write() convert through two parallel lists.
 * Unknown values fall back to a default instead of failing.
 */
#include "shell/SwSettings.h"
#include "shell/IniFile.h"

#include "platform/AnsiFile.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QStringList>

namespace {
const QStringList& codes()
{
    static const QStringList c{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    return c;
}

// Must stay in step with codes(): the same index links a code to its unit.
const QStringList& units()
{
    static const QStringList u{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("1000")};
    return u;
}
}

QString SwSettings::path()
{
    return AppPaths::file(QStringLiteral("SW.ini"));
}

QString SwSettings::unitOfCode(const QString& code)
{
    // "3" is at index 2 and gives "100"; "7" is not found and falls back to index 0, "1".
    const qsizetype i = codes().indexOf(code);
    return units().value(i < 0 ? 0 : i);
}

QString SwSettings::codeOfUnit(const QString& unit)
{
    const qsizetype i = units().indexOf(unit);
    return codes().value(i < 0 ? 0 : i);
}

bool SwSettings::read(SwSettings& out)
{
    // Reset first, so a missing or unreadable file leaves defaults and not the caller's earlier
    // values.
    out = SwSettings();
    const QString file = path();
    if (!QFile::exists(file))
        return true;
    {
        // Tells an unreadable file from one with missing keys; the scope closes it before the
        // reads below.
        QFile probe(file);
        if (!probe.open(QIODevice::ReadOnly))
            return false;
    }
    auto value = [&](const char* key) { return IniFile::read(file, QStringLiteral("SW"), QLatin1String(key)); };
    out.findCust = value("FindCust") == QLatin1String("P") ? QStringLiteral("P") : QStringLiteral("C");
    out.useText = value("UseText") == QLatin1String("G") ? QStringLiteral("G") : QStringLiteral("L");
    out.round = value("Round1") == QLatin1String("1");
    out.roundUnit = unitOfCode(value("Round2"));
    out.findProd = value("FindProd");
    return true;
}

bool SwSettings::write() const
{
    return AnsiFile::writeLines(path(), {QStringLiteral("[SW]"),
                                         QStringLiteral("FindCust=") + findCust,
                                         QStringLiteral("UseText=") + useText,
                                         QStringLiteral("Round1=") + (round ? QStringLiteral("1") : QStringLiteral("0")),
                                         QStringLiteral("Round2=") + codeOfUnit(roundUnit),
                                         QStringLiteral("FindProd=") + findProd});
}
