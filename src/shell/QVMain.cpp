#include "shell/QVMain.h"
#include "setup/BackupEngine.h"
#include "setup/CleanEnd.h"
#include "data/DamageNotice.h"
#include "setup/Maintenance.h"
#include "shell/SessionPc.h"
#include "ui/ChildForm.h"

#include "data/ChangeBus.h"
#include "shell/SessionState.h"
#include "shell/ExceptionText.h"
#include "shell/LogIn.h"

#include "data/DamageMark.h"
#include "data/DbError.h"
#include "data/EngineReason.h"
#include "data/DM1.h"
#include "data/ServerFile.h"
#include "platform/AppPaths.h"
#include "platform/PrivateFile.h"
#include "platform/EngineCheck.h"
#include "service/ServiceLibrary.h"
#include "ui/Application.h"
#include "ui/MainLoop.h"
#include "ui/Messages.h"
#include "ui/ProgramFont.h"
#include "ui/SafeConnect.h"
#include "ui/ShortDate.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <utility>

QPointer<TfrmQVMain> frmQVMain;

namespace {
const char* const kEngineMessage =
    "PC에서 DB엔진이 실행되고 있지 않습니다.\r\r[OK]를 클릭하면, 프로그램을 종료합니다.\r"
    "설치 프로그램을 다시 실행하고, 매뉴얼에 따라 DB엔진을\r설치한 뒤에 다시 실행해주십시오.";
const char* const kNoCompany = "회사정보를 조회할 수 없습니다.\r서버 접속을 확인해주십시오.";
const char* const kCompanyNotEntered = "등록된 회사정보가 없습니다.\r회사정보를 입력해주십시오.";

template <class T>
T* stateField(QWidget* panel, T*& field, const char* name)
{
    field = new T(panel);
    field->setObjectName(QLatin1String(name));
    panel->layout()->addWidget(field);
    return field;
}
}

TfrmQVMain::TfrmQVMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmQVMain"));
    setFont(programFont());

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    WindowRegistry::setMdiArea(m_mdi);
    setCaption(signedOutCaption());
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub)
            connect(sub, &QMdiSubWindow::windowStateChanged, this, &TfrmQVMain::captionLater, Qt::UniqueConnection);
        captionLater();
    });
    Session::setPrinterSource(&TfrmQVMain::chosenPrinter);

    // The session state lives in these never-shown controls so every screen reads
    // it the same way.
    paHQ = new QWidget(this);
    paHQ->setObjectName(QStringLiteral("paHQ"));
    paHQ->setLayout(new QVBoxLayout);
    paHQ->hide();
#define FIELD(T, n) stateField<T>(paHQ, n, #n)
    FIELD(QLineEdit, edPK); FIELD(QLineEdit, edCName); FIELD(QLineEdit, edEin); FIELD(QLineEdit, edEinD);
    FIELD(QLineEdit, edEin2); FIELD(QLineEdit, edRate); FIELD(QLineEdit, edPn); FIELD(QLineEdit, edFax);
    FIELD(QLineEdit, edCpOrg); FIELD(QLineEdit, edCpName); FIELD(QLineEdit, edCpPn); FIELD(QLineEdit, edCpMail);
    FIELD(QCheckBox, chPostSMS);
    FIELD(QLineEdit, edUserID); FIELD(QLineEdit, edUserPK); FIELD(QLineEdit, edLogOn); FIELD(QLineEdit, edIP);
    FIELD(QLineEdit, edPIP); FIELD(QLineEdit, edHost); FIELD(QLineEdit, edSPath); FIELD(QLineEdit, edSN);
    FIELD(QPlainTextEdit, meNetwork); FIELD(QCheckBox, chServer);
    FIELD(QLineEdit, edVer); FIELD(QLineEdit, edLogInId); FIELD(QLineEdit, edLogInPW); FIELD(QLineEdit, edMBCode);
    FIELD(QCheckBox, chOnLine); FIELD(QCheckBox, chActive);
    FIELD(QLineEdit, edToday); FIELD(QLineEdit, edPostTN); FIELD(QLineEdit, edToolkit);
    FIELD(QPlainTextEdit, mePrt); FIELD(QComboBox, coPrt);
    FIELD(QLineEdit, edFindCust); FIELD(QLineEdit, edFindProd); FIELD(QLineEdit, edUseText);
    FIELD(QCheckBox, chRound); FIELD(QComboBox, coRound); FIELD(QLineEdit, edBackup2);
    FIELD(QLineEdit, edTrsUse); FIELD(QLineEdit, edTrsL); FIELD(QLineEdit, edTrsT);
    FIELD(QLineEdit, edTasUse); FIELD(QLineEdit, edTasL); FIELD(QLineEdit, edTasT);
    FIELD(QLineEdit, edTfsUse); FIELD(QLineEdit, edTfsL); FIELD(QLineEdit, edTfsT);
