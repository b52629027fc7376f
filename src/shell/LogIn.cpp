/*
 * Turns an account id, a password and a server address into a signed-in session with both
 * databases connected. FormShow fills the boxes from the server file; sbOkClick checks them,
 * points frmDM1 at the server and hands Maintenance::run two steps of its own, connect and admit.
 * Once that run comes back ready, the session, the server file and the main window are filled in
 * and the follow-up work starts. While the main window exists, closeEvent lets this window go only
 * after m_mayClose is set, by a finished sign-in or by endProgram.
 */
#include "shell/LogIn.h"
#include "shell/SignInTasks.h"

#include "setup/BackupEngine.h"
#include "setup/Maintenance.h"
#include "shell/SessionState.h"
#include "shell/Backup.h"
#include "shell/ForwardProgress.h"
#include "shell/MessageReport.h"
#include "shell/KeptSumsLater.h"
#include "shell/FindServer.h"
#include "shell/QVMain.h"
#include "shell/Rights.h"
#include "shell/UserAuth.h"

#include "data/BookGate.h"
#include "data/DamageMark.h"
#include "data/DatabaseHeader.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/EngineReason.h"
#include "data/Query.h"
#include "data/ServerFile.h"
#include "platform/AnsiFile.h"
#include "platform/AppPaths.h"
#include "platform/HostInfo.h"
#include "platform/Keyboard.h"
#include "ui/Named.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/SafeConnect.h"
#include "ui/TextBoxes.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

QPointer<TfrmLogIn> frmLogIn;

namespace {
const char* const kCapsLock = "[Caps Lock]이 켜져 있습니다.";

QString idFile()
{
    return AppPaths::file(QStringLiteral("id.dat"));
}

// "C:\SW" becomes "C:\SW\" and "/srv/sw" becomes "/srv/sw/". A name with no separator at all, or
// with both kinds, gets "\". An empty folder would turn into a bare "\", so the caller refuses it
// first.
QString withTrailingSeparator(const QString& folder)
{
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder;
    // Keep the folder's own style: a Windows folder gets "\", a Unix one "/".
    const bool unixStyle = folder.contains(QLatin1Char('/')) && !folder.contains(QLatin1Char('\\'));
    return folder + (unixStyle ? QLatin1Char('/') : QLatin1Char('\\'));
}

QString connectFailure(const char* db, const QString& host, const QString& folder)
{
    return QStringLiteral("저장된 정보로 %1 DB에 접속할 수 없습니다.\r서버 IP: ").arg(QLatin1String(db)) + host + QStringLiteral("\r")
        + QStringLiteral("서버 폴더: ") + folder + QStringLiteral("\r\r") + QStringLiteral("1) 위 접속정보가 올바른지 확인해주십시오.")
        + QStringLiteral("\r") + QStringLiteral("2) 서버 폴더에 DB파일이 있는지 확인해주십시오.") + QStringLiteral("\r")
        + QStringLiteral("3) 서버 PC의 방화벽 설정을 확인해주십시오.") + QStringLiteral("\r")
        + QStringLiteral("4) DB엔진이 올바로 설치되고 실행되었는지 확인해주십시오.");
}

// Why a connection was refused, for the user; the engine's words go to the log.
// book: the database file where this PC holds it (empty elsewhere).
QString connectRefused(const char* db, const QString& host, const QString& folder, const QString& engine,
                       const QString& book = {})
{
    qWarning("sign-in: %s: %s", db, qUtf8Printable(engine));
    // A file the engine finds damaged is no connection problem: damage, as
    // every path tells it, remembered for the book's own file.
    if (engineSaysDamaged(engine))
        return QStringLiteral("%1 DB 파일에 접속할 수 없습니다.\r").arg(QLatin1String(db))
            + BookGate::damageMet(book, engine, Backup::backupFolder());
    // Damage has been ruled out above. An engine that was shut down gets the maintenance's own
    // message; for any other reason the user gets the list of things to check.
    if (!engineSaysShutDown(engine))
        return connectFailure(db, host, folder);
    return Maintenance::shutMessage(host);
}

}

