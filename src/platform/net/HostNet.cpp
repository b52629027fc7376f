/*
 * Answers three network questions with Qt: whether an address belongs to this computer, whether a
 * port accepts a connection, and which IPv4 address comes first. The functions are reached through
 * a table that the entry function hands out.
 */
#include "platform/NetModule.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QtGlobal>

namespace {

bool ownAddress(const QString& address)
{
    // Only a literal address is parsed; a host name gives false without a lookup.
    QHostAddress host;
    if (!host.setAddress(address))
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
    // Blocks the calling thread for up to timeoutMs.
    const bool ok = socket.waitForConnected(timeoutMs);
    socket.abort();
    return ok;
}

QString firstIPv4()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nic : interfaces) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = nic.addressEntries();
        for (const QNetworkAddressEntry& e : entries) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                return a.toString();
        }
    }
    return QString();
}

const NetModule::Functions kFunctions{&ownAddress, &serverListening, &firstIPv4};

}

// Another version gets null, so a caller never reads a table of a different layout.
extern "C" Q_DECL_EXPORT const void* qvl_net_entry(int version)
{
    return version == NetModule::kVersion ? &kFunctions : nullptr;
}
