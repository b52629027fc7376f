/*
 * Reads certificate folders, opens encrypted private keys, matches a certificate to a business
 * number, and signs and verifies invoice XML, using OpenSSL, libxml2 and xmlsec. Data passes
 * between the functions as plain DER bytes: list gives the certificate, decryptKey gives the key
 * and the random value r, identityMatches needs that r, and sign takes key and certificate
 * together. No OpenSSL or xmlsec object leaves a function, so each one frees what it parsed. The
 * shared state is the library start in cryptoReady and one mutex each in sign and verifySignedXml.
 */
#include "service/sign/CertCrypto.h"

#include "core/Cp949.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <memory>

#include <openssl/asn1.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>
#include <xmlsec/templates.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>

namespace {

// These are compared as dotted text, so the object ids below are printed with OBJ_obj2txt's last
// argument 1, which gives numbers even where OpenSSL knows a name.
const char* const kIdentifyDataOid = "1.2.410.200004.10.1.1";
const char* const kRandomNumOid = "1.2.410.200004.10.1.1.3";
const char* const kKisaSeedPbeOid = "1.2.410.200004.1.15";

// SEED lives in the legacy provider; xmlsec wants its own start once per process.
bool cryptoReady()
{
    // The static initialiser runs once, even when threads arrive together, and its result is kept:
    // a failed start is not tried again in this process.
    static bool ok = [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        // Loading a provider by hand turns off OpenSSL's automatic loading of the default one, so
        // without this line SHA-1, SHA-256 and RSA would be gone once "legacy" is loaded.
        OSSL_PROVIDER_load(nullptr, "default");
        xmlInitParser();
        if (xmlSecInit() < 0)
            return false;
        if (xmlSecOpenSSLAppInit(nullptr) < 0)
            return false;
        return xmlSecOpenSSLInit() >= 0;
    }();
    return ok;
}

// Takes the first entry of that kind in the name, converted from whatever ASN.1 string type it has
// to UTF-8. Empty when the entry is absent or can't be converted.
QString nameEntry(const X509_NAME* name, int nid)
{
    const int i = X509_NAME_get_index_by_NID(name, nid, -1);
    if (i < 0)
        return {};
    const ASN1_STRING* s = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, i));
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, s);
    if (n < 0)
        return {};
    const QString t = QString::fromUtf8(reinterpret_cast<const char*>(utf8), n);
    OPENSSL_free(utf8);
    return t;
}

// With a null buffer OpenSSL allocates the text itself, hence the free. The form is
// "/C=KR/CN=Name", with bytes outside printable ASCII written as \xHH; for a readable name use
// nameEntry.
QString oneLine(const X509_NAME* name)
{
    char* s = X509_NAME_oneline(name, nullptr, 0);
    const QString t = QString::fromUtf8(s);
    OPENSSL_free(s);
    return t;
}

// The caller owns the result and must X509_free it; null when the bytes are no certificate. d2i
// moves the pointer it is given, so it gets a local one.
X509* readCert(const QByteArray& der)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    return d2i_X509(nullptr, &p, der.size());
}

// The certificate's policy ids in dotted form, to be compared with the accepted ones in list.
// Without the extension the result is empty, which matches no accepted policy.
QStringList policiesOf(X509* cert)
{
    QStringList out;
    auto* pols = static_cast<CERTIFICATEPOLICIES*>(X509_get_ext_d2i(cert, NID_certificate_policies, nullptr, nullptr));
    if (!pols)
        return out;
    for (int i = 0; i < sk_POLICYINFO_num(pols); ++i) {
        char buf[128];
        OBJ_obj2txt(buf, sizeof buf, sk_POLICYINFO_value(pols, i)->policyid, 1);
        out << QString::fromLatin1(buf);
    }
    CERTIFICATEPOLICIES_free(pols);
    return out;
}

