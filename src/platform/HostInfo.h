#pragma once
#include <QString>

namespace HostInfo {
// True for "localhost", loopback addresses, this PC's name and its own addresses.
bool isThisPc(const QString& address);
// True when something accepts a TCP connection at host:port within a short time.
bool serverListening(const QString& host, int port, int timeoutMs = 300);
QString hostName();
// Tests: an address of this PC taken as another PC's (its server reached as
// another PC reaches it). Empty: none.
void setElsewhereForTests(const QString& address);
}