TfrmLogIn::TfrmLogIn(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLogIn"));
    setWindowTitle(QStringLiteral("로그인"));
    // No frame buttons: the only way out without signing in is "취소".
    WindowRegistry::setTitleOnlyFrame(this);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnDesktop);
    setFixedSize(417, 339);

    edUserID = named(new QLineEdit(QStringLiteral("client1"), this), "edUserID");
    edUserPW = named(new QLineEdit(this), "edUserPW");
    edUserPW->setEchoMode(QLineEdit::Password);
    // Without the input method, keys go into the box as plain characters and not as composed
    // Hangul, which could not be noticed behind the password dots.
    edUserPW->setAttribute(Qt::WA_InputMethodEnabled, false);
    sbCancel = named(new QPushButton(QStringLiteral("취소"), this), "sbCancel");
    sbOk = named(new QPushButton(QStringLiteral("확인"), this), "sbOk");
    chUser = named(new QCheckBox(QStringLiteral("저장"), this), "chUser");
    chUser->setToolTip(QStringLiteral("ID를 저장합니다."));
    edSip = named(new QLineEdit(this), "edSip");
    edSip->setMaxLength(40);
    edSPath = named(new QLineEdit(this), "edSPath");
    edSPath->setMaxLength(100);
    sbInfo = named(new QToolButton(this), "sbInfo");
    sbInfo->setText(QStringLiteral("?"));
    sbInfo->setToolTip(QStringLiteral("서버정보 조회"));
    edSN = named(new QLineEdit(this), "edSN");
    edSN->setMaxLength(30);
    // Hidden, but still in use: it carries the third line of the server file from FormShow to
    // InsertUO_Server, which writes it back.
    edSN->hide();
    laCP = named(new QLabel(this), "laCP");
    laHint = named(new QLabel(QStringLiteral("* 처음 설치한 계정(client1)의 비밀번호는 프로그램 폴더의 설치 안내서(README.md)에 있습니다."), this), "laHint");
    laHint->setWordWrap(true);

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("[추가 PC용]"), this), 0, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("아이디"), this), 1, 0);
    g->addWidget(edUserID, 1, 1);
    g->addWidget(chUser, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("비밀번호"), this), 2, 0);
    g->addWidget(edUserPW, 2, 1);
    g->addWidget(laCP, 3, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("[서버 IP]"), this), 4, 0);
    g->addWidget(edSip, 4, 1);
    g->addWidget(sbInfo, 4, 2);
    g->addWidget(new QLabel(QStringLiteral("[서버 폴더]"), this), 5, 0);
    g->addWidget(edSPath, 5, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("   * 서버 접속에 문제가 있으면, [?]를 클릭하십시오."), this), 6, 0, 1, 3);
    g->addWidget(laHint, 7, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbOk);
    buttons->addWidget(sbCancel);
    g->addLayout(buttons, 8, 0, 1, 3);
    setTabOrder(edUserID, edUserPW);

    onSignal(sbOk, &QPushButton::clicked, this, &TfrmLogIn::sbOkClick);
    onSignal(sbCancel, &QPushButton::clicked, this, &TfrmLogIn::sbCancelClick);
    onSignal(chUser, &QCheckBox::clicked, this, &TfrmLogIn::chUserClick);
    onSignal(sbInfo, &QToolButton::clicked, this, &TfrmLogIn::sbInfoClick);
    // The filter sees Enter before the boxes do, and so can move the focus or start the sign-in
    // from them.
    edUserID->installEventFilter(this);
    edUserPW->installEventFilter(this);

    // A remembered id comes back with its box ticked.
    QStringList lines;
    // value(0) of an empty list is an empty string, so an empty id file leaves the preset id and
    // the unticked box as they are.
    if (AnsiFile::readLines(idFile(), lines) && !lines.value(0).isEmpty()) {
        edUserID->setText(lines.value(0));
        chUser->setChecked(true);
    }
}