#undef FIELD
    edLogOn->setText(QStringLiteral("OFF"));
    edVer->setText(QStringLiteral("2021.11.1.3"));
    chActive->setChecked(true);
    coRound->addItems({QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("1000")});
    coRound->setCurrentIndex(0);
    coPrt->setEditable(true);

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    BuildMainMenu();

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    laDate = new QLabel(QStringLiteral(" 날짜 :"), StatusBar1);
    laDate->setObjectName(QStringLiteral("laDate"));
    laDate->setMinimumWidth(130);
    StatusBar1->addWidget(laDate);

    // The hidden fields that mirror what issuance learns (member code, toolkit).
    Session::watch(this, [this] {
        edMBCode->setText(Session::state().memberCode);
        edToolkit->setText(Session::state().toolkit);
    });

    setAttribute(Qt::WA_DeleteOnClose);
    frmQVMain = this;
}

TfrmQVMain::~TfrmQVMain()
{
    QvlApplication::setExceptionHandler({});
    ChangeBus::setErrorSink({});
    if (qApp)
        qApp->removeEventFilter(this);
    if (frmQVMain == this)
        frmQVMain = nullptr;
}

QAction* TfrmQVMain::addMenuCommand(QMenu* menu, const QString& objectName, const QString& caption,
                                    std::function<void()> handler)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(objectName);
    onSignal(a, &QAction::triggered, this, [this, handler] {
        if (MenuCommandAllowed() && handler)
            handler();
    });
    return a;
}

void TfrmQVMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

int TfrmQVMain::ServiceGetStatus(const QString& machine, const QString& service)
{
    return EngineCheck::serviceState(machine, service);
}

bool TfrmQVMain::ServiceRunning(const QString& machine, const QString& service)
{
    return ServiceGetStatus(machine, service) == EngineCheck::StateRunning;
}

void TfrmQVMain::FormShow()
{
    m_shown = true;
    if (!ServiceRunning(QString(), QStringLiteral("FirebirdGuardianDefaultInstance"))
        || !ServiceRunning(QString(), QStringLiteral("FirebirdServerDefaultInstance"))) {
        Msg::show(QString::fromUtf8(kEngineMessage));
        close();
        // The first showing runs before the message loop starts, when closing the
        // last window does not end the loop yet: the loop ends as soon as it runs.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    // Dates read "2024-03-05" everywhere, not the Korean locale's "24. 3. 5.".
    ShortDate::install(QStringLiteral("yyyy-MM-dd"), QLatin1Char('-'));
    const QString save = AppPaths::saveFolder();
    if (!QDir(save).exists() && !QDir().mkpath(save))
        Msg::show(QDir::toNativeSeparators(AppPaths::programFolder() + QLatin1Char('/'))
                  + QStringLiteral("Save 폴더를 생성할 수 없습니다."));
    PrivateFile::ownerOnly(save);   // printouts of the company's data
    Run_Step1();
    takeErrors();
}

void TfrmQVMain::takeErrors()
{
    QvlApplication::setExceptionHandler([](std::exception_ptr e) {
        if (frmQVMain)
            frmQVMain->ControlException(e);
    });
    ChangeBus::setErrorSink(&QvlApplication::handleException);
    qApp->installEventFilter(this);
}

void TfrmQVMain::showSignedIn()
{
    m_shown = true;
    takeErrors();
    mirrorSession();
    edLogOn->setText(QStringLiteral("ON"));
    UpdateMenuItems();
    show();
}

void TfrmQVMain::Run_Step1()
{
    // The system chosen here is the one every later request of the session goes to.
    Session::edit().live = chActive->isChecked();
    const int live = chActive->isChecked() ? 1 : 0;
    service().ConnOptionXml(live);
    service().ConnOption(live);
    muTest->setVisible(!chActive->isChecked());
    WindowRegistry::showChild(frmLogIn, [] { return new TfrmLogIn; });
}

void TfrmQVMain::ControlException(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const DbError& err) {
        // Pages the engine cannot read are damage, whatever code came with them:
        // the connection is not to blame, and reconnecting mends nothing.
        if (errorMeansDamage(err)) {
            DamageMet(err);
            return;
        }
        if (err.code() == -902) {
            if (frmDM1)
                frmDM1->disconnectAll();
            if (!frmDM1 || !frmDM1->mainConnected()) {
                Msg::show(ExceptionText::lostConnection());
                ShowDB_Client();
            }
            return;
        }
        const QString text = ExceptionText::forDbError(err);
        Msg::error(text.isEmpty() ? err.message() : text);
    } catch (const AmountRangeError& err) {
        // The figure is too large, not mistyped: said so.
        Msg::show(err.message());
    } catch (const ConvertError&) {
        Msg::show(QString::fromUtf8(ExceptionText::kConvert));
    } catch (const std::exception& ex) {
        Msg::error(QString::fromStdString(ex.what()));
    } catch (...) {
        Msg::error(QStringLiteral("알 수 없는 오류가 발생했습니다."));
    }
}

