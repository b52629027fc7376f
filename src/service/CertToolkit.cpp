/*
 * Lets the user choose a certificate, unlocks its private key and signs XML with it, leaving the
 * cryptography to the function table from SignModule. InitToolkit comes first and sets m_ready;
 * ChooseCertificate then leaves the unlocked key in m_key. The calls that take a dn answer just
 * for that key and compare the dn exactly. Without a module the operations report failure through
 * an empty, false or -1 result.
 */
#include "service/CertToolkit.h"
#include "service/SignModule.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace {

// One value for the whole process, built at first use, so it does not depend on the order in which
// other statics are initialised.
QString& rootSetting()
{
    static QString root;
    return root;
}

CertToolkit::Chooser& chooserSetting()
{
    static CertToolkit::Chooser chooser;
    return chooser;
}

const SignModule::Functions* crypto()
{
    return SignModule::get();
}

}

// data() detaches a shared QByteArray, so the zeros reach this copy and not others sharing the
// bytes. The loop must precede clear(), which sets the size to zero.
void CertToolkit::wipe(QByteArray& b)
{
    // Written through a volatile pointer, so the compiler keeps the writes.
    volatile char* p = b.data();
    for (qsizetype i = 0; i < b.size(); ++i)
        p[i] = 0;
    b.clear();
}

QString CertToolkit::unavailable()
{
    QString why;
    // An empty text means the module is available.
    return SignModule::get(&why) ? QString() : why;
}

// What is held for the chosen certificate, owned through m_key. The destructor wipes the key and
// r, so a failed unlock clears them as well.
struct CertToolkit::Unlocked {
    QString dn;
    QByteArray certDer;
    QByteArray keyDer;   // plain PKCS#8
    QByteArray r;
    ~Unlocked()
    {
        wipe(keyDer);
        wipe(r);
    }
};

CertToolkit::CertToolkit() = default;

CertToolkit::~CertToolkit()
{
    reset();
}

QString CertToolkit::storeRoot()
{
    // Setting an empty folder brings back the default below the home directory.
    return rootSetting().isEmpty() ? QDir::home().filePath(QStringLiteral("NPKI")) : rootSetting();
}

void CertToolkit::setStoreRoot(const QString& folder)
{
    rootSetting() = folder;
}

void CertToolkit::setChooser(Chooser chooser)
{
    chooserSetting() = std::move(chooser);
}

QList<CertToolkit::Entry> CertToolkit::list(const QStringList& acceptedPolicies)
{
    const SignModule::Functions* f = crypto();
    // Without a module the list is empty, just as when no certificate matches; unavailable() tells
    // the two apart.
    return f ? f->list(storeRoot(), acceptedPolicies) : QList<Entry>();
}

bool CertToolkit::decryptKey(const QByteArray& encrypted, const QByteArray& password, QByteArray& plainDer,
                             QByteArray& r)
{
    const SignModule::Functions* f = crypto();
    return f && f->decryptKey(encrypted, password, plainDer, r);
}

bool CertToolkit::identityMatches(const QByteArray& certDer, const QString& einDigits, const QByteArray& r)
{
    const SignModule::Functions* f = crypto();
    return f && f->identityMatches(certDer, einDigits, r);
}

int CertToolkit::InitToolkit(const QString& statusServer, int statusPort, const QString& dirServer, int dirPort,
                             const QString& dirServer2, int dirPort2, const QString& crlIssuer, const QString& option,
                             const QString& policies)
{
    Q_UNUSED(statusServer) Q_UNUSED(statusPort) Q_UNUSED(dirServer) Q_UNUSED(dirPort) Q_UNUSED(dirServer2)
    Q_UNUSED(dirPort2) Q_UNUSED(crlIssuer) Q_UNUSED(option)
    reset();
    // Empty parts are dropped: "a||b" gives two policies.
    m_policies = policies.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    const SignModule::Functions* f = crypto();
    m_ready = f && f->ready();
    return m_ready ? 0 : -1;
}

QString CertToolkit::ChooseCertificate()
{
    if (!m_ready)
        return {};
    // The earlier key is dropped before the new choice, so a chooser that unlocks nothing leaves
    // no key behind.
    reset();
    m_entries = list(m_policies);
    const Chooser& choose = chooserSetting();
    if (!choose)
        return {};
    // `index` counts in m_entries as passed to the chooser. An index out of range, an unreadable
    // key file or a failed decryption gives false and leaves m_key alone; a later success replaces
    // an earlier one.
    auto tryUnlock = [this](int index, const QByteArray& password) {
        if (index < 0 || index >= m_entries.size())
            return false;
        QFile f(QDir(m_entries.at(index).folder).filePath(QStringLiteral("signPri.key")));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        auto key = std::make_unique<Unlocked>();
        if (!decryptKey(f.readAll(), password, key->keyDer, key->r))
            return false;
        key->dn = m_entries.at(index).dn;
        key->certDer = m_entries.at(index).der;
        delete m_key;
        m_key = key.release();
        return true;
    };
    // Both tests are needed: a chooser may return true without having unlocked anything.
    if (!choose(m_entries, tryUnlock) || !m_key)
        return {};
    return m_key->dn;
}

QString CertToolkit::GetCertValue(const QString& dn, int) const
{
    if (!m_key || m_key->dn != dn)
        return {};
    return QString::fromLatin1(m_key->certDer.toBase64());
}

QString CertToolkit::GetCertR(const QString& dn, int) const
{
    // A key whose file yielded no r gives an empty text too.
    if (!m_key || m_key->dn != dn || m_key->r.isEmpty())
        return {};
    return QString::fromLatin1(m_key->r.toBase64());
}

int CertToolkit::VerifyCertUser(const QString& dn, const QString& certValue, const QString& einDigits) const
{
    if (!m_key || m_key->dn != dn)
        return -1;
    // certValue is Base64, as GetCertValue returns it. The r comes from the unlocked key, so a
    // certificate must have been chosen first; -1 stands for a mismatch as well as for a missing
    // key.
    return identityMatches(QByteArray::fromBase64(certValue.toLatin1()), einDigits, m_key->r) ? 0 : -1;
}

QString CertToolkit::SignText(const QString& dn, int, const QString& xml, int) const
{
    const SignModule::Functions* f = crypto();
    if (!m_key || m_key->dn != dn || !f)
        return {};
    return f->sign(m_key->keyDer, m_key->certDer, xml);
}

bool CertToolkit::verifySignedXml(const QByteArray& xmlBytes, QByteArray& certDer, QString& error)
{
    // Needs the module but no chosen certificate.
    const SignModule::Functions* f = crypto();
    if (!f) {
        error = QStringLiteral("no signing module");
        return false;
    }
    return f->verifySignedXml(xmlBytes, certDer, error);
}

void CertToolkit::reset()
{
    // Deleting null does nothing, so repeated calls are fine. The pointer is cleared because the
    // other methods test it.
    delete m_key;
    m_key = nullptr;
}