// Clears the global before the QWidget part is torn down, and only if it still names this window,
// so that a pointer to another one survives.
TfrmLogIn::~TfrmLogIn()
{
    if (frmLogIn == this)
        frmLogIn = nullptr;
}

// Each show event runs FormShow again: the server file is read anew, replacing what was typed into
// the server boxes, and the count of failures starts over.
void TfrmLogIn::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FormShow();
}

void TfrmLogIn::updateCapsHint()
{
    laCP->setText(Keyboard::capsLockOn() ? QString::fromUtf8(kCapsLock) : QString());
}

void TfrmLogIn::FormShow()
{
    updateCapsHint();
    m_failures = 0;
    if (ServerFile::exists()) {
        const QStringList lines = ServerFile::read();
        if (frmQVMain)
            frmQVMain->meNetwork->setPlainText(lines.join(QLatin1Char('\n')));
        // A file with fewer than three lines is no error: value() gives an empty string for a line
        // that is not there, and sbOkClick then asks for the address or the folder.
        edSip->setText(lines.value(0));
        edSPath->setText(lines.value(1));
        edSN->setText(lines.value(2));
        if (frmQVMain)
            frmQVMain->edSN->setText(lines.value(2));
    } else {
        edSip->clear();
        edSPath->clear();
        if (frmQVMain)
            frmQVMain->edSN->clear();
    }
    showTextStarts(this);
    edUserPW->setFocus();
}

// Enter leads from the id to the password and from there to sbOk. True swallows the key; with an
// empty box the event goes on as usual, so Enter does nothing here until something is typed.
bool TfrmLogIn::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (watched == edUserID && !edUserID->text().isEmpty()) {
                edUserPW->setFocus();
                return true;
            }
            if (watched == edUserPW && !edUserPW->text().isEmpty()) {
                // click() does nothing on a disabled button, so Enter cannot start a second
                // sign-in while one is running.
                sbOk->click();
                return true;
            }
        }
    } else if (e->type() == QEvent::KeyRelease && watched == edUserPW) {
        // The hint is refreshed when the key is let go in the password box; the state at opening
        // comes from FormShow.
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_CapsLock)
            updateCapsHint();
    }
    return QWidget::eventFilter(watched, e);
}

void TfrmLogIn::keyPressEvent(QKeyEvent* e)
{
    QWidget::keyPressEvent(e);
}

void TfrmLogIn::closeEvent(QCloseEvent* e)
{
    // Signed in, or the program ends: anything else keeps the window open.
    if (m_mayClose || !frmQVMain)
        e->accept();
    else
        e->ignore();
}

// The flag has to be set before the main window closes. Otherwise closeEvent would refuse a close
// that reaches this window while the main window still exists.
void TfrmLogIn::endProgram()
{
    m_mayClose = true;
    if (frmQVMain)
        frmQVMain->close();
}