void TfrmQVMain::DamageMet(const DbError& err)
{
    qWarning("damaged pages met: %s", qUtf8Printable(err.message()));
    const QString what = QStringLiteral("작업 중에 데이터베이스 엔진이 읽지 못한 자료가 저장된 부분");
    const QString ended = QStringLiteral("\r\r손상된 데이터베이스에 더 저장되지 않도록 로그인을 끝냈습니다.");
    const QString file = frmDM1 ? Maintenance::mainPcFile(frmDM1->main()) : QString();
    if (file.isEmpty()) {
        Msg::error(DamageNotice::messageElsewhere(what) + ended);
    } else {
        // Remembered until a restore: every start refuses, no backup is made of it.
        DamageMark::remember(file, what);
        CleanEnd::checkAgainAtNextStart();
        Msg::error(DamageNotice::message(file, Backup::backupFolder()) + ended);
    }
    // The message says the book is no longer used: a save typed after it
    // would go into the damaged book and be lost at the restore. Once the
    // screen that met it has unwound, the sign-in ends.
    QTimer::singleShot(0, qApp, [] { TfrmQVMain::endSignInOverDamage(); });
}

bool TfrmQVMain::MenuCommandAllowed()
{
    const SessionState& s = Session::state();
    if (s.userId.isEmpty() || s.hasCompany())
        return true;
    // Connected, the book only lacks its company: the connection is not blamed.
    Msg::show(QString::fromUtf8(frmDM1 && frmDM1->mainConnected() ? kCompanyNotEntered : kNoCompany));
    if (ShowCompanyWindow)
        ShowCompanyWindow();
    return false;
}

