#include "platform/HostInfo.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QTcpSocket>

namespace HostInfo {

QString hostName()
{
    return QHostInfo::localHostName();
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
    if (a.isEmpty() || (!elsewhere().isEmpty() && a == elsewhere()))
        return false;
    if (a.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || a.compare(hostName(), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress host;
    if (!host.setAddress(a))
        return false;
    if (host.isLoopback())
        return true;
    const auto own = QNetworkInterface::allAddresses();
    for (const QHostAddress& mine : own)
        if (mine.isEqual(host, QHostAddress::TolerantConversion))
            return true;
    return false;
}

bool serverListening(const QString& host, int port, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(host, static_cast<quint16>(port));
    const bool ok = socket.waitForConnected(timeoutMs);
    socket.abort();
    return ok;
}

}
