#include "data/PasswordHash.h"

#include <sodium.h>

namespace PasswordHash {
namespace {
bool ready()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Argon2id with 19 MiB and two passes, a recommended setting that keeps the
// sign-in's memory small; libsodium's "interactive" one takes 64 MiB for the
// moment of the check, on top of the program.
constexpr unsigned long long kOps = 2;
constexpr size_t kMemory = 19u * 1024u * 1024u;
}

QString make(const QString& password)
{
    if (!ready())
        return {};
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          kOps, kMemory) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verify(const QString& stored, const QString& password)
{
    if (!ready() || stored.isEmpty() || !stored.startsWith(QLatin1Char('$')))
        return false;
    const QByteArray s = stored.toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

bool needsRehash(const QString& stored)
{
    if (!ready() || stored.isEmpty())
        return false;
    return crypto_pwhash_str_needs_rehash(stored.toLatin1().constData(), kOps, kMemory) == 1;
}
}
