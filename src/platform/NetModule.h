#pragma once
#include <QString>

// The module "qvl_net": this PC's own addresses and a TCP probe. Qt Network and
// the libraries it brings are loaded with it, when the sign-in first asks.
namespace NetModule {

inline constexpr const char* kName = "qvl_net";
inline constexpr int kVersion = 1;

struct Functions {
    // True for a loopback address and for one of this PC's own addresses.
    bool (*ownAddress)(const QString& address);
    bool (*serverListening)(const QString& host, int port, int timeoutMs);
    // The first IPv4 address of an interface that is up and not the loopback; empty when none.
    QString (*firstIPv4)();
};

// The module's functions, loaded on first use; null when it cannot be loaded
// (the Korean message has then been shown).
const Functions* get();

}
