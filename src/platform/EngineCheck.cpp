/*
 * Answers with a fixed running state or 0, from an override if set, else from what can be found on
 * this PC. The service name matters to the override alone.
 */
#include "platform/EngineCheck.h"
#include "platform/HostInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {
std::function<int(const QString&, const QString&)>& overrideFn()
{
    static std::function<int(const QString&, const QString&)> fn;
    return fn;
}

// Needs both halves: the client library and the engine plugin it loads databases with. The plugin
// is looked for by path, not loaded.
bool embeddedEngineLoads()
{
    QLibrary client(QStringLiteral("fbclient"));
    if (!client.load()) {
        // The unversioned library name often comes with development packages only, so version 2 is
        // tried next.
        client.setFileNameAndVersion(QStringLiteral("fbclient"), 2);
        if (!client.load())
            return false;
    }
    static const char* const pluginDirs[] = {
        "/usr/lib/x86_64-linux-gnu/firebird/3.0/plugins",
        "/usr/lib/aarch64-linux-gnu/firebird/3.0/plugins",
        "/usr/lib/firebird/3.0/plugins",
        "/opt/firebird/plugins",
    };
    for (const char* dir : pluginDirs)
        if (QFileInfo::exists(QDir(QString::fromLatin1(dir)).filePath(QStringLiteral("libEngine12.so"))))
            return true;
    return false;
}
}

namespace EngineCheck {

void setOverride(std::function<int(const QString&, const QString&)> fn)
{
    overrideFn() = std::move(fn);
}

int serviceState(const QString& machine, const QString& serviceName)
{
    if (overrideFn())
        return overrideFn()(machine, serviceName);
    // An empty machine is tested here because isThisPc answers false for it.
    if (!machine.isEmpty() && !HostInfo::isThisPc(machine))
        return 0;
    // The port probe, on Firebird's usual 3050, runs only when no embedded engine was found.
    if (embeddedEngineLoads() || HostInfo::serverListening(QStringLiteral("127.0.0.1"), 3050))
        return StateRunning;
    return 0;
}

}