bool TfrmQVMain::eventFilter(QObject* watched, QEvent* e)
{
    // The caption set here is whole: the window area, which would add the
    // maximised window's title to it once more, does not hear of it.
    if (watched == this && e->type() == QEvent::WindowTitleChange && m_showingCaption)
        return true;
    // Ctrl with the wheel zooms nothing and scrolls nothing anywhere in the program.
    if (e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        if (w->modifiers() == Qt::ControlModifier)
            return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TfrmQVMain::ShowDB_Client()
{
    if (!frmDM1)
        return;
    if (frmDM1->mainConnected())
        frmDM1->disconnectAll();
    if (!ServerFile::exists()) {
        Msg::show(QStringLiteral("서버의 DB접속정보를 찾을 수 없습니다."));
        if (ShowUserOption)
            ShowUserOption();
        return;
    }
    const QStringList lines = ServerFile::read();
    meNetwork->setPlainText(lines.join(QLatin1Char('\n')));
    edHost->setText(lines.value(0));
    edSPath->setText(lines.value(1));
    edSN->setText(lines.value(2));
    frmDM1->configure(DbTarget{edHost->text(), edSPath->text()});
    const QString tail = QStringLiteral("\r서버 IP: ") + edHost->text() + QStringLiteral("\r") + QStringLiteral("서버 폴더: ")
        + edSPath->text() + QStringLiteral("\r\r") + QStringLiteral("1) 위 접속정보가 변경되었을 수도 있습니다.") + QStringLiteral("\r")
        + QStringLiteral("   서버 프로그램을 실행한 뒤 다시 시도하십시오.") + QStringLiteral("\r")
        + QStringLiteral("2) 서버 폴더에 DB파일이 있는지 확인해주십시오.") + QStringLiteral("\r")
        + QStringLiteral("3) 서버 PC의 방화벽 설정을 확인해주십시오.");
    if (!frmDM1->connectMain()) {
        Msg::show(QStringLiteral("저장된 정보로 QVData DB에 접속할 수 없습니다.") + tail);
        edHost->clear();
        edSPath->clear();
        return;
    }
    if (!frmDM1->connectRef()) {
        Msg::show(QStringLiteral("저장된 정보로 QVDataSub DB에 접속할 수 없습니다.") + tail);
        edHost->clear();
        edSPath->clear();
        return;
    }
    WindowRegistry::showChild(frmLogIn, [] { return new TfrmLogIn; });
}

bool TfrmQVMain::closeChildrenLastToFirst()
{
    const auto subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.crbegin(); it != subs.crend(); ++it)
        if (*it && !(*it)->close()) {
            // Only a screen kept for its typed input keeps the program open.
            auto* form = qobject_cast<ChildForm*>((*it)->widget());
            if (form && form->hasUnsavedInput()) {
                m_screenStayed = true;
                return false;
            }
        }
    return true;
}

void TfrmQVMain::FormClose()
{
    if (edLogOn->text() == QLatin1String("ON") && chServer->isChecked()) {
        const qint64 bytes = FreeDiskBytes ? FreeDiskBytes()
                                           : QStorageInfo(AppPaths::programFolder()).bytesAvailable();
        const double mb = static_cast<double>(bytes) / 1048576.0;
        if (mb < 500.0) {
            Msg::show(QStringLiteral("디스크의 남은 저장공간은 ") + QString::number(mb, 'f', 1)
                      + QStringLiteral("MB 입니다.") + QStringLiteral("\r\r") + QStringLiteral("디스크 저장공간이 충분하지 않습니다.")
                      + QStringLiteral("\r") + QStringLiteral("500MB 이상의 저장공간을 만들어야 데이터를 백업할 수 있습니다."));
        } else if (!BackupAuto || BackupAuto()) {
            closeChildrenLastToFirst();
        }
    } else {
        closeChildrenLastToFirst();
    }
}

void TfrmQVMain::EndOnRequest()
{
    Msg::setUnattended(true);
    // A backup paints its window as it goes, on this thread: it ends first.
    if (BackupUnderWay && BackupUnderWay()) {
        QTimer::singleShot(50, this, &TfrmQVMain::EndOnRequest);
        return;
    }
    // A dialog runs a loop of its own, which must end first: then this runs again.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
            QTimer::singleShot(0, this, &TfrmQVMain::EndOnRequest);
            return;
        }
        if (!Maintenance::running()) {
            modal->close();
            QTimer::singleShot(0, this, &TfrmQVMain::EndOnRequest);
            return;
        }
    }
    // The maintenance runs in a loop of its own below the window that started
    // it (the engine probe, the work behind the progress window): closed now,
    // that window would be gone when the maintenance returns to it.
    if (Maintenance::running()) {
        QTimer::singleShot(50, this, &TfrmQVMain::EndOnRequest);
        return;
    }
    // Any other loop below (a progress window's, a wait's) ends first too.
    if (MainLoop::nested()) {
        MainLoop::whenBack([w = QPointer<TfrmQVMain>(this)] {
            if (w)
                w->EndOnRequest();
        });
        return;
    }
    WindowRegistry::closeAll();
    if (!close())
        QApplication::quit();
}

void TfrmQVMain::setCaption(const QString& caption)
{
    m_caption = caption;
    showCaption();
}

void TfrmQVMain::captionLater()
{
    if (std::exchange(m_captionPosted, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_captionPosted = false;
            showCaption();
        },
        Qt::QueuedConnection);
}

void TfrmQVMain::showCaption()
{
    // While a window fills the work area the frames' own titles are out of
    // sight: the caption names the one in front, maximised or put beside it.
    QString caption = m_caption;
    // At the sign-in nobody is greeted yet (also after a restore brought it back).
    if (frmLogIn && frmLogIn->isVisible())
        caption = signedOutCaption();
    const QMdiSubWindow* front = m_mdi ? m_mdi->currentSubWindow() : nullptr;
    bool filled = false;
    if (m_mdi)
        for (const QMdiSubWindow* sub : m_mdi->subWindowList())
            filled = filled || (sub->isMaximized() && sub->isVisible());
    if (filled && front && front->isVisible() && !front->windowTitle().isEmpty())
        caption += QStringLiteral(" - [") + front->windowTitle() + QLatin1Char(']');
    if (caption == windowTitle())
        return;
    // Told to this window's own filter first, also before the program's event
    // filter is installed.
    removeEventFilter(this);
    installEventFilter(this);
    m_showingCaption = true;
    setWindowTitle(caption);
    m_showingCaption = false;
}

void TfrmQVMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowTitleChange && !m_showingCaption)
        captionLater();
}

void TfrmQVMain::closeEvent(QCloseEvent* e)
{
    m_screenStayed = false;
    // A close asked while a backup or a restore paints its progress waits for
    // it to end.
    if (BackupUnderWay && BackupUnderWay()) {
        e->ignore();
        return;
    }
    try {
        FormClose();
    } catch (...) {
        // A failed exit backup keeps the program open with its message.
        e->ignore();
        ControlException(std::current_exception());
        return;
    }
    if (m_screenStayed) {
        // A screen with unsaved input was kept open by its user.
        e->ignore();
        return;
    }
    e->accept();
    frmQVMain = nullptr;
}