// The boxes are checked first, so that an incomplete entry leaves connections and restore right as
// they were. From RestoreRight::forget() on, the attempt replaces what an earlier one left behind.
void TfrmLogIn::sbOkClick()
{
    if (edSip->text().isEmpty()) {
        Msg::show(QStringLiteral("서버 IP가 입력되지 않았습니다."));
        return;
    }
    if (edSPath->text().isEmpty()) {
        Msg::show(QStringLiteral("서버 폴더가 입력되지 않았습니다."));
        return;
    }
    const QString folder = withTrailingSeparator(edSPath->text());
    if (edUserID->text().isEmpty()) {
        Msg::show(QStringLiteral("사용자ID를 입력해 주십시오."));
        return;
    }
    if (edUserPW->text().isEmpty()) {
        Msg::show(QStringLiteral("비밀번호를 입력해 주십시오."));
        return;
    }
    if (!frmDM1 || !frmQVMain)
        return;
    // A right granted by an earlier attempt, perhaps for another account, must not outlast this
    // one.
    RestoreRight::forget();
    // A refused password leaves the database connected, so a second attempt can arrive here with
    // the old connection open. It is let go before the target changes.
    if (frmDM1->mainConnected())
        frmDM1->disconnectAll();
    // The connection gets the folder with its separator; the server file and the main window get
    // the text as typed.
    frmDM1->configure(DbTarget{edSip->text(), folder});
    // The maintenance's sequence (setup/Maintenance.h), with the connection and
    // the password check in its places; what it says is shown as it says it.
    const UserLogContext who{Session::edit().siteId, edUserID->text(), true, {}, {}};
    const Maintenance::Target target = Backup::maintenanceTarget(who);
    // Main database first, then the reference one. Either refusal is told at once and ends the
    // step with false. Only the main database passes its file on, and only on the main PC, since
    // damage can be remembered just for a file this PC holds.
    const auto connect = [&](ForwardReport&) {
        if (!frmDM1->connectMain()) {
            Msg::show(connectRefused("QVLData", edSip->text(), folder, frmDM1->lastError(),
                                     target.mainPc ? target.mainFile : QString()));
            return false;
        }
        if (!frmDM1->connectRef()) {
            Msg::show(connectRefused("QVLDataSub", edSip->text(), folder, frmDM1->lastError()));
            return false;
        }
        return true;
    };
    // pk and refused together tell how far the attempt came. Empty and false: the password was not
    // checked yet. Empty and true: it was checked and refused. A filled pk: the account was
    // admitted. The branch for a failed run depends on telling the first two apart.
    QString pk;
    bool mayRestore = false, refused = false;
    const auto admit = [&] {
        frmQVMain->edHost->setText(edSip->text());
        frmQVMain->edSPath->setText(edSPath->text());
        // Only user accounts sign in with this program; the password is checked
        // against its stored hash.
        pk = UserAuth::verify(frmDM1->main(), edUserID->text(), edUserPW->text(), QStringLiteral("0"));
        if (pk.isEmpty()) {
            refused = true;
            passwordRefused();
            return false;
        }
        // Read before the maintenance: a database it cannot prepare may not answer after.
        try {
            // A failure to read the right does not stop the sign-in; mayRestore just stays false.
            mayRestore = HasFormRight(edUserID->text(), pk, QLatin1String(RestoreRight::kRight)) == QLatin1String("1");
        } catch (const DbError&) {
        }
        return true;
    };
    ForwardProgress progress(this);
    // Disabled for the length of the run, so that neither a click nor Enter starts another one
    // inside it.
    sbOk->setEnabled(false);
    const Maintenance::Result forward = Maintenance::run(target, progress, connect, admit);
    sbOk->setEnabled(true);
    // Every stop ends in this branch, with no session set and this window still asking. What
    // remains to be settled is whether the account may restore and whether the connection stays
    // open.
    if (!forward.ready()) {
        // Damage remembered stops the start before the password is asked: it
        // is checked now all the same, so that one who may restore reaches
        // the restore from here ([환경설정] → [데이터 백업 및 복원]).
        if (!refused && pk.isEmpty() && target.mainPc && DamageMark::remembered(target.mainFile)) {
            // A page inventory the engine cannot trust is not attached: the
            // attachment would grow the file without end.
            bool unattachable = !DatabaseHeader::inventoryDamage(target.mainFile).isEmpty();
            try {
                // There are three outcomes. If the database connects, admit() checks the password,
                // and its results reach the lines below through pk, refused and mayRestore, so its
                // return value is not needed. If the engine refuses because of damage, the archive
                // has to do the checking. If it refuses for another reason, no right is granted.
                if (!unattachable && frmDM1->connectMain())
                    admit();
                else if (!unattachable)
                    unattachable = engineSaysDamaged(frmDM1->lastError());
            } catch (const DbError& e) {
                qWarning("sign-in on a damaged database: %s", qUtf8Printable(e.message()));
            }
            // Nothing of the book can check the password: the archive the
            // restore is asked for does.
            if (unattachable)
                RestoreRight::grantOnArchive(edUserID->text(), edUserPW->text());
        }
        // A refused password leaves the database connected for the menu's
        // rights, nobody signed in; anything else leaves it closed.
        if (!refused)
            frmDM1->disconnectAll();
        // Uses the answer admit() read while the database was connected, as the connection may be
        // closed by now. After a refused password it is still false.
        if (mayRestore)
            RestoreRight::grant();
        return;
    }
    SessionState& session = Session::edit();
    session.mainPc = target.mainPc;
    session.userId = edUserID->text();
    session.userPk = pk;
    frmQVMain->mirrorSession();
    frmQVMain->edLogOn->setText(QStringLiteral("ON"));
    // Runs only after a successful sign-in, so an address that did not work never replaces the one
    // in the server file.
    InsertUO_Server();
    // Set before the settings are prepared, because they may end the program, and this window must
    // not hold that up.
    m_mayClose = true;
    frmQVMain->PrepareMySetting();
    // The pointers are tested again, although they were valid above: the main window or the
    // connection may have gone during the call before.
    if (frmQVMain && frmDM1 && frmDM1->mainConnected())
        SignInTasks::run(frmDM1->main());
    // The settings may have ended the program (an update chosen).
    if (forward.comparisonOwed && frmQVMain && frmDM1 && frmDM1->mainConnected())
        KeptSumsLater::startIfOwed(frmDM1->main(), target.mainFile, target.who, frmQVMain->statusBar(), forward.findings);
    close();
}

