#pragma once
#include "books/KeptTotals.h"
#include "books/UserLogBook.h"
#include "data/BookGate.h"
#include "data/EngineValidation.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class CancelSet;

// The kept sums compared with the rows, owed after an unclean end (a page may
// have been torn) and after a page conversion (the copy's sums are the old
// file's). The comparison of a large book takes minutes, so the program owes it
// in a note beside the database file and pays it while the user works; the
// note goes once the comparison, and the remake of what differed, committed,
// and a run cut short owes it still.
namespace KeptSumsCheck {

// "QVLData.fdb" -> "QVLData.fdb.sums", in the same folder.
QString notePath(const QString& databaseFile);
bool owed(const QString& databaseFile);
// On disk before it returns: the step after it may be cut short. False when
// the note could not be written.
bool owe(const QString& databaseFile);

// The sums were just made anew from every row: nothing is owed.
void settle(const QString& databaseFile);

// The tables the comparison reads and the kept tables, validated online: what
// a caller that holds the file open itself (the benches, the store tests)
// compares after. The program's own paths ask the gate (data/BookGate.h).
struct PageCheck {
    enum class Kind { Sound, Damaged, Unchecked };
    Kind kind = Kind::Sound;
    EngineValidation::Report report;
    bool damaged() const { return kind == Kind::Damaged; }
};
// db: open on the file, or a connection made like one (not opened; the
// validation needs only its name, account and host).
PageCheck checkPages(const QSqlDatabase& db, const QString& databaseFile);
// What the user is told of damage found (Korean): what, and to restore the last backup.
QString damageMessage(const EngineValidation::Report& r);
// The step's name while the engine validates.
QString pageCheckStep();

struct Result {
    // Unreadable: the engine met damage, or its validation found some
    // (damage set); nothing was written.
    enum class Kind { Same, Remade, Cancelled, Failed, Unreadable };
    Kind kind = Kind::Same;
    QStringList tables;   // made anew (Fill::table)
    QStringList words;    // their kinds as the screens say them
    QString engineText;   // what the engine said when it failed (the log's)
    std::optional<EngineValidation::Report> damage;
    // What the gate answered where it was not Sound (its own wording).
    QString gateSaid;
};

// Compares every kind on connections of their own made like likeName (the
// connection's name; any thread), makes the tables that differ anew in one
// transaction with the user log, and settles the note of noteFile. A cancel
// leaves the note. behind: while the user works (KeptTotals::differingKinds).
// progress: on the caller's thread, how far the comparison has come (0 to 1).
// findings: what this run found of the file; nothing is compared or remade
// unless the gate answers Sound for them (Damaged: Unreadable; Unknown:
// Failed, the note and the owed marks kept). Null: the tables it reads are
// validated online first (a caller that holds the file open itself).
Result run(const QString& likeName, const QString& noteFile, const UserLogContext& who, CancelSet* cancel = nullptr,
           bool behind = false, const std::function<void(double done)>& progress = {},
           const BookGate::Findings* findings = nullptr);

// What the user is told; empty when nothing needs saying.
QString message(const Result& r);
// The step's name while the program compares.
QString stepName();

}
