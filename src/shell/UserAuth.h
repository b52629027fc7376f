#pragma once
#include <QSqlDatabase>
#include <QString>

namespace UserAuth {
// The key (ud_pk) of the account with this id and class whose stored password hash
// matches the typed password; empty when none does. A match whose hash was made
// with an earlier version's costs is stored again with today's.
QString verify(const QSqlDatabase& db, const QString& id, const QString& password, const QString& cls);
}