// The count is raised first, so the first four refusals show 1 to 4 of 5 and the fifth, 5 > 4,
// ends the program. Showing the window again starts it from 0.
void TfrmLogIn::passwordRefused()
{
    ++m_failures;
    if (m_failures > 4) {
        Msg::show(QStringLiteral("로그인 ") + QString::number(m_failures) + QStringLiteral("회 실패하여") + QStringLiteral("\r")
                  + QStringLiteral("프로그램을 종료합니다."));
        endProgram();
        return;
    }
    Msg::show(QStringLiteral("로그인 실패 : ") + QString::number(m_failures) + QStringLiteral("회 / 5회") + QStringLiteral("\r\r")
              + QStringLiteral("- 프로그램 로그인정보가 올바르지 않은 경우") + QStringLiteral("\r")
              + QStringLiteral("- 키보드의 [Caps Lock]이 켜져있는 경우") + QStringLiteral("\r")
              + QStringLiteral("위에 해당하는 문제인지 확인해주십시오."));
    edUserPW->clear();
    edUserPW->setFocus();
}

// Writes the three texts in the order in which FormShow reads them back by position. A file that
// cannot be written is told to the user, but the sign-in goes on, and the next start finds the old
// entries.
void TfrmLogIn::InsertUO_Server()
{
    if (!frmQVMain)
        return;
    frmQVMain->meNetwork->setPlainText(QStringList{edSip->text(), edSPath->text(), edSN->text()}.join(QLatin1Char('\n')));
    if (!ServerFile::write(edSip->text(), edSPath->text(), edSN->text()))
        Msg::show(QStringLiteral("서버 접속정보를 저장할 수 없습니다.\r") + ServerFile::path());
    frmQVMain->edHost->setText(edSip->text());
    frmQVMain->edSPath->setText(edSPath->text());
    frmQVMain->edSN->setText(edSN->text());
}

void TfrmLogIn::sbCancelClick()
{
    endProgram();
}

// The id is stored as it stands at the click; clearing the box removes the file, so the next start
// shows the preset id.
void TfrmLogIn::chUserClick()
{
    if (chUser->isChecked())
        AnsiFile::writeLines(idFile(), {edUserID->text()});
    else
        QFile::remove(idFile());
}

// The dialog exists only for the length of this call, and the global keeps a second click from
// opening another one.
void TfrmLogIn::sbInfoClick()
{
    if (frmFindServer)
        return;
    frmFindServer = new TfrmFindServer(this);
    // A text with a space in it is not handed over, and the dialog keeps what it set itself.
    if (!edSN->text().contains(QLatin1Char(' ')))
        frmFindServer->edSN->setMaskedText(edSN->text());
    execModal(frmFindServer);
    // If the dialog was already destroyed while it was open, the QPointer is null and the delete
    // does nothing.
    delete frmFindServer.data();
    frmFindServer = nullptr;
}
