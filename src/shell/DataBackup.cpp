#include "shell/DataBackup.h"
#include "platform/PrivateFile.h"

#include "shell/DbErrorMessage.h"
#include "shell/Backup.h"
#include "shell/QVMain.h"
#include "shell/Rights.h"

#include "setup/Maintenance.h"
#include "shell/ForwardProgress.h"
#include "shell/KeptSumsLater.h"
#include "shell/MessageReport.h"
#include "shell/SessionState.h"
#include "data/DamageMark.h"
#include "data/DatabaseHeader.h"
#include "data/DbError.h"
#include "data/EngineReason.h"
#include "data/Query.h"
#include "data/DM1.h"
#include "platform/AppPaths.h"
#include "ui/Named.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"
#include "ui/TextBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TfrmDataBackup> frmDataBackup;

namespace {
const char* const kClientsWarning = "만일 클라이언트가 데이터를 사용중이라면\r\r백업 도중 문제가 발생할 수 있습니다.";
// The restore replaces the data: its question says so, and what is kept.
const char* const kRestoreQuestion =
    "선택한 백업파일의 데이터로 현재 데이터를 바꿉니다.\r복원하기 전에 현재 데이터를 한번 더 백업합니다.\r\r"
    "다른 PC에서 프로그램을 사용 중이라면\r모두 종료한 뒤 복원하십시오.\r\r복원하시겠습니까?";
const char* const kBackupFailed = "데이터를 백업하지 못했습니다.";
const char* const kRestoreFailed = "데이터를 복원하지 못했습니다.\r현재 데이터는 바뀌지 않았습니다.";

bool proceedDespiteClients(const char* question = kClientsWarning)
{
    return Msg::dialog({QString::fromUtf8(question), Msg::Kind::Information, Msg::Buttons::OkCancel, {},
                        QStringLiteral("알림")})
        != Msg::ResultCancel;
}

// A database the maintenance could not prepare is left closed; the backup and
// the restore open it for themselves.
bool reachDatabase(const char* failed)
{
    if (frmDM1->mainConnected() || frmDM1->connectMain())
        return true;
    const QString why = Backup::unreachable(frmDM1->lastError());
    Msg::error(QString::fromUtf8(failed) + QStringLiteral("\r\r") + why + Backup::endSignInOverDamage());
    return false;
}

// The restore's own way to the book: a book whose damage keeps the engine
// from attaching it is restored without a connection (Maintenance::restore);
// an attachment refused for any other cause is told as the backup tells it.
// A page inventory the engine cannot trust is not attached at all: the
// attachment would grow the file without end.
bool reachForRestore()
{
    const QString file = Backup::databaseFile();
    if (frmDM1->mainConnected())
        return true;
    if (DamageMark::remembered(file) && !DatabaseHeader::inventoryDamage(file).isEmpty())
        return true;
    if (frmDM1->connectMain())
        return true;
    const QString engine = frmDM1->lastError();
    const QString why = Backup::unreachable(engine);   // damage is remembered by it
    if (engineSaysDamaged(engine) && DamageMark::remembered(file))
        return true;
    Msg::error(QString::fromUtf8(kRestoreFailed) + QStringLiteral("\r\r") + why + Backup::endSignInOverDamage());
    return false;
}

// Nobody signed in: the screen was opened with the right a sign-in kept
// (RestoreRight).
bool nobodySignedIn()
{
    return Session::state().userId.isEmpty();
}

QLabel* notes(QWidget* parent, const QStringList& lines)
{
    auto* l = new QLabel(lines.join(QLatin1Char('\n')), parent);
    l->setWordWrap(true);
    return l;
}
}

TfrmDataBackup* showDataBackup()
{
    const bool fresh = !frmDataBackup;
    TfrmDataBackup* f = WindowRegistry::showChild(frmDataBackup, [] { return new TfrmDataBackup; });
    if (fresh)
        WindowRegistry::centreChild(f, 539, 436);
    return f;
}