// A small DER walk: the last digest algorithm seen before the first OCTET STRING.
struct VidFinder {
    const EVP_MD* md = nullptr;
    QByteArray vid;
    void walk(const unsigned char* p, long len)
    {
        const unsigned char* end = p + len;
        while (p < end && vid.isEmpty()) {
            // ASN1_get_object moves p past the header to the content, but d2i_ASN1_OBJECT below
            // wants the element with its header, so the start is kept.
            const unsigned char* start = p;
            long n = 0;
            int tag = 0, cls = 0;
            const int ret = ASN1_get_object(&p, &n, &tag, &cls, end - p);
            // Bit 0x80 reports a malformed header; the length can't be relied on then, so this
            // level stops.
            if (ret & 0x80)
                return;
            if (ret & V_ASN1_CONSTRUCTED) {
                // The nested walk shares md and vid, so a digest found deeper still counts for a
                // later OCTET STRING outside it, and a vid found there ends the loops of the outer
                // levels too.
                walk(p, n);
            } else if (cls == V_ASN1_UNIVERSAL && tag == V_ASN1_OBJECT) {
                const unsigned char* q = start;
                // Header plus content: for 06 05 2B 0E 03 02 1A, p - start is 2 and n is 5, so 7
                // bytes are read and md becomes SHA-1. Ids that name no digest leave md as it was.
                if (ASN1_OBJECT* o = d2i_ASN1_OBJECT(nullptr, &q, (p - start) + n)) {
                    if (const EVP_MD* d = EVP_get_digestbyobj(o))
                        md = d;
                    ASN1_OBJECT_free(o);
                }
            } else if (cls == V_ASN1_UNIVERSAL && tag == V_ASN1_OCTET_STRING && md) {
                vid = QByteArray(reinterpret_cast<const char*>(p), int(n));
            }
            p += n;
        }
    }
};

// Finds the first otherName with the wanted id in the subject's alternative names and writes its
// value back to DER, the form VidFinder walks. False, with der untouched, when there is none.
bool identifyData(X509* cert, QByteArray& der)
{
    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    if (!names)
        return false;
    bool found = false;
    for (int i = 0; i < sk_GENERAL_NAME_num(names) && !found; ++i) {
        const GENERAL_NAME* g = sk_GENERAL_NAME_value(names, i);
        if (g->type != GEN_OTHERNAME)
            continue;
        char buf[64];
        OBJ_obj2txt(buf, sizeof buf, g->d.otherName->type_id, 1);
        if (qstrcmp(buf, kIdentifyDataOid) != 0)
            continue;
        unsigned char* out = nullptr;
        const int n = i2d_ASN1_TYPE(g->d.otherName->value, &out);
        if (n > 0) {
            der = QByteArray(reinterpret_cast<const char*>(out), n);
            found = true;
        }
        OPENSSL_free(out);
    }
    GENERAL_NAMES_free(names);
    return found;
}

QByteArray digest(const EVP_MD* md, const QByteArray& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(data.constData(), size_t(data.size()), out, &n, md, nullptr);
    return QByteArray(reinterpret_cast<const char*>(out), int(n));
}

// DER length bytes: below 128 a single byte, otherwise 0x80 plus the count of length bytes, then
// the length, high byte first. So 35 gives 23, 200 gives 81 C8 and 300 gives 82 01 2C.
QByteArray derLength(int n)
{
    QByteArray l;
    if (n < 0x80) {
        l.append(char(n));
    } else {
        QByteArray b;
        while (n > 0) {
            b.prepend(char(n & 0xFF));
            n >>= 8;
        }
        l.append(char(0x80 | b.size()));
        l.append(b);
    }
    return l;
}

// One DER element. Nested calls build a structure from the inside out, since an outer length needs
// the finished body.
QByteArray tlv(unsigned char tag, const QByteArray& body)
{
    return QByteArray(1, char(tag)) + derLength(int(body.size())) + body;
}

// OPENSSL_cleanse is used because a plain memset before release may be optimised away. QByteArray
// shares its bytes between copies and data() detaches first, so this clears the secret only when b
// is its sole holder.
void wipe(QByteArray& b)
{
    if (!b.isEmpty())
        OPENSSL_cleanse(b.data(), size_t(b.size()));
    b.clear();
}

