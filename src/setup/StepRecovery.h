#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A start that finds a maintenance step of this program stopped midway (its
// note, data/StepNote.h) puts the database back into a state the program can
// work in before anyone connects: a page conversion's shutdown lifted and its
// copies removed (or, when the new file was already in place, the old one
// opened again and named), a backup state ended and its unfinished archive
// removed, a restore's swap finished or undone. A database an earlier version
// left shut down beside its conversion copies, or in the backup state, is
// put right the same way.
namespace StepRecovery {

// The keys a step writes into its note.
namespace Key {
inline constexpr const char* kConversionFile = "conversion.file";
inline constexpr const char* kConversionDatabase = "conversion.database";
inline constexpr const char* kConversionCopy = "conversion.copy";
inline constexpr const char* kConversionFbk = "conversion.fbk";
inline constexpr const char* kConversionKept = "conversion.kept";
inline constexpr const char* kBackupFrozen = "backup.frozen";
inline constexpr const char* kBackupPart = "backup.part";
inline constexpr const char* kRestoreAside = "restore.aside";
inline constexpr const char* kRestorePrepared = "restore.prepared";
}

struct Outcome {
    QStringList done;      // what was put right, a Korean line each
    QString failure;       // what could not be put right (Korean); the database may be unusable
    QStringList engine;    // the engine's words, for the log
    bool busy = false;     // another live program is in the middle of a step on the file
    bool found() const { return !done.isEmpty() || !failure.isEmpty(); }
    // What the user is told; empty when nothing was found.
    QString message() const;
};

// like: a connection to the database (engine, account, the file as the engine
// names it), open or not; databaseFile: its file on this PC. Call before the
// program connects: a database shut down lets no one in. theBook: the file
// is the book's own (not the reference data's): damage the engine meets in it
// is remembered (data/DamageMark.h) and told in the one wording.
Outcome recover(const QSqlDatabase& like, const QString& databaseFile, bool theBook);

}
