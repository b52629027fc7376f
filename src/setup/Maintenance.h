#pragma once
#include "data/BookGate.h"
#include "data/EngineValidation.h"
#include "setup/BackupEngine.h"
#include "setup/DatabaseForward.h"
#include "setup/ForwardReport.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The database's maintenance: one sequence that the sign-in, qvl-setup on an
// existing folder, a restore and the benches all run through run(), in this
// order:
//   the engine probe (nothing of this program attached yet) and the recovery
//   of a maintenance step stopped midway, for each database file on this PC;
//   (the caller connects)
//   the shutdown check: a database a step left shut is not used;
//   (the caller admits: the sign-in checks the password)
//   on the main PC, the stop of this program's own background connections;
//   DatabaseForward::run (the check after an unclean end, the schema steps,
//   the conversion with the program's backup first, the owed comparison
//   unless the caller runs it behind, the registration), on a thread of its
//   own when the progress asks for it (ForwardReport::behind);
//   the shutdown check again, and the connections that were open open again.
// What is to be said is said through the progress, once. A caller handles
// every Result alike: not ready, it closes its connections and uses nothing of
// the database (the reason was told); ready with comparisonOwed, it runs the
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
    // What this run found of the main database's file: the comparison left
    // to the caller asks the gate with them.
    BookGate::Findings findings;
    bool ready() const { return kind == Kind::Ready; }
};

// The main PC is the PC that holds the database files: the main database's
// file when the connection's engine reads it on this PC and it is there; empty
// on any other PC.
QString mainPcFile(const QSqlDatabase& main);

// The target of the PC that holds the database files: checked after an
// unclean end, converted with the program's backup first (the "Backup" folder
// of programFolder), compared, registered. ref may be invalid, refFile empty.
Target forMainPc(const QSqlDatabase& main, const QSqlDatabase& ref, const QString& mainFile, const QString& refFile,
                 const QString& schemaDir, const UserLogContext& who, const QString& programFolder);
// The target of the program's two connections as the program runs it: on the
// main PC (mainPcFile) as forMainPc, with the comparison left to the caller
// (sumsLater); on any other PC the schema steps alone.
Target forProgram(const QSqlDatabase& main, const QSqlDatabase& ref, const QString& schemaDir,
                  const UserLogContext& who, const QString& programFolder);

// The whole sequence on this thread: connect opens the target's connections
// (and says why not); admit, when set, may refuse.
Result run(const Target& target, ForwardReport& progress, const std::function<bool(ForwardReport&)>& connect,
           const std::function<bool()>& admit = {});

// A restore on the main PC: the archive's database unpacked beside the main
// one (brought to the program's page size), refused while another PC or
// program is attached, the current data put into a safety archive in the
// "Backup" folder of the target's program folder, the files swapped, then the
// sequence run on the restored file with the kept sums made anew from its
// rows. The target's main connection must be open, unless damage is
// remembered for the file (a book the engine cannot attach): then nothing
// attaches it, anyone else holding the file refuses, and the damaged file is
// kept as it stands. This program's own background connections are stopped
// first. admit, when set, is asked of the archive's copy (BackupEngine).
// Until the swap, a failure leaves the current data in place and throws
// (BackupError with the reason in Korean, or DbError).
struct Restored {
    Result result;     // the sequence on the restored file
    QString safety;    // the safety archive
};
Restored restore(const Target& target, const QString& archive, ForwardReport& progress,
                 const BackupEngine::Admit& admit = {});

// The step that checks the whole file before a start that decides it is ready
// (after an unclean end, with the comparison owed, with pages to convert).
QString wholeCheckStep();

// True while run() or restore() is under way on this thread: a window it
// returns to must stay until it ends (a request to end the program waits).
bool running();

// The database's file when the connection's engine reads it on this PC; empty otherwise.
QString localFile(const QSqlDatabase& db);
// Whether the connection reaches a database shut for maintenance.
bool shutDown(const QSqlDatabase& db);
// What a connection refused or reaching a shut database is told; host: the server address.
QString shutMessage(const QString& host);

}
