#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// Korean signing certificates as they are kept on a PC ("NPKI/<CA>/USER/<subject>/"
// with signCert.der and signPri.key) and the operations the issuance window needs of
// a certificate toolkit: start, choose, R value, owner check, signing. The private key
// and its R value live in this object only, and reset() wipes them.
class CertToolkit {
public:
    struct Entry {
        QString folder;      // the certificate's folder
        QString dn;          // subject distinguished name
        QString subject;     // its common name
        QString issuer;      // issuer's common name
        QString validUntil;  // "yyyy-MM-dd"
        QByteArray der;      // signCert.der
    };

    // Shows the list and asks the password; false when the user cancelled. `tryUnlock`
    // answers whether the password opens the key of an entry.
    using Chooser = std::function<bool(const QList<Entry>&, const std::function<bool(int, const QByteArray&)>& tryUnlock)>;

    CertToolkit();
    ~CertToolkit();
    CertToolkit(const CertToolkit&) = delete;
    CertToolkit& operator=(const CertToolkit&) = delete;

    // Where the certificates are kept; default the user's home "NPKI".
    static QString storeRoot();
    static void setStoreRoot(const QString& folder);
    // Replaces the certificate dialog (the screens install theirs; tests theirs).
    static void setChooser(Chooser chooser);

    // 0 = ready. The servers are remembered for the toolkit's checks; the revocation
    // list cannot be consulted here.
    int InitToolkit(const QString& statusServer, int statusPort, const QString& dirServer, int dirPort,
                    const QString& dirServer2, int dirPort2, const QString& crlIssuer, const QString& option,
                    const QString& policies);
    // DN of the chosen and unlocked certificate; empty when none.
    QString ChooseCertificate();
    // The certificate (base64 DER) of the chosen DN.
    QString GetCertValue(const QString& dn, int option) const;
    // The R value (base64) of the unlocked key; empty when the key holds none.
    QString GetCertR(const QString& dn, int option) const;
    // 0 when the certificate's identifyData belongs to the business number.
    int VerifyCertUser(const QString& dn, const QString& certValue, const QString& einDigits) const;
    // The XML text with an enveloped signature over its root; empty on failure.
    QString SignText(const QString& dn, int option, const QString& xml, int option2) const;

    // Wipes the unlocked key and the R value.
    void reset();

    // Empty when the signing module is at hand; else the Korean message that says it is not.
    static QString unavailable();
    // Overwrites the bytes (a password, a key) and empties them.
    static void wipe(QByteArray& bytes);

    // ---- shared with the service side
    // The certificates under the store whose policy is accepted.
    static QList<Entry> list(const QStringList& acceptedPolicies = {});
    // VID = H(H(DER SEQUENCE { PrintableString idn, BIT STRING r })) with the certificate's hash.
    static bool identityMatches(const QByteArray& certDer, const QString& einDigits, const QByteArray& r);
    // Checks the enveloped signature of a whole document; the signer's certificate out.
    static bool verifySignedXml(const QByteArray& xmlBytes, QByteArray& certDer, QString& error);
    // Opens a PKCS#8 key encrypted with SEED (PBES2 or pbeWithSHA1AndSEED-CBC):
    // plain PKCS#8 DER and the randomNum attribute out.
    static bool decryptKey(const QByteArray& encrypted, const QByteArray& password, QByteArray& plainDer,
                           QByteArray& r);

private:
    struct Unlocked;
    Unlocked* m_key = nullptr;
    QList<Entry> m_entries;
    QStringList m_policies;
    bool m_ready = false;
};
