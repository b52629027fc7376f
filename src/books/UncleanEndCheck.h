#pragma once
#include "books/UserLogBook.h"
#include "data/EngineValidation.h"

class DbError;

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

// What the main PC does when the last run on its database did not end cleanly
// (data/RunMarker.h). A program killed inside a write can leave one of the
// engine's pages half written: an index that lost entries, sums read through
// it that are off, at worst a page of rows. The check runs in two halves so
// that nothing is written into a database whose rows are damaged until the
// user has decided what to do with it:
//   inspect  the engine's validation, nothing written;
//   repair   every damaged or switched-off index rebuilt and validated again,
//            the findings in the user log; the kept sums compared with the
//            rows afterwards (books/KeptSumsCheck.h).
namespace UncleanEndCheck {

struct Outcome {
    EngineValidation::Report validation;   // as inspect found the database
    QStringList switchedOff;   // the program's indexes found inactive
    QStringList rebuilt;       // indexes rebuilt and found sound afterwards
    QStringList notMended;     // indexes still damaged, or whose rebuild failed
    QString repairError;       // the database's text where a repair step failed
    // The kept sums are owed a comparison with the rows (books/KeptSumsCheck.h).
    bool sumsOwed = false;
    bool repaired = false;     // repair ran
    // Reading the rows while repairing, the engine met pages the validation
    // passed but it cannot read: the repair stopped there.
    bool trippedOnRows = false;
    bool wroteBeforeTrip = false;   // an index rebuilt before that was committed
    // The last validation of the whole found no damage and no index switched
    // off: its rows may be read for the kept sums.
    bool sound = false;
    // The last run ended cleanly and asked the next start for this check
    // (damage met, a check it could not complete): not an unclean end.
    bool asked = false;

    // The validation could not run at all.
    bool unchecked() const { return !validation.ran(); }
    // Damage to the pages of rows: only a backup brings them back.
    bool rowsDamaged() const { return validation.ran() && (validation.rowsDamaged() || trippedOnRows); }
    // The tables whose rows are damaged.
    QStringList damagedTables() const;
};

// The engine's validation of the database and the indexes switched off; writes nothing.
// wholeFoundNothing: the engine's full validation of the file alone has just
// found nothing at all (BookGate::Findings::wholeFoundNothing), and the online
// one would walk the same pages for nothing: it is not run again.
Outcome inspect(const QSqlDatabase& db, bool wholeFoundNothing = false);

// Rebuilds what inspect found (an index is rebuilt by switching it on again,
// which the engine allows also for an index that backs a key), validates
// again and writes the findings into the user log; the kept sums are then owed
// a comparison with the rows, which the caller arranges. Does nothing on a database whose
// rows are damaged or that could not be checked. A database error in a step is
// kept in repairError and the steps after it still run where they can.
// progress is told each step as it begins ("색인 다시 만들기").
using Progress = std::function<void(const QString& step, double done)>;
void repair(const QSqlDatabase& db, Outcome& o, const UserLogContext& who, const Progress& progress = {});

// Writes into the user log that damaged rows were found and the user went on
// with the database (asked after inspect).
void recordKeptOn(const QSqlDatabase& db, const Outcome& o, const UserLogContext& who);

// What the user is told, in Korean.
// sumsBehind: the kept sums are compared while the program is used (the
// sign-in), else at once (qvl-setup).
// incomplete: the check of the whole file could not be completed (the
// gate's words), told in place of "no damage" and of the comparison to come.
QString message(const Outcome& o, bool sumsBehind = true, const QString& incomplete = {});
// Pages the engine cannot read, however it says so: damage no statement mends.
bool unreadable(const DbError& e);
// The question after damage to rows: go on with this database?
QString keepOnQuestion();

// The user log's form name for every row the check writes.
inline constexpr const char* kLogForm = "DbCheck";

}