// pbeWithSHA1AndSEED-CBC: DK = PBKDF1-SHA1(password, salt, c); key = DK[0..16),
// IV = SHA1(DK[16..20))[0..16).
bool kisaSeedDecrypt(const X509_SIG* sig, const QByteArray& password, QByteArray& plain)
{
    const X509_ALGOR* alg = nullptr;
    const ASN1_OCTET_STRING* data = nullptr;
    X509_SIG_get0(sig, &alg, &data);
    const ASN1_OBJECT* obj = nullptr;
    int ptype = 0;
    const void* pval = nullptr;
    X509_ALGOR_get0(&obj, &ptype, &pval, alg);
    // Only for a SEQUENCE does pval point to an ASN1_STRING, holding the still encoded salt and
    // iteration count.
    if (ptype != V_ASN1_SEQUENCE)
        return false;
    const ASN1_STRING* seq = static_cast<const ASN1_STRING*>(pval);
    const unsigned char* p = ASN1_STRING_get0_data(seq);
    PBEPARAM* pbe = d2i_PBEPARAM(nullptr, &p, ASN1_STRING_length(seq));
    if (!pbe)
        return false;
    // Copied out because the salt belongs to pbe, which is freed two lines on.
    const QByteArray salt(reinterpret_cast<const char*>(ASN1_STRING_get0_data(pbe->salt)), ASN1_STRING_length(pbe->salt));
    const long iter = ASN1_INTEGER_get(pbe->iter);
    PBEPARAM_free(pbe);
    // The count comes from the key file. ASN1_INTEGER_get answers -1 on failure, and the upper
    // bound keeps a damaged file from holding the loop below for very long.
    if (iter <= 0 || iter > 10000000)
        return false;
    QByteArray dk = digest(EVP_sha1(), password + salt);
    // Hashing password and salt was already the first round, so the loop starts at 1: a count of
    // 2048 means 2047 more rounds.
    for (long i = 1; i < iter; ++i)
        dk = digest(EVP_sha1(), dk);
    QByteArray iv = digest(EVP_sha1(), dk.mid(16, 4)).left(16);
    EVP_CIPHER* seed = EVP_CIPHER_fetch(nullptr, "SEED-CBC", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    bool ok = seed && ctx;
    // Decryption may write up to a block more than it was given, so the buffer has room to spare.
    QByteArray out(ASN1_STRING_length(data) + 32, '\0');
    int n1 = 0, n2 = 0;
    // The cipher reads 16 key bytes, so the 20-byte dk can be passed whole; its last four bytes
    // served for the IV only.
    ok = ok && EVP_DecryptInit_ex2(ctx, seed, reinterpret_cast<const unsigned char*>(dk.constData()),
                                   reinterpret_cast<const unsigned char*>(iv.constData()), nullptr);
    ok = ok && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                                 ASN1_STRING_get0_data(data), ASN1_STRING_length(data));
    // The padding is checked here, which is where a wrong password usually shows. One that passes
    // by chance gives bytes that decryptKey still has to parse as a key.
    ok = ok && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(seed);
    wipe(dk);
    wipe(iv);
    // n1 + n2 is shorter than the buffer, so left() makes a separate copy and wiping out does not
    // touch plain.
    if (ok)
        plain = out.left(n1 + n2);
    wipe(out);
    return ok;
}

// Naming the encoding overrides the XML declaration, which may say something else although the
// bytes are UTF-8. XML_PARSE_NONET forbids network access. The caller frees the document; null
// when it can't be parsed.
xmlDocPtr parseUtf8(const QByteArray& utf8)
{
    return xmlReadMemory(utf8.constData(), int(utf8.size()), "invoice.xml", "UTF-8", XML_PARSE_NONET);
}

}

