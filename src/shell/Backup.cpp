/*
 * Backs up the main database and holds what surrounds that: the second backup folder's setting,
 * free disk space and the file dialogs. BackupAuto connects if needed, runs the engine under a
 * progress window, and turns a BackupError or DbError into a message and false. A refused
 * connection passes through unreachable, which may mark the database as damaged;
 * endSignInOverDamage reads that mark afterwards, so the order matters. The data module frmDM1 and
 * the hooks on TfrmQVMain are shared with the rest of the program.
 */
#include "shell/Backup.h"

#include "shell/DbErrorMessage.h"
#include "shell/ForwardProgress.h"
#include "shell/IniFile.h"
#include "shell/QVMain.h"

#include "data/BookGate.h"
#include "data/DamageMark.h"
#include "data/DbError.h"
#include "data/EngineReason.h"
#include "data/DM1.h"
#include "setup/CleanEnd.h"
#include "setup/ProgramSetup.h"
#include "shell/SessionState.h"
#include "platform/AnsiFile.h"
#include "platform/AppPaths.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStorageInfo>
#include <QCoreApplication>
#include <QTimer>

namespace {

// Empty until setFolderChooser fills it; chooseFolder then shows the Qt dialog. Being local to the
// function, it is built at first use, whatever the order of static initialisation.
Backup::FolderChooser& folderChooser()
{
    static Backup::FolderChooser c;
    return c;
}

Backup::FileChooser& fileChooser()
{
    static Backup::FileChooser c;
    return c;
}

}

