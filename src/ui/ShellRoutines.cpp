/*
 * Thin routines over the platform layer: they start files and web pages, read facts about the
 * system and show messages, and one tests for private IPv4 addresses. The two openers tell the
 * user about a failure themselves and still return false, so a caller can stop without reporting
 * it again.
 */
#include "ui/ShellRoutines.h"
#include "platform/Shell.h"
#include "platform/SystemInfo.h"

#include <QRegularExpression>

bool RunFile(const QString& file, const QString& parameters, const QString& folder)
{
    if (Shell::openFile(file, parameters, folder))
        return true;
    Msg::error(QStringLiteral("실행하지 못했습니다. ") + file);
    return false;
}

bool OpenUrlInBrowser(const QString& address)
{
    if (Shell::openUrl(address))
        return true;
    Msg::show(QStringLiteral("웹 브라우저를 열 수 없습니다.\r\r아래 주소를 웹 브라우저에 직접 입력해주십시오.\r") + address);
    return false;
}

QString GetFileVersionText(const QString& file)
{
    return SystemInfo::fileVersion(file);
}

QString SystemDriveLetter()
{
    return SystemInfo::systemDriveLetter();
}

QString WindowsCaption()
{
    QString caption = SystemInfo::osCaption();
    caption.replace(QStringLiteral("Microsoft "), QStringLiteral("MS "), Qt::CaseInsensitive);
    return caption.trimmed();
}

QString LocalIPv4()
{
    return SystemInfo::firstIPv4();
}

bool IsLanAddress(const QString& address)
{
    // Only the first two numbers matter: a port or path may follow the address.
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})?"));
    const QRegularExpressionMatch m = re.match(address);
    if (!m.hasMatch())
        return false;
    const int first = m.captured(1).toInt();
    const int second = m.hasCaptured(2) ? m.captured(2).toInt() : -1;
    if (first == 10)
        return true;
    if (first == 172)
        return second >= 16 && second <= 31;
    if (first == 192)
        return second == 168;
    return false;
}

Msg::Result ShowStyledMessage(const QString& text, Msg::Kind kind, Msg::Buttons buttons, const QColor& colour)
{
    return Msg::dialog({text, kind, buttons, colour});
}
