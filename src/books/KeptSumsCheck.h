#pragma once
#include "books/KeptTotals.h"
#include "books/UserLogBook.h"

#include <QString>
#include <QStringList>
#include <functional>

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

struct Result {
    enum class Kind { Same, Remade, Cancelled, Failed, Unreadable };
    Kind kind = Kind::Same;
    QStringList tables;   // made anew (Fill::table)
    QStringList words;    // their kinds as the screens say them
    QString engineText;   // what the engine said when it failed (the log's)
};

// Compares every kind on connections of their own made like likeName (the
// connection's name; any thread), makes the tables that differ anew in one
// transaction with the user log, and settles the note of noteFile. A cancel
// leaves the note. behind: while the user works (KeptTotals::differingKinds).
// progress: on the caller's thread, how far the comparison has come (0 to 1).
Result run(const QString& likeName, const QString& noteFile, const UserLogContext& who, CancelSet* cancel = nullptr,
           bool behind = false, const std::function<void(double done)>& progress = {});

// What the user is told; empty when nothing needs saying.
QString message(const Result& r);
// The step's name while the program compares.
QString stepName();

}
