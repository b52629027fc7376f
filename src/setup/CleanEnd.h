#pragma once
#include "books/UserLogBook.h"
#include "data/BookGate.h"
#include "setup/ForwardReport.h"

#include <QSqlDatabase>

// The main PC notes beside its database that the program works on it and
// removes the note at the program's clean end; a start that finds a note left
// behind checks and repairs the database (books/UncleanEndCheck.h) and tells
// the user. Bringing the database forward (setup/DatabaseForward.h) calls the
// two halves around the schema steps.
namespace CleanEnd {

enum class Go { On, Stop };

// Before anything is written on the main PC: notes this run and, after an
// unclean end, validates. Damage to rows is told and the user asked whether to
// go on (nothing written before the answer); Stop when not.
// findings: what the run found of the file so far; the online check is added.
Go beforeWrites(const QSqlDatabase& db, const QString& databaseFile, const UserLogContext& who, ForwardReport& report,
                BookGate::Findings& findings);
// True when beforeWrites left a repair for afterSchema, which owes the kept
// sums a comparison with the rows.
bool repairPending();
// After the schema is brought forward: rebuilds what the check found, owes the
// kept sums a comparison (books/KeptSumsCheck.h), logs it and tells the user. Nothing when there was nothing to check.
// Stop when the repair met rows the engine cannot read.
// sumsBehind: the comparison runs while the program is used, not at once.
// Where the gate cannot call the file sound (the full check refused or
// partial), the user is told the check is not complete, and the note stays.
Go afterSchema(const QSqlDatabase& db, const UserLogContext& who, ForwardReport& report, BookGate::Findings& findings,
               bool sumsBehind = true);
// Damage met later in this run: the next start checks again, however this run ends.
void checkAgainAtNextStart();
// A restore put a copy checked whole and sound in place of the book (its
// damage mark cleared): what this run owed for the file put aside is let go.
// Call before the copy's own sequence runs: what that asks stays.
void bookReplaced();
// The program's clean end: the note goes (kept when rows were found damaged,
// so that every start checks again until the database is sound).
void atProgramEnd();

// The step names the check reports.
QString checkStep();

}