namespace CertCrypto {

bool ready()
{
    return cryptoReady();
}

// Expects storeRoot/<authority>/USER/<user>/ with signCert.der and signPri.key in it. Folders
// lacking either file or holding an unreadable certificate are skipped silently. Expired
// certificates are listed too, as validUntil is filled in but not compared with today.
QList<CertToolkit::Entry> list(const QString& storeRoot, const QStringList& acceptedPolicies)
{
    QList<CertToolkit::Entry> out;
    const QDir root(storeRoot);
    for (const QString& ca : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir users(root.filePath(ca + QStringLiteral("/USER")));
        for (const QString& user : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString folder = users.filePath(user);
            QFile f(QDir(folder).filePath(QStringLiteral("signCert.der")));
            if (!QFile::exists(QDir(folder).filePath(QStringLiteral("signPri.key"))) || !f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray der = f.readAll();
            X509* cert = readCert(der);
            if (!cert)
                continue;
            // An empty policy list accepts every certificate; otherwise one matching policy is
            // enough.
            bool accepted = acceptedPolicies.isEmpty();
            for (const QString& p : policiesOf(cert))
                accepted = accepted || acceptedPolicies.contains(p);
            if (accepted) {
                CertToolkit::Entry e;
                e.folder = folder;
                e.der = der;
                e.dn = oneLine(X509_get_subject_name(cert));
                e.subject = nameEntry(X509_get_subject_name(cert), NID_commonName);
                e.issuer = nameEntry(X509_get_issuer_name(cert), NID_commonName);
                ASN1_TIME* until = X509_get_notAfter(cert);
                struct tm t {};
                // struct tm counts years from 1900 and months from 0: 125, 11, 31 becomes
                // "2025-12-31". The date is in UTC. If the time can't be read, validUntil is not
                // set.
                if (ASN1_TIME_to_tm(until, &t) == 1)
                    e.validUntil = QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday).toString(QStringLiteral("yyyy-MM-dd"));
                out << e;
            }
            X509_free(cert);
        }
    }
    return out;
}

// Opens the encrypted PKCS#8 key with the password, picking the method by its algorithm id.
// plainDer is set only on success, and it then holds the unprotected key, which the caller should
// wipe after use.
bool decryptKey(const QByteArray& encrypted, const QByteArray& password, QByteArray& plainDer, QByteArray& r)
{
    if (!cryptoReady())
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(encrypted.constData());
    X509_SIG* sig = d2i_X509_SIG(nullptr, &p, encrypted.size());
    if (!sig)
        return false;
    const X509_ALGOR* alg = nullptr;
    X509_SIG_get0(sig, &alg, nullptr);
    const ASN1_OBJECT* obj = nullptr;
    X509_ALGOR_get0(&obj, nullptr, nullptr, alg);
    char oid[64];
    OBJ_obj2txt(oid, sizeof oid, obj, 1);
    PKCS8_PRIV_KEY_INFO* p8 = nullptr;
    // OpenSSL's PKCS8_decrypt takes the other schemes; this one is derived by hand in
    // kisaSeedDecrypt.
    if (qstrcmp(oid, kKisaSeedPbeOid) == 0) {
        QByteArray plain;
        if (kisaSeedDecrypt(sig, password, plain)) {
            const unsigned char* q = reinterpret_cast<const unsigned char*>(plain.constData());
            p8 = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &q, plain.size());
        }
        wipe(plain);
    } else {
        p8 = PKCS8_decrypt(sig, password.constData(), int(password.size()));
    }
    X509_SIG_free(sig);
    if (!p8)
        return false;
    // r travels as an attribute inside the encrypted key, so it can be had only with the password.
    // A key without it still opens, but r stays empty and identityMatches then answers false.
    r.clear();
    const STACK_OF(X509_ATTRIBUTE)* attrs = PKCS8_pkey_get0_attrs(p8);
    for (int i = 0; i < sk_X509_ATTRIBUTE_num(attrs); ++i) {
        X509_ATTRIBUTE* a = sk_X509_ATTRIBUTE_value(attrs, i);
        char buf[64];
        OBJ_obj2txt(buf, sizeof buf, X509_ATTRIBUTE_get0_object(a), 1);
        if (qstrcmp(buf, kRandomNumOid) != 0)
            continue;
        const ASN1_TYPE* t = X509_ATTRIBUTE_get0_type(a, 0);
        if (t && t->type == V_ASN1_BIT_STRING)
            r = QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(t->value.bit_string)),
                           ASN1_STRING_length(t->value.bit_string));
    }
    unsigned char* out = nullptr;
    const int n = i2d_PKCS8_PRIV_KEY_INFO(p8, &out);
    PKCS8_PRIV_KEY_INFO_free(p8);
    if (n <= 0)
        return false;
    plainDer = QByteArray(reinterpret_cast<const char*>(out), n);
    // The buffer holds the plain key, so it is overwritten before it is released.
    OPENSSL_clear_free(out, size_t(n));
    return true;
}

