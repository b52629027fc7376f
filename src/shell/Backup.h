#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <stdexcept>

class QWidget;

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

    // Writes folder/<stem>.zip (or <stem>_2.zip, ... when that name is taken) with the
    // one entry "QVLData.FDB". The file is frozen with Firebird's backup lock while it
    // is compressed into the archive, so other connections may go on writing. The archive gets its final
    // name only after it was read back. Returns its path; throws BackupError.
    QString writeArchive(const QString& folder, const QString& stem);

    // Takes the entry "QVLData.FDB" of an archive into a temporary file beside the
    // database and checks that it opens as this program's database; one of larger
    // pages (an earlier version's) is copied to the program's page size. Returns the
    // temporary file; throws BackupError (nothing is left behind then).
    QString extractForRestore(const QString& archive);

    // Connections to the database other than our own (other PCs, other programs).
    int otherAttachments();

    // Gives up a file made by extractForRestore.
    void discardPrepared(const QString& prepared);

    // Puts a file made by extractForRestore in place of the database: refuses while
    // others are attached, disconnects, swaps the files, connects again. On any
    // failure the old file is back in place and connected; throws BackupError.
    void replaceDatabase(const QString& prepared);

    // Tests: runs while the database is frozen.
    static inline std::function<void()> whileFrozen;

private:
    QSqlDatabase m_db;
    QString m_file;
};

namespace Backup {

inline constexpr const char* kEntryName = "QVLData.FDB";

// The main PC is the PC whose database files are local: its server address names
// this PC (or the files are opened directly). Only there is the database backed up.
bool isMainPc();
// The main database file in use when it is on this PC; empty otherwise.
QString databaseFile();
// The program's "Backup" folder.
QString backupFolder();
// Makes the Backup folder when missing; throws BackupError with the folder message.
void ensureBackupFolder();
// The archive stem "QVLData_<yyyymmddhhmmss>" of now.
QString archiveStem();
// The safety archive stem "QVLData_<yyyymmddhh>_Restore" of now.
QString restoreStem();

// The exit backup and the backup before imports: true once the archive is written
// and verified. Throws BackupError when the Backup folder cannot be made; any other
// failure is shown to the user and gives false.
bool BackupAuto();
// Wires BackupAuto into the main window. Call once at start-up (and in fixtures).
void installBackupHooks();
// The backup before an import, through the main window's hook where one is set
// (tests set their own), else BackupAuto.
bool backupBeforeImport();

// The second backup folder kept in "BPath.ini" (section Path, key Backup2Path).
QString readSecondFolder();
bool writeSecondFolder(const QString& folder);

// Free space of the program folder's drive; the main window's hook when set.
qint64 freeDiskBytes();

// The folder chooser and the file-open dialog; tests replace them.
using FolderChooser = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
using FileChooser = std::function<QString(QWidget* parent, const QString& start, const QString& filter)>;
void setFolderChooser(FolderChooser chooser);
void setFileChooser(FileChooser chooser);
QString chooseFolder(QWidget* parent, const QString& title, const QString& start);
QString chooseFile(QWidget* parent, const QString& start, const QString& filter);

}
