/*
 * Decides whether an address is this PC, by name first and through the network module last.
 * Without that module both network questions are answered false.
 */
#include "platform/HostInfo.h"
#include "platform/NetModule.h"

#include <QSysInfo>

namespace HostInfo {

QString hostName()
{
    return QSysInfo::machineHostName();
}

namespace {
QString& elsewhere()
{
    static QString a;
    return a;
}
}

void setElsewhereForTests(const QString& address)
{
    elsewhere() = address;
}

bool isThisPc(const QString& address)
{
    const QString a = address.trimmed();
    // The test address is checked before the others, so even "localhost" can be made to count as
    // another PC.
    if (a.isEmpty() || (!elsewhere().isEmpty() && a == elsewhere()))
        return false;
    if (a.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || a.compare(hostName(), Qt::CaseInsensitive) == 0)
        return true;
    const NetModule::Functions* net = NetModule::get();
    return net && net->ownAddress(a);
}

bool serverListening(const QString& host, int port, int timeoutMs)
{
    const NetModule::Functions* net = NetModule::get();
    return net && net->serverListening(host, port, timeoutMs);
}

}
