#pragma once
#include "setup/BackupEngine.h"
#include "setup/Maintenance.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace Backup {

// The data module's main database as the maintenance decides it
// (Maintenance::mainPcFile): only on the main PC is it backed up.
bool isMainPc();
// The main database file in use when it is on this PC; empty otherwise.
QString databaseFile();
// Why the book could not be reached for a backup or a restore (Korean): damage
// the engine met in it is remembered and told as every start tells it; the
// engine's own words go to the log.
QString unreachable(const QString& engine);
// Damage now remembered for the book while someone is signed in ends the
// sign-in, as damage met at work does: the words that say so, empty otherwise.
QString endSignInOverDamage();

// The maintenance's target for the data module's connections
// (Maintenance::forProgram), with the installed schema and the program folder.
Maintenance::Target maintenanceTarget(const UserLogContext& who);

// The exit backup and the backup before imports: true once the archive is written
// and verified. Throws BackupError when the Backup folder cannot be made; any other
// failure is shown to the user and gives false.
bool BackupAuto();

// A backup's progress in the maintenance's window (ForwardProgress::working):
// the work stays on this thread, which holds the database's backup lock, and
// only painting and timers run meanwhile, never the user's input.
class ShownProgress {
public:
    explicit ShownProgress(QWidget* anchor);
    ~ShownProgress();
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;
    // For BackupEngine::setProgress.
    std::function<void(const QString& step, double done)> report();

private:
    struct Window;
    std::unique_ptr<Window> m_window;
};
// True while a backup or a restore lets the windows paint: a close or an end
// of the program asked meanwhile waits.
bool backupUnderWay();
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
