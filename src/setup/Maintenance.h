#pragma once
#include "setup/DatabaseForward.h"
#include "setup/ForwardReport.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The database's maintenance, one sequence that the sign-in, qvl-setup on an
// existing folder, a restore and the benches all run, in this order:
//   beforeConnect  the engine probe (nothing of this program attached yet) and
//                  the recovery of a maintenance step stopped midway, for each
//                  database file on this PC;
//   (the caller connects)
//   connected      the shutdown check: a database a step left shut is not used;
//   (the caller admits: the sign-in checks the password)
//   forward        DatabaseForward::run (the check after an unclean end, the
//                  schema steps, the conversion with the program's backup
//                  first, the owed comparison unless the caller runs it
//                  behind, the registration), then the shutdown check again.
// What is to be said is said through the report, once. A caller handles every
// Result alike: not ready, it closes its connections and uses nothing of the
// database (the reason was told); ready with comparisonOwed, it runs the
// kept sums' comparison while the program is used (books/KeptSumsCheck.h).
namespace Maintenance {

using Target = DatabaseForward::Target;

struct Result {
    enum class Kind { Ready, Stopped };
    Kind kind = Kind::Stopped;
    // Ready, with the comparison left to the caller (Target::sumsLater) and owed.
    bool comparisonOwed = false;
    // The main database's schema steps this run recorded.
    QStringList applied;
    bool ready() const { return kind == Kind::Ready; }
};

// The target of the PC that holds the database files: checked after an
// unclean end, converted with the program's backup first (the "Backup" folder
// of programFolder), compared, registered. ref may be invalid, refFile empty.
Target forMainPc(const QSqlDatabase& main, const QSqlDatabase& ref, const QString& mainFile, const QString& refFile,
                 const QString& schemaDir, const UserLogContext& who, const QString& programFolder);

Result beforeConnect(const Target& target, ForwardReport& report);
Result connected(const Target& target, ForwardReport& report);
// On the thread that owns the target's connections.
Result forward(const Target& target, ForwardReport& report);

// The whole sequence on this thread (tools, benches): connect opens the
// target's connections (and says why not); admit, when set, may refuse.
Result run(const Target& target, ForwardReport& report, const std::function<bool(ForwardReport&)>& connect,
           const std::function<bool()>& admit = {});

// The database's file when the connection's engine reads it on this PC; empty otherwise.
QString localFile(const QSqlDatabase& db);
// Whether the connection reaches a database shut for maintenance.
bool shutDown(const QSqlDatabase& db);
// What a connection refused or reaching a shut database is told; host: the server address.
QString shutMessage(const QString& host);

}
