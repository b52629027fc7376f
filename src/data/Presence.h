#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Who is connected to a database, decided by what every account sees. The
// engine lists to an account that is neither SYSDBA, the database's owner nor
// in the RDB$ADMIN role only that account's own connections, so a list is no
// answer. A program that must be seen (one sending an invoice) holds a row of
// Attachment locked on a connection of its own; the engine lets that lock go
// when the connection ends, however it ends, and any account asks the lock.
namespace Presence {

// The hold of the connection db on its database: made at the first call, let
// go once db is closed. Its id, as a send's mark stores it.
QString mine(const QSqlDatabase& db);
// Lets go of every hold of this program: before its connections close or a
// restore replaces the files.
void leaveAll();
// Whether the hold `id` is still kept, by this program or another PC,
// whatever the account of either.
bool alive(const QSqlDatabase& db, const QString& id);

// The connections to db's database other than db and this program's holds;
// none when the account cannot see every connection.
std::optional<int> others(const QSqlDatabase& db);
// The refusal of maintenance under such an account.
QString partialViewMessage();

}
