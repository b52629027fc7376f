#pragma once
#include "books/UserLogBook.h"
#include "data/BookGate.h"
#include "setup/ForwardReport.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// Brings an opened database pair to this version of the program, as the
// sign-in, the set-up tool, a restore and the benches all do it, in order:
//   the check after an unclean end (main PC),
//   the schema steps of both databases, then the kept sums owed a comparison
//   where a step was applied or a live file changed, or made anew where the
//   target asks for it (a restore),
//   the conversion to the program's page size (main PC),
//   the kept sums compared with the rows where owed (main PC; or by the caller),
//   the registration of the installation (main PC).
// Each step is reported as it begins; messages and the one question go through
// the report. The connections are used on the calling thread only.
namespace DatabaseForward {

struct Target {
    QSqlDatabase main, ref;   // open; ref may be left invalid (benches)
    QString schemaDir;
    UserLogContext who;       // for the user log
    // The database files are on this PC: the check after an unclean end, the
    // conversion and the registration run. mainFile is the main database's file;
    // refFile the reference database's when it is on this PC.
    bool mainPc = false;
    QString mainFile, refFile;
    bool check = true;        // the check after an unclean end
    bool convert = true;      // the conversion to the program's page size
    // The kept sums made anew also when no step was applied (a restore: the
    // restored rows are the truth).
    bool remakeSums = false;
    // The program's backup of the main database before it is converted (the
    // archive's path; throws any std::exception when it cannot be made). Empty:
    // none, the old file kept beside the new one is the only copy.
    std::function<QString(const QSqlDatabase& db)> backup;
    // The kept sums' comparison with the rows, when owed, is left to the caller
    // (books/KeptSumsCheck.h: the sign-in runs it while the program is used);
    // otherwise it runs here, last.
    bool sumsLater = false;
    // Registered with the service when set (main PC).
    QString programFolder;
    // What this run has found of the main database's file so far (the full
    // check before connecting, a restored copy's): the gate answers from it.
    BookGate::Findings findings;
};

enum class Result { Ready, Stopped };

// Stopped when the database must not be worked on: what was said is said.
// applied: the main database's steps this run recorded; found: what the run
// found of the main database's file, for a comparison the caller runs.
// The kept sums are made anew (remakeSums) only where the gate answers Sound;
// after a step, and elsewhere (another PC, a check refused or partial), the
// kinds are owed instead, and every PC reads their figures from the rows until
// the main PC, with the file alone, checks it whole and compares.
Result run(const Target& target, ForwardReport& report, QStringList* applied = nullptr,
           BookGate::Findings* found = nullptr);

// The steps' names as the progress shows them.
QString schemaStep();
QString registerStep();

}