// Rebuilds the certificate's identity hash from the business number and r, and compares it with
// the stored one. The hash algorithm is read from the certificate, not fixed here. einDigits must
// be digits only, since a dash would change the hash.
bool identityMatches(const QByteArray& certDer, const QString& einDigits, const QByteArray& r)
{
    if (r.isEmpty() || einDigits.isEmpty())
        return false;
    X509* cert = readCert(certDer);
    if (!cert)
        return false;
    QByteArray data;
    const bool has = identifyData(cert, data);
    X509_free(cert);
    if (!has)
        return false;
    VidFinder f;
    f.walk(reinterpret_cast<const unsigned char*>(data.constData()), long(data.size()));
    if (!f.md || f.vid.isEmpty())
        return false;
    // SEQUENCE { PrintableString number, BIT STRING r }; the zero byte is the BIT STRING's count
    // of unused bits. With 10 digits and a 20-byte r the parts take 12 and 23 bytes, so the whole
    // is 30 23 and 35 bytes more.
    const QByteArray inner = tlv(0x30, tlv(0x13, einDigits.toLatin1()) + tlv(0x03, QByteArray(1, '\0') + r));
    return digest(f.md, digest(f.md, inner)) == f.vid;
}

// Adds an empty signature template to the document, lets xmlsec fill it in, and returns the signed
// text; empty on any failure. The do/while(false) lets each failing step break to the one clean-up
// at the end.
QString sign(const QByteArray& keyDer, const QByteArray& certDer, const QString& xml)
{
    if (!cryptoReady())
        return {};
    static QMutex lock;
    const QMutexLocker guard(&lock);
    xmlDocPtr doc = parseUtf8(xml.toUtf8());
    if (!doc)
        return {};
    QString result;
    xmlSecKeyPtr key = nullptr;
    xmlSecDSigCtxPtr ctx = nullptr;
    do {
        xmlNodePtr root = xmlDocGetRootElement(doc);
        if (!root)
            break;
        xmlNodePtr sign = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecOpenSSLTransformRsaSha256Id, nullptr);
        if (!sign)
            break;
        // From here the document owns the signature node, so xmlFreeDoc releases it on every path.
        xmlAddChild(root, sign);
        // The empty URI makes the reference cover the whole document. The enveloped transform then
        // leaves out the signature itself, whose value can't be part of its own digest.
        xmlNodePtr ref = xmlSecTmplSignatureAddReference(sign, xmlSecOpenSSLTransformSha256Id, nullptr,
                                                         reinterpret_cast<const xmlChar*>(""), nullptr);
        if (!ref || !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId))
            break;
        xmlNodePtr info = xmlSecTmplSignatureEnsureKeyInfo(sign, nullptr);
        xmlNodePtr x509 = info ? xmlSecTmplKeyInfoAddX509Data(info) : nullptr;
        // Only an empty placeholder; signing fills it with the certificate attached to the key
        // below.
        if (!x509 || !xmlSecTmplX509DataAddCertificate(x509))
            break;
        key = xmlSecOpenSSLAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(keyDer.constData()),
                                            static_cast<xmlSecSize>(keyDer.size()), xmlSecKeyDataFormatDer, nullptr,
                                            nullptr, nullptr);
        if (!key)
            break;
        if (xmlSecOpenSSLAppKeyCertLoadMemory(key, reinterpret_cast<const xmlSecByte*>(certDer.constData()),
                                              static_cast<xmlSecSize>(certDer.size()), xmlSecKeyDataFormatDer) < 0)
            break;
        ctx = xmlSecDSigCtxCreate(nullptr);
        if (!ctx)
            break;
        ctx->signKey = key;
        // The context now owns the key and destroys it, so clearing the pointer keeps the clean-up
        // from freeing it twice.
        key = nullptr;
        if (xmlSecDSigCtxSign(ctx, sign) < 0)
            break;
        xmlChar* out = nullptr;
        int n = 0;
        // Writing in another encoding after signing does no harm, because canonical XML is
        // digested as UTF-8. The declaration now says CP949, so the text should be stored in that
        // encoding.
        xmlDocDumpMemoryEnc(doc, &out, &n, "CP949");
        if (out && n > 0)
            result = Cp949::decode(QByteArray(reinterpret_cast<const char*>(out), n));
        xmlFree(out);
    } while (false);
    if (ctx)
        xmlSecDSigCtxDestroy(ctx);
    if (key)
        xmlSecKeyDestroy(key);
    xmlFreeDoc(doc);
    return result;
}