TfrmDataBackup::TfrmDataBackup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDataBackup"));
    setWindowTitle(QStringLiteral("데이터 백업 및 복원"));
    resize(539, 436);

    sbExit = named(new QPushButton(QStringLiteral("종료"), this), "sbExit");
    pages = named(new QTabWidget(this), "pages");

    auto* backupPage = new QWidget;
    edBackup1 = named(new QLineEdit(backupPage), "edBackup1");
    edBackup1->setReadOnly(true);
    edBackup2 = named(new QLineEdit(backupPage), "edBackup2");
    edBackup2->setReadOnly(true);
    sbSetPath = named(new QToolButton(backupPage), "sbSetPath");
    sbSetPath->setText(QStringLiteral("..."));
    sbSetPath->setToolTip(QStringLiteral("두번째 백업할 위치 선택"));
    sbBackup = named(new QPushButton(QStringLiteral("DB백업"), backupPage), "sbBackup");
    auto* b = new QGridLayout(backupPage);
    b->addWidget(new QLabel(QStringLiteral("데이터 백업 안내"), backupPage), 0, 0, 1, 3);
    b->addWidget(notes(backupPage, {QStringLiteral("- 데이터 백업은 프로그램을 종료할 때마다 자동으로 실행됩니다."),
                                    QStringLiteral("- 첫번째 백업위치는 프로그램 설치경로 아래의 Backup 폴더입니다."),
                                    QStringLiteral("- 두번째 백업위치는 안전을 위해 첫번째와 다른 드라이브로 선택하십시오."),
                                    QStringLiteral("- 백업파일명은 날짜를 포함해 자동으로 부여됩니다.")}),
                 1, 0, 1, 3);
    b->addWidget(new QLabel(QStringLiteral("첫번째 백업 위치 : "), backupPage), 2, 0);
    b->addWidget(edBackup1, 2, 1);
    b->addWidget(new QLabel(QStringLiteral("두번째 백업 위치 : "), backupPage), 3, 0);
    b->addWidget(edBackup2, 3, 1);
    b->addWidget(sbSetPath, 3, 2);
    b->addWidget(sbBackup, 4, 1, 1, 2, Qt::AlignRight);
    b->setRowStretch(5, 1);
    pages->addTab(backupPage, QStringLiteral("데이터 백업"));

    auto* restorePage = new QWidget;
    edRestore = named(new QLineEdit(restorePage), "edRestore");
    edRestore->setReadOnly(true);
    sbFind = named(new QToolButton(restorePage), "sbFind");
    sbFind->setText(QStringLiteral("..."));
    sbFind->setToolTip(QStringLiteral("복원할 백업파일 선택"));
    sbRestore = named(new QPushButton(QStringLiteral("DB복원"), restorePage), "sbRestore");
    auto* r = new QGridLayout(restorePage);
    r->addWidget(new QLabel(QStringLiteral("데이터 복원 안내"), restorePage), 0, 0, 1, 3);
    r->addWidget(notes(restorePage, {QStringLiteral("1. 첫번째 백업위치에서 복원할 데이터 파일을 선택하십시오."),
                                     QStringLiteral("2. 'DB복원'을 클릭하십시오."),
                                     QStringLiteral("- 기존 데이터는 복원하기전에 한번 더 백업됩니다.")}),
                 1, 0, 1, 3);
    r->addWidget(new QLabel(QStringLiteral("복원할 데이터 파일 : "), restorePage), 2, 0);
    r->addWidget(edRestore, 2, 1);
    r->addWidget(sbFind, 2, 2);
    r->addWidget(sbRestore, 3, 1, 1, 2, Qt::AlignRight);
    r->setRowStretch(4, 1);
    pages->addTab(restorePage, QStringLiteral("데이터 복원"));

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(sbExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(pages, 1);

    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(sbSetPath, &QToolButton::clicked, this, [this] { sbSetPathClick(); });
    onSignal(sbBackup, &QPushButton::clicked, this, [this] { sbBackupClick(); });
    onSignal(sbFind, &QToolButton::clicked, this, [this] { sbFindClick(); });
    onSignal(sbRestore, &QPushButton::clicked, this, [this] { sbRestoreClick(); });

    FormShow();
}

TfrmDataBackup::~TfrmDataBackup()
{
    if (frmDataBackup == this)
        frmDataBackup = nullptr;
}

void TfrmDataBackup::FormShow()
{
    try {
        Backup::ensureBackupFolder();
    } catch (const BackupError& e) {
        Msg::error(e.message());
    }
    edBackup1->setText(QDir::toNativeSeparators(Backup::backupFolder()));
    edBackup2->setText(frmQVMain ? frmQVMain->edBackup2->text() : QString());
    showTextStarts(this);
}

void TfrmDataBackup::sbSetPathClick()
{
    const QString chosen = Backup::chooseFolder(this, QStringLiteral("두번째 백업 위치를 선택하십시오."), edBackup2->text());
    if (!chosen.isEmpty())
        edBackup2->setText(QDir::toNativeSeparators(chosen));
    edBackup2->setFocus();
}

void TfrmDataBackup::sbBackupClick()
{
    if (!Backup::isMainPc()) {
        Msg::show(QStringLiteral("이 PC에는 데이터베이스 파일이 없습니다.\r백업과 복원은 데이터베이스가 있는 서버 PC에서 실행하십시오."));
        return;
    }
    if (!proceedDespiteClients())
        return;
    const double mb = static_cast<double>(Backup::freeDiskBytes()) / 1048576.0;
    if (mb < 500.0) {
        Msg::show(QStringLiteral("디스크의 남은 저장공간은 ") + QString::number(mb, 'f', 1) + QStringLiteral("MB 입니다.")
                  + QStringLiteral("\r\r") + QStringLiteral("디스크 저장공간이 충분하지 않습니다.") + QStringLiteral("\r")
                  + QStringLiteral("500MB 이상의 저장공간을 만들고 다시 실행하십시오."));
        return;
    }
    if (!reachDatabase(kBackupFailed))
        return;
    try {
        Backup::ensureBackupFolder();
        BackupEngine engine(frmDM1->main(), Backup::databaseFile());
        Backup::ShownProgress shown(this);
        engine.setProgress(shown.report());
        engine.writeArchive(Backup::backupFolder(), Backup::archiveStem());

        const QString second = edBackup2->text();
        if (!second.isEmpty()) {
            const QString folder = QDir::fromNativeSeparators(second);
            // Only the last level is made: a missing drive or parent means a wrong choice.
            if (!QFileInfo(folder).isDir() && !(QDir().mkdir(folder) && PrivateFile::ownerOnly(folder))) {
                Msg::error(second + QStringLiteral(" 폴더를 자동으로 만들 수 없습니다.") + QStringLiteral("\r\r")
                           + QStringLiteral("두번째 백업위치를 다시 선택하십시오."));
                return;
            }
            engine.writeArchive(folder, Backup::archiveStem());
            Backup::writeSecondFolder(second);
            if (frmQVMain)
                frmQVMain->ShowBackup2();
        }
    } catch (const BackupError& e) {
        Msg::error(QString::fromUtf8(kBackupFailed) + QStringLiteral("\r\r") + e.message() + Backup::endSignInOverDamage());
        return;
    } catch (const DbError& e) {
        showDbError(QString::fromUtf8(kBackupFailed), e);
        return;
    }
    Msg::info(QStringLiteral("백업이 완료되었습니다."));
    close();
}