namespace Backup {

// Empty without a data module; isMainPc takes an empty path as "no".
QString databaseFile()
{
    return frmDM1 ? Maintenance::mainPcFile(frmDM1->main()) : QString();
}

QString unreachable(const QString& engine)
{
    qWarning("backup: cannot connect: %s", qUtf8Printable(engine));
    if (engineSaysDamaged(engine))
        return BookGate::damageMet(databaseFile(), engine, backupFolder());
    return QStringLiteral("데이터베이스에 접속할 수 없습니다.\r") + engineReasonInKorean(engine);
}

// Empty unless damage is remembered and a user is signed in. The text begins with its own line
// breaks, so callers append it straight to their message.
QString endSignInOverDamage()
{
    if (!DamageMark::remembered(databaseFile()) || Session::state().userId.isEmpty())
        return {};
    CleanEnd::checkAgainAtNextStart();
    // Once the screen that met it has unwound, as damage met at work ends it.
    QTimer::singleShot(0, qApp, [] { TfrmQVMain::endSignInOverDamage(); });
    return QStringLiteral("\r\r손상된 데이터베이스에 더 저장되지 않도록 로그인을 끝냈습니다.");
}

bool isMainPc()
{
    return !databaseFile().isEmpty();
}

Maintenance::Target maintenanceTarget(const UserLogContext& who)
{
    if (!frmDM1)
        return {};
    return Maintenance::forProgram(frmDM1->main(), frmDM1->ref(), ProgramSetup::installedSchemaDir(), who,
                                   AppPaths::programFolder());
}

// Defined here so that the class holds only a pointer to it; the destructor below has to follow
// this definition because unique_ptr needs the complete type to delete it.
struct ShownProgress::Window {
    ForwardProgress progress;
    explicit Window(QWidget* anchor) : progress(anchor) {}
};

ShownProgress::ShownProgress(QWidget* anchor) : m_window(std::make_unique<Window>(anchor))
{
    m_window->progress.setTitle(QStringLiteral("데이터를 백업하고 있습니다.\n끝날 때까지 프로그램을 끄지 마십시오."));
}

ShownProgress::~ShownProgress() = default;

// The callback keeps a bare pointer to the window's progress, so it must not be called once this
// object is gone.
std::function<void(const QString&, double)> ShownProgress::report()
{
    return [p = &m_window->progress](const QString& step, double done) { p->working(step, done); };
}

bool backupUnderWay()
{
    return ForwardProgress::paintingWork();
}

bool BackupAuto()
{
    ensureBackupFolder();
    try {
        if (!frmDM1)
            throw BackupError(QStringLiteral("데이터베이스에 접속되어 있지 않습니다."));
        if (!frmDM1->mainConnected() && !frmDM1->connectMain())
            throw BackupError(unreachable(frmDM1->lastError()));
        BackupEngine engine(frmDM1->main(), databaseFile());
        ShownProgress shown(frmQVMain);
        engine.setProgress(shown.report());
        engine.writeArchive(backupFolder(), archiveStem());
        return true;
    } catch (const BackupError& e) {
        Msg::error(QStringLiteral("데이터를 백업하지 못했습니다.") + QStringLiteral("\r\r") + e.message() + endSignInOverDamage());
    } catch (const DbError& e) {
        showDbError(QStringLiteral("데이터를 백업하지 못했습니다."), e);
    }
    return false;
}

void installBackupHooks()
{
    TfrmQVMain::BackupAuto = [] { return Backup::BackupAuto(); };
    TfrmQVMain::BackupUnderWay = [] { return Backup::backupUnderWay(); };
}

// Goes through the hook first, so a replaced backup also applies to imports.
bool backupBeforeImport()
{
    return TfrmQVMain::BackupAuto ? TfrmQVMain::BackupAuto() : BackupAuto();
}

namespace {
QString iniFile()
{
    return AppPaths::file(QStringLiteral("BPath.ini"));
}

// "[ Path ]" yields "Path"; name is left untouched when the line is no section.
bool isSection(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool isKey(const QString& line, const QString& key)
{
    const int eq = line.indexOf(QLatin1Char('='));
    // A line starting with "=" has no key, hence eq > 0.
    return eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}
}

QString readSecondFolder()
{
    return IniFile::read(iniFile(), QStringLiteral("Path"), QStringLiteral("Backup2Path"));
}

// Changes one entry and writes the other lines back as read. With "[Path]", "A=1", "[X]" the
// search stops at "[X]", sectionAt is 0 and the entry goes in at index 1; with no lines at all,
// both header and entry are appended.
bool writeSecondFolder(const QString& folder)
{
    QStringList lines;
    AnsiFile::readLines(iniFile(), lines);
    const QString entry = QStringLiteral("Backup2Path=") + folder;
    int sectionAt = -1;
    bool inPath = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString section;
        if (isSection(lines[i], &section)) {
            // The next header ends the search, so a key of the same name in another section stays
            // as it is.
            if (inPath)
                break;
            inPath = section.compare(QLatin1String("Path"), Qt::CaseInsensitive) == 0;
            if (inPath)
                sectionAt = i;
            continue;
        }
        if (inPath && isKey(lines[i], QStringLiteral("Backup2Path"))) {
            lines[i] = entry;
            return AnsiFile::writeLines(iniFile(), lines);
        }
    }
    if (sectionAt < 0) {
        lines << QStringLiteral("[Path]") << entry;
    } else {
        lines.insert(sectionAt + 1, entry);
    }
    return AnsiFile::writeLines(iniFile(), lines);
}

qint64 freeDiskBytes()
{
    if (TfrmQVMain::FreeDiskBytes)
        return TfrmQVMain::FreeDiskBytes();
    // Qt gives -1 here when the folder's volume cannot be determined.
    return QStorageInfo(AppPaths::programFolder()).bytesAvailable();
}

void setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

void setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

// An empty result means the user cancelled the Qt dialog.
QString chooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    if (folderChooser())
        return folderChooser()(parent, title, start);
    return QFileDialog::getExistingDirectory(parent, title, start);
}

QString chooseFile(QWidget* parent, const QString& start, const QString& filter)
{
    if (fileChooser())
        return fileChooser()(parent, start, filter);
    return QFileDialog::getOpenFileName(parent, QString(), start, filter);
}

}