// Checks the document's shape first, then the signature, and leaves a short word in error for the
// step that refused. certDer is filled before the signature is checked, so use it only when the
// result is true.
bool verifySignedXml(const QByteArray& xmlBytes, QByteArray& certDer, QString& error)
{
    if (!cryptoReady()) {
        error = QStringLiteral("crypto");
        return false;
    }
    static QMutex lock;
    const QMutexLocker guard(&lock);
    // No encoding is given, so the document's own declaration decides, as for the CP949 text that
    // sign produces.
    xmlDocPtr doc = xmlReadMemory(xmlBytes.constData(), int(xmlBytes.size()), "invoice.xml", nullptr, XML_PARSE_NONET);
    if (!doc) {
        error = QStringLiteral("parse");
        return false;
    }
    bool ok = false;
    xmlSecKeysMngrPtr mngr = nullptr;
    xmlSecDSigCtxPtr ctx = nullptr;
    do {
        xmlNodePtr root = xmlDocGetRootElement(doc);
        if (!root || xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("TaxInvoice")) != 0) {
            error = QStringLiteral("root");
            break;
        }
        xmlNodePtr sign = xmlSecFindNode(root, xmlSecNodeSignature, xmlSecDSigNs);
        // The signature must sit directly under the root, where sign puts it; one nested deeper is
        // refused.
        if (!sign || sign->parent != root) {
            error = QStringLiteral("no signature");
            break;
        }
        // One reference, to the whole document.
        xmlNodePtr signedInfo = xmlSecFindChild(sign, xmlSecNodeSignedInfo, xmlSecDSigNs);
        int refs = 0;
        bool whole = true;
        for (xmlNodePtr c = signedInfo ? signedInfo->children : nullptr; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE || xmlStrcmp(c->name, xmlSecNodeReference) != 0)
                continue;
            ++refs;
            xmlChar* uri = xmlGetProp(c, reinterpret_cast<const xmlChar*>("URI"));
            // A missing URI attribute gives null and is refused like "#part"; only URI="" passes.
            // Without a SignedInfo the loop doesn't run, and refs stays 0, which is refused as
            // well.
            whole = whole && uri && uri[0] == 0;
            xmlFree(uri);
        }
        if (refs != 1 || !whole) {
            error = QStringLiteral("reference");
            break;
        }
        xmlNodePtr certNode = xmlSecFindNode(sign, xmlSecNodeX509Certificate, xmlSecDSigNs);
        if (!certNode) {
            error = QStringLiteral("no certificate");
            break;
        }
        xmlChar* content = xmlNodeGetContent(certNode);
        certDer = QByteArray::fromBase64(QByteArray(reinterpret_cast<const char*>(content)));
        xmlFree(content);
        mngr = xmlSecKeysMngrCreate();
        if (!mngr || xmlSecOpenSSLAppDefaultKeysMngrInit(mngr) < 0)
            break;
        ctx = xmlSecDSigCtxCreate(mngr);
        if (!ctx)
            break;
        // The chain is the certificate authority's to vouch for; the service checks the owner.
        ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
        if (xmlSecDSigCtxVerify(ctx, sign) < 0) {
            error = QStringLiteral("verify");
            break;
        }
        // A non-negative return only means that the check could be carried out; whether the
        // signature matched is in status.
        ok = ctx->status == xmlSecDSigStatusSucceeded;
        if (!ok)
            error = QStringLiteral("signature");
    } while (false);
    // The context refers to the key manager, so it goes first.
    if (ctx)
        xmlSecDSigCtxDestroy(ctx);
    if (mngr)
        xmlSecKeysMngrDestroy(mngr);
    xmlFreeDoc(doc);
    return ok;
}

}
