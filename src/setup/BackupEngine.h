#pragma once
#include "data/BookGate.h"
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <stdexcept>

// A backup or restore step that failed; message() is the reason shown to the user.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Zips the main database into archives and puts one back. Works on one
// connection and the database file behind it; the file must be on this PC.
class BackupEngine {
public:
    BackupEngine(QSqlDatabase db, QString databaseFile);

    // How far the long parts have come (a step's name and 0..1), told as the
    // bytes go: on the caller's thread, often.
    using Progress = std::function<void(const QString& step, double done)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Writes folder/<stem>.zip (or <stem>_2.zip, ... when that name is taken) with the
    // one entry "QVLData.FDB". The file is frozen with Firebird's backup lock while it
    // is compressed into the archive, so other connections may go on writing. The archive gets its final
    // name only after it was read back. Returns its path; throws BackupError.
    // Refused (BackupError) while damage is remembered for the file
    // (data/DamageMark.h): no copy of a damaged book stands for the newest archive.
    QString writeArchive(const QString& folder, const QString& stem);
    // The same for data known to be damaged, put aside before a restore: the
    // stem gets DamageNotice::damagedStemSuffix(), which no search for a
    // backup to go back to takes. Without a connection (a book the engine
    // cannot attach, which nobody has open) the file's bytes as they stand.
    QString writeDamagedArchive(const QString& folder, const QString& stem);

    // Takes the entry "QVLData.FDB" of an archive into a temporary file beside the
    // database and checks that it opens as this program's database; one of larger
    // pages (an earlier version's) is copied to the program's page size. Returns the
    // temporary file; throws BackupError (nothing is left behind then).
    // admit, when given, is asked on the copy's own connection whether the
    // one restoring may restore it: the reason it may not (Korean), which
    // refuses the restore with nothing left behind, or empty.
    using Admit = std::function<QString(const QSqlDatabase& copy)>;
    QString extractForRestore(const QString& archive, const Admit& admit = {});
    // What the check of the file extractForRestore made found (the gate
    // answered Sound for putting it in place).
    const BookGate::Findings& checkedCopy() const { return m_checked; }

    // Connections to the database other than our own (other PCs, other
    // programs); a BackupError when the account cannot see them all.
    int otherAttachments();
    // Refuses (BackupError) while anyone else has the database: counted by
    // the connection where there is one; without one (a book the engine
    // cannot attach), by the system's locks on the file, naming who holds
    // them, and refused where this system cannot show them.
    void refuseOthers();

    // Gives up a file made by extractForRestore.
    void discardPrepared(const QString& prepared);

    // Puts a file made by extractForRestore in place of the database: refuses while
    // others are attached, disconnects, swaps the files, connects again. On any
    // failure the old file is back in place and connected; throws BackupError.
    void replaceDatabase(const QString& prepared);

    // Ends Firebird's backup state on db and merges the delta file back; true
    // once the engine reads the state normal and the row of a backup under way
    // is gone. An END BACKUP that met another
    // attachment's start (the engine's check for a merge cut short) takes the
    // statement's row away yet leaves the state and the delta as they were:
    // BEGIN BACKUP puts the row back, keeping the delta, and END goes again.
    // A few rounds, then false with the engine's words in *why.
    static bool endBackupState(const QSqlDatabase& db, QString* why);

    // Tests: runs while the database is frozen.
    static inline std::function<void()> whileFrozen;

private:
    QString writeArchiveAs(const QString& folder, const QString& stem, bool frozen);

    QSqlDatabase m_db;
    QString m_file;
    Progress m_progress;
    BookGate::Findings m_checked;
};

namespace Backup {

inline constexpr const char* kEntryName = "QVLData.FDB";

// The program's "Backup" folder.
QString backupFolder();
// Makes the Backup folder when missing; throws BackupError with the folder message.
void ensureBackupFolder();
void ensureBackupFolder(const QString& folder);
// The archive stem "QVLData_<yyyymmddhhmmss>" of now.
QString archiveStem();
// The safety archive stem "QVLData_<yyyymmddhh>_Restore" of now.
QString restoreStem();

}
