#pragma once
#include <QString>

// Account passwords are kept as libsodium password hashes, never as the text itself.
namespace PasswordHash {
QString make(const QString& password);
bool verify(const QString& stored, const QString& password);
}
