/*
 * Both open calls are packed into a Launch and passed to launch, the one place that starts
 * anything. A hook, when set, takes the request and its result is returned; otherwise the desktop
 * services or a detached process get it.
 */
#include "platform/Shell.h"
#include "platform/TerminationSignal.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace Shell {
namespace {
Hook& hook()
{
    static Hook h;
    return h;
}

bool launch(const Launch& l)
{
    if (hook())
        return hook()(l);
    // Stays alive until launch returns, so it spans whichever start below is used.
    const TerminationSignal::ForChildren started;
    if (l.kind == Launch::Url) {
        const QUrl url = QUrl::fromUserInput(l.target);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
    const QFileInfo info(l.target);
    if (!info.exists())
        return false;
    // A folder alone also leads to startDetached, since openUrl has no way to pass a working
    // folder.
    if (l.parameters.isEmpty() && l.folder.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    // With parameters the file is a program to start.
    return QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(l.parameters), l.folder);
}
}

void setHook(Hook h)
{
    hook() = std::move(h);
}

bool openFile(const QString& file, const QString& parameters, const QString& folder)
{
    return launch({Launch::File, file, parameters, folder});
}

bool openUrl(const QString& address)
{
    return launch({Launch::Url, address, {}, {}});
}

}
