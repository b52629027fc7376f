#pragma once
#include "data/EngineValidation.h"

#include <QSqlDatabase>
#include <QString>

// Whether a database file is sound enough for what a path is about to do
// with it: one answer for every path on every PC. The answer comes from what
// this run itself found of the file (Findings), handed along the run as a
// value; nothing is remembered by path between runs or paths.
//
// Sound only from a full check of the file alone made in this run (the
// engine's full validation, with every count, and the transaction inventory
// read from the file) and whatever online check followed it. A check that
// could not run, was refused or partial (another PC attached), answered
// without its counts, or was never made (a PC that does not hold the file)
// is Unknown, which is never Sound.
namespace BookGate {

enum class Answer { Sound, Damaged, Unknown };

enum class Purpose {
    Ready,     // the book is used after an unclean end
    Compare,   // the kept sums are compared with the rows, and what differs remade
    Remake,    // every kept sum is made anew from the rows (after an update, a restore)
    SwapIn,    // a restored or converted copy is put in place of the file
};

struct Findings {
    QString file;
    // The full check of the file alone, this run.
    bool wholeAsked = false;
    EngineValidation::Report whole;
    // The transaction inventory as the file holds it (empty: sound or not read).
    QString transactions;
    // The online check after it (names tables and indexes), and whether what
    // it found was mended (indexes rebuilt and found sound again).
    bool onlineAsked = false;
    EngineValidation::Report online;
    bool onlineMended = false;
    // The full check found nothing at all: an online walk of the same file
    // would read the same pages for nothing.
    bool wholeFoundNothing() const
    {
        return wholeAsked && transactions.isEmpty() && whole.ran() && whole.nothingFound;
    }
};

// The full check of a file no one has open, on the engine and account of
// `like`: the transaction inventory from the file where it is on this PC, then
// the engine's full validation.
Findings checkWhole(const QSqlDatabase& like, const QString& file);
// A copy no one else knows (restored or converted): the full check, and the
// online one, which names tables and indexes, only where that found anything.
Findings checkCopy(const QSqlDatabase& like, const QString& file);
// The online check's outcome added to what the run found.
void addOnline(Findings& f, const EngineValidation::Report& online, bool mended);

// Damage of the book's own file (not a copy's) is remembered beside it
// (DamageMark) before the answer is given; a whole check of this run that
// answers Sound forgets it. While it is remembered nothing but such a check
// answers Sound.
Answer answer(const Findings& f, Purpose p);
// The full check ran clean but counted what only the online check names (an
// index): the online check is to be added before a comparison or a remake.
bool needsOnline(const Findings& f);

// One wording for each answer that is not Sound (Korean): what holds the
// damaged pages and the way back; that the check is not complete, why, and
// when it will be.
// backupFolder: where the archives to go back to are (empty: the program's own).
QString damagedInKorean(const Findings& f, const QString& backupFolder = {});
// What holds the damaged pages, as the user is told it.
QString damagedWhere(const Findings& f);
QString unknownInKorean(const Findings& f);
// What was found, for the log.
QString forLog(const Findings& f);

// Damage the engine met opening or reading the book's file, in its own words
// (engineSaysDamaged): remembered beside the file where this PC holds it
// (file empty where it does not), and told as the damage the checks find.
QString damageMet(const QString& file, const QString& engineText, const QString& backupFolder = {});

}
