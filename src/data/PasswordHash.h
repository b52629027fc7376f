#pragma once
#include <QString>

// Account passwords are kept as libsodium password hashes, never as the text itself.
namespace PasswordHash {
QString make(const QString& password);
bool verify(const QString& stored, const QString& password);
// A stored hash made with other costs than make() uses now (an earlier
// version's), to be made again once the password is known to be right.
bool needsRehash(const QString& stored);
}
