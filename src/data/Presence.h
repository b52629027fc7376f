#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Who is connected to a database, decided by what every account sees. The
// engine lists to an account that is neither SYSDBA, the database's owner nor
// in the RDB$ADMIN role only that account's own connections, so a list from
// any other account is no answer.
namespace Presence {

// The connections to db's database other than db; none when the account
// cannot see every connection.
std::optional<int> others(const QSqlDatabase& db);
// The refusal of maintenance under such an account.
QString partialViewMessage();

}
