#pragma once
#include "service/CertToolkit.h"

// What CertToolkit asks of the signing module (OpenSSL and xmlsec).
namespace CertCrypto {
bool ready();
QList<CertToolkit::Entry> list(const QString& storeRoot, const QStringList& acceptedPolicies);
bool decryptKey(const QByteArray& encrypted, const QByteArray& password, QByteArray& plainDer, QByteArray& r);
bool identityMatches(const QByteArray& certDer, const QString& einDigits, const QByteArray& r);
// The XML text with an enveloped signature over its root by the key and its
// certificate (both DER); empty on failure.
QString sign(const QByteArray& keyDer, const QByteArray& certDer, const QString& xml);
bool verifySignedXml(const QByteArray& xmlBytes, QByteArray& certDer, QString& error);
}
