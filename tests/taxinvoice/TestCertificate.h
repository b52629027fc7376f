/*
 * Builds a small certificate authority and a user certificate with the openssl command line, then
 * uses the OpenSSL library to store the user's key encrypted with SEED. The certificate and the
 * key belong together through the random value kR: it is hashed with the business number into the
 * certificate's subjectAltName and also placed in the key as an attribute. Each step reads files
 * the earlier ones left in the work folder, so their order matters, and the first failing command
 * ends the run with false.
 */
#pragma once
// A test certificate authority and a signing certificate as a Korean
// certificate store keeps it, for the tests that sign invoices.
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstring>

#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

namespace TestCertificate {

// Encrypts the key file; whoever opens it must give the same text, as the child program's
// certificate dialog does.
inline const char* const kPassword = "test-pass1!";
// The certificate's hash and the key's attribute must both use these 20 bytes, or the two no
// longer match.
inline const QByteArray kR = QByteArray::fromHex("0a1b2c3d4e5f60718293a4b5c6d7e8f901234567");

// Needs openssl on the path. A command that doesn't finish within 60 seconds or ends with another
// code than 0 counts as failed, and its error output is logged.
inline bool run(const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    const bool ok = p.waitForFinished(60000) && p.exitCode() == 0;
    if (!ok)
        qWarning() << args << p.readAllStandardError();
    return ok;
}

inline void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// The key as a Korean certificate keeps it: PKCS#8 with the randomNum attribute,
// encrypted by PBES2 with SEED-CBC.
inline bool writeSeedKey(const QString& pemPath, const QString& outPath)
{
    // SEED is in the legacy provider.
    OSSL_PROVIDER_load(nullptr, "legacy");
    // Once a provider is loaded by hand, OpenSSL no longer loads the default one by itself, so it
    // has to be asked for as well.
    OSSL_PROVIDER_load(nullptr, "default");
    FILE* f = fopen(pemPath.toLocal8Bit().constData(), "r");
    if (!f)
        return false;
    EVP_PKEY* pkey = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    fclose(f);
    PKCS8_PRIV_KEY_INFO* p8 = pkey ? EVP_PKEY2PKCS8(pkey) : nullptr;
    // The 1 accepts only the dotted number form, not a name.
    ASN1_OBJECT* randomNum = OBJ_txt2obj("1.2.410.200004.10.1.1.3", 1);
    bool ok = p8 && PKCS8_pkey_add1_attr_by_OBJ(p8, randomNum, V_ASN1_BIT_STRING,
                                                 reinterpret_cast<const unsigned char*>(kR.constData()), int(kR.size()));
    ASN1_OBJECT_free(randomNum);
    EVP_CIPHER* seed = EVP_CIPHER_fetch(nullptr, "SEED-CBC", nullptr);
    // With -1 as the algorithm, the cipher given selects PBES2. No salt is passed, so a random one
    // is made and the file differs on each run.
    X509_SIG* sig = ok && seed ? PKCS8_encrypt(-1, seed, kPassword, int(strlen(kPassword)), nullptr, 0, 2048, p8) : nullptr;
    unsigned char* der = nullptr;
    // A null der makes the library allocate the buffer, so it is released with OPENSSL_free below.
    const int n = sig ? i2d_X509_SIG(sig, &der) : 0;
    ok = n > 0;
    if (ok)
        write(outPath, QByteArray(reinterpret_cast<const char*>(der), n));
    // These calls accept null, so one clean-up serves every failure above.
    OPENSSL_free(der);
    X509_SIG_free(sig);
    EVP_CIPHER_free(seed);
    PKCS8_PRIV_KEY_INFO_free(p8);
    EVP_PKEY_free(pkey);
    return ok;
}

// A CA and one signing certificate for `ein` under root/TestCA/USER/<cn>/.
inline bool makeCertificate(const QString& work, const QString& root, const QString& ein, const QString& cn)
{
    QDir().mkpath(work);
    // The authority is made once per work folder, and later calls sign under the same one. ca.der
    // is the last file of the two commands, so it is the one looked for.
    if (!QFile::exists(work + QStringLiteral("/ca.der"))) {
        if (!run(work, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-subj",
                        "/CN=QVL Test CA/O=QVL/C=KR", "-days", "3650"})
            || !run(work, {"x509", "-in", "ca.pem", "-outform", "DER", "-out", "ca.der"}))
            return false;
    }
    // VID = SHA-256(SHA-256(DER SEQUENCE { PrintableString ein, BIT STRING R })), worked out apart from the program.
    write(work + "/inner.cnf", QStringLiteral("asn1=SEQUENCE:seq\n[seq]\nidn=PRINTABLESTRING:%1\nr=FORMAT:HEX,BITSTRING:%2\n")
                                   .arg(ein, QString::fromLatin1(kR.toHex()))
                                   .toLatin1());
    if (!run(work, {"asn1parse", "-genconf", "inner.cnf", "-out", "inner.der", "-noout"}))
        return false;
    QFile inner(work + "/inner.der");
    inner.open(QIODevice::ReadOnly);
    const QByteArray vid = QCryptographicHash::hash(QCryptographicHash::hash(inner.readAll(), QCryptographicHash::Sha256),
                                                    QCryptographicHash::Sha256);
    // The digest is known only now, so this file can't be written earlier.
    write(work + "/ext.cnf",
          QStringLiteral("[ext]\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,nonRepudiation\n"
                         "certificatePolicies=1.2.410.200004.5.4.1.2\n"
                         "subjectAltName=otherName:1.2.410.200004.10.1.1;SEQUENCE:idData\n"
                         "[idData]\nrealName=UTF8:Tester\nuserInfos=SEQUENCE:userInfos\n"
                         "[userInfos]\ninfo=SEQUENCE:userInfo\n[userInfo]\nvid=SEQUENCE:vidSeq\n"
                         "[vidSeq]\nhashAlg=SEQUENCE:hashAlg\nvirtualID=FORMAT:HEX,OCTETSTRING:%1\n"
                         "[hashAlg]\nalgorithm=OID:sha256\n")
              .arg(QString::fromLatin1(vid.toHex()))
              .toLatin1());
    const QString user = root + "/TestCA/USER/" + cn;
    QDir().mkpath(user);
    // user.key in the work folder is replaced on each call; only the results under the cn's own
    // folder stay apart.
    return run(work, {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", "user.key"})
        && run(work, {"req", "-new", "-key", "user.key", "-subj", "/CN=" + cn + "/O=QVL/C=KR", "-out", "user.csr"})
        && run(work, {"x509", "-req", "-in", "user.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                      "-days", "365", "-extfile", "ext.cnf", "-extensions", "ext", "-outform", "DER", "-out",
                      user + "/signCert.der"})
        && writeSeedKey(work + "/user.key", user + "/signPri.key");
}

}