void TfrmDataBackup::sbFindClick()
{
    const QString chosen = Backup::chooseFile(this, Backup::backupFolder() + QLatin1Char('/'),
                                              QStringLiteral("백업파일 (*.zip)"));
    if (!chosen.isEmpty())
        edRestore->setText(QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath()));
}

void TfrmDataBackup::sbRestoreClick()
{
    const QString archive = edRestore->text();
    if (archive.isEmpty() || !archive.contains(QLatin1String(".zip"))) {
        Msg::show(QStringLiteral("복원할 데이터 파일을 선택해주십시오."));
        return;
    }
    if (!Backup::isMainPc()) {
        Msg::show(QStringLiteral("이 PC에는 데이터베이스 파일이 없습니다.\r백업과 복원은 데이터베이스가 있는 서버 PC에서 실행하십시오."));
        return;
    }
    if (!proceedDespiteClients(kRestoreQuestion))
        return;
    if (!reachForRestore())
        return;
    // The restore is the maintenance's (setup/Maintenance.h); this screen shows what it says.
    const Maintenance::Target target =
        Backup::maintenanceTarget(UserLogContext{Session::state().siteId, Session::state().userId, true, {}, {}});
    Maintenance::Restored restored;
    try {
        // Its window goes before anything is said of the result.
        ForwardProgress progress(this);
        // One who signed in to a book nothing could check the password of is
        // checked against the archive's own accounts.
        restored = Maintenance::restore(target, QDir::fromNativeSeparators(archive), progress,
                                        nobodySignedIn() && RestoreRight::onArchive() ? BackupEngine::Admit(RestoreRight::admitCopy)
                                                                                      : BackupEngine::Admit());
    } catch (const BackupError& e) {
        Msg::error(QString::fromUtf8(kRestoreFailed) + QStringLiteral("\r\r") + e.message());
        return;
    } catch (const DbError& e) {
        showDbError(QString::fromUtf8(kRestoreFailed), e);
        return;
    }
    const Maintenance::Result& done = restored.result;
    const QString& safety = restored.safety;
    if (!done.ready()) {
        // Nothing is saved on top of a database the program cannot use: the
        // program is left as the sign-in leaves it, at the sign-in window.
        Msg::error(QStringLiteral("백업파일의 데이터를 제자리에 두었으나 프로그램에서 사용할 수 있게 준비하지 못했습니다.\r"
                                  "복원하기 전의 데이터는 다음 백업파일에 있습니다.\r")
                   + QDir::toNativeSeparators(safety)
                   + QStringLiteral("\r\r복원하기 전의 데이터로 돌아가려면 [환경설정] → [데이터 백업 및 복원]을 열어 "
                                    "[데이터 복원]에서 위 백업파일을 복원하십시오. 로그인하지 않은 지금도 이 화면을 열 수 있습니다.\r"
                                    "복원한 데이터를 그대로 쓰려면 문제를 해결한 뒤 다시 로그인하십시오."));
        close();
        // Nobody is signed in, as after that sign-in; the one who restored
        // may restore again (the safety archive) from the same screen.
        TfrmQVMain::backToSignIn(true);
        return;
    }
    Msg::show(QStringLiteral("복원이 완료되었습니다."));
    close();
    // What the other screens show and hold came from the replaced database: one
    // save there would write it back over the restored data.
    WindowRegistry::closeAll();
    if (nobodySignedIn()) {
        // The sign-in takes it from here, the owed comparison with it.
        frmDM1->disconnectAll();
        RestoreRight::forget();
        if (frmQVMain)
            frmQVMain->Run_Step1();
        return;
    }
    if (frmQVMain) {
        frmQVMain->Run_Step1();
        frmQVMain->PrepareMySetting();
        if (done.comparisonOwed && frmDM1 && frmDM1->mainConnected())
            KeptSumsLater::startIfOwed(frmDM1->main(), target.mainFile, target.who, frmQVMain->statusBar(), done.findings);
    }
}
