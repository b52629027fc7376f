#pragma once
#include "service/CertToolkit.h"

// The module "qvl_sign": certificates, keys and XML signatures. Its libraries
// (OpenSSL, xmlsec, libxml2) are loaded with it, on first use.
namespace SignModule {

inline constexpr const char* kName = "qvl_sign";
inline constexpr int kVersion = 1;

struct Functions {
    bool (*ready)();
    QList<CertToolkit::Entry> (*list)(const QString& storeRoot, const QStringList& acceptedPolicies);
    bool (*decryptKey)(const QByteArray& encrypted, const QByteArray& password, QByteArray& plainDer, QByteArray& r);
    bool (*identityMatches)(const QByteArray& certDer, const QString& einDigits, const QByteArray& r);
    QString (*sign)(const QByteArray& keyDer, const QByteArray& certDer, const QString& xml);
    bool (*verifySignedXml)(const QByteArray& xmlBytes, QByteArray& certDer, QString& error);
};

// The module's functions, loaded on first use; null with a Korean message.
const Functions* get(QString* error = nullptr);

}
