// The session set-up after sign-in: company, service session, settings files and
// the user's paper offsets into the main window's state fields.
#include "shell/QVMain.h"
#include "shell/IniFile.h"
#include "shell/MakerPages.h"
#include "shell/PaperSettings.h"
#include "shell/ScreenRegistry.h"
#include "shell/Session.h"
#include "shell/Rights.h"
#include "shell/ShowPost.h"
#include "shell/SessionPc.h"
#include "shell/SessionState.h"
#include "shell/UserSettingsStore.h"

#include "core/AmountText.h"
#include "data/Lookups.h"
#include "ui/ShellRoutines.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "platform/AnsiFile.h"
#include "platform/AppPaths.h"
#include "platform/Printers.h"
#include "service/ServiceLibrary.h"
#include "ui/MainLoop.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <utility>

namespace {
const char* const kUpdateQuestion = "최신 버전의 프로그램이 있습니다.\r업데이트 날짜 : ";

bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}

// The text before the first underscore, or the whole reply when it has none: "abc_1" gives "abc".
QString firstField(const QString& reply)
{
    const qsizetype i = reply.indexOf(QLatin1Char('_'));
    return i < 0 ? reply : reply.left(i);
}

void setFirstLine(QPlainTextEdit* memo, const QString& text)
{
    QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    if (memo->toPlainText().isEmpty())
        lines = {QString()};
    lines[0] = text;
    memo->setPlainText(lines.join(QLatin1Char('\n')));
}
}

namespace Session {

// Returns -1, 0 or 1 at the first part that differs. Parts compare as numbers, so "1.10" is newer
// than "1.9"; a missing or empty part counts as 0, so "1.2" equals "1.2.0".
int compareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const QString x = pa.value(i).trimmed();
        const QString y = pb.value(i).trimmed();
        bool okX = false, okY = false;
        const qlonglong nx = x.isEmpty() ? 0 : x.toLongLong(&okX);
        const qlonglong ny = y.isEmpty() ? 0 : y.toLongLong(&okY);
        if ((okX || x.isEmpty()) && (okY || y.isEmpty())) {
            if (nx != ny)
                return nx < ny ? -1 : 1;
            continue;
        }
        // A part that is not a number compares as text.
        const int c = QString::compare(x, y);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

}

// The order of the steps matters. mirrorSession fills the company fields and ShowSite the service
// account, and LoadDLL reads both from the window; ShowUpdate and the lookups after it then use
// the service that LoadDLL set up.
void TfrmQVMain::PrepareMySetting()
{
    if (SessionSetup) {
        SessionSetup();
        return;
    }
    if (!frmDM1)
        return;

    const std::optional<Company> company = CompanyStore::load(frmDM1->main());
    if (!company) {
        Msg::show(QStringLiteral("등록된 회사정보가 없습니다.\r회사정보를 입력해주십시오."));
        if (ShowCompanyWindow)
            ShowCompanyWindow();
        return;
    }
    // A rate that is not a whole number must not cost the rest of the session set-up.
    if (!Session::setCompany(*company))
        Msg::show(QStringLiteral("회사정보의 부가세율(") + company->rate
                  + QStringLiteral(")이 올바른 숫자가 아닙니다.\r부가세율 10%로 계산합니다.\r\r회사정보의 부가세율을 확인해주십시오."));
    mirrorSession();

    // A company without a name ends the set-up here: its fields are already shown, but the service
    // is not contacted and the settings are not loaded.
    if (company->cname.isEmpty())
        return;

    // Offline until LoadDLL has verified the account; the session flag and the check box are
    // changed together.
    Session::edit().online = false;
    chOnLine->setChecked(false);
    setCaption(company->cname + QStringLiteral("님의 성공을 응원합니다. - 쿼비아 [추가PC용]"));
    ShowSite();
    if (service().QVState() == 1)
        service().QVClose();
    LoadDLL();
    if (ShowUpdate() == QLatin1String("Y")) {
        // The question promised that Yes ends the program.
        EndForUpdate();
        return;
    }
    ShowPostTN();
    ShowToday();
    ShowPrt();
    ShowUO_SW();
    ShowBackup2();
    ShowUO_Paper();
    ShowPost();
}

// Without a stored account both fields become empty, so ShowPostTN later returns without asking
// the service and nothing from an earlier account stays behind.
void TfrmQVMain::ShowSite()
{
    const std::optional<SiteAccount> site = UserSettingsStore::loadSite(frmDM1->main());
    Session::edit().siteId = site ? site->id : QString();
    Session::edit().sitePw = site ? site->pw : QString();
    edLogInId->setText(Session::state().siteId);
    edLogInPW->setText(site ? site->pw : QString());
}

// Closes the old service session, sets the options, fetches the member code, then signs in and
// verifies the account. Each step needs the one before it, and an early return leaves the session
// offline.
void TfrmQVMain::LoadDLL()
{
    ServiceLibrary& lib = service();
    lib.QVClose();
    // No session is open any more.
    Session::edit().online = false;
    chOnLine->setChecked(false);
    // mirrorSession puts the company's key here, so an empty field means that the session has no
    // saved company.
    if (edPK->text().trimmed().isEmpty()) {
        Msg::show(QStringLiteral("회사정보를 입력해주십시오."));
        if (ShowCompanyWindow)
            ShowCompanyWindow();
        return;
    }
    Session::edit().live = chActive->isChecked();
    const int live = chActive->isChecked() ? 1 : 0;
    lib.ConnOptionXml(live);
    lib.ConnOption(live);

    QString code;
    // Any length but the expected one counts as a failure: the member code is emptied in the
    // session and in the window, and no sign-in is tried.
    if (lib.ShowMyCode(edEinD->text(), code) != ServiceLibrary::MemberCodeSize) {
        Msg::show(QStringLiteral("회원코드를 확인할 수 없습니다."));
        Session::edit().memberCode.clear();
        edMBCode->clear();
        return;
    }
    Session::edit().memberCode = code;
    edMBCode->setText(code);

    // The password goes exactly as stored.
    if (lib.QVStart2(edLogInId->text(), edLogInPW->text()) > 0) {
        // The session counts as online only when the account belongs to this company.
        QString buffer;
        if (lib.VerifyIdEin(edLogInId->text(), edEinD->text(), buffer) >= 0) {
            Session::edit().online = true;
            chOnLine->setChecked(true);
        }
    }
    // Tells only of a missing id or password; a sign-in that failed with both filled in gives no
    // message here.
    if (lib.QVState() == 0 && (edLogInId->text().isEmpty() || edLogInPW->text().isEmpty()))
        Msg::show(QStringLiteral("서비스 접속정보가 입력되지 않았습니다.\r\r서버 사용자가 서비스 접속정보를 확인해야합니다."));
}

// Splits a reply such as "1_2.5_20300102" into the flag "1", the version 2.5 and the date for the
// question. With 2.4 in edVer the user is asked; any flag but "1" gives "N". Unlike in ShowPostTN
// and ShowToday, a result of 0 already counts as a failed request.
QString TfrmQVMain::ShowUpdate()
{
    QString reply;
    const qint16 r = service().CustomF01(QStringLiteral("60_") + edSN->text(), reply, 30);
    reply = reply.trimmed();
    if (r <= 0) {
        Msg::show(QStringLiteral("서버를 조회할 수 없습니다."));
        return QStringLiteral("N");
    }
    const QStringList fields = reply.split(QLatin1Char('_'));
    if (fields.value(0) != QLatin1String("1"))
        return QStringLiteral("N");
    const QString newest = fields.value(1).trimmed();
    // An equal or older version gives "N" as well, so the user is never offered the version
    // already running.
    if (newest.isEmpty() || Session::compareVersions(newest, edVer->text()) <= 0)
        return QStringLiteral("N");
    const QString text = QString::fromUtf8(kUpdateQuestion) + fields.value(2).trimmed() + QStringLiteral("\r\r")
        + QStringLiteral("지금 업데이트 파일을 받으시겠습니까?") + QStringLiteral("\r\r")
        + QStringLiteral("[Yes]를 클릭하시면, 프로그램이 종료됩니다.");
    return Msg::askYesNo(text, Msg::Kind::Information) ? QStringLiteral("Y") : QStringLiteral("N");
}

void TfrmQVMain::EndForUpdate()
{
    OpenUrlInBrowser(MakerPages::home());
    close();
}

// Field and session value are cleared first, so every early return leaves no sender number, never
// the previous one. A reply of "0" also leaves them empty.
void TfrmQVMain::ShowPostTN()
{
    edPostTN->clear();
    Session::edit().senderNumber.clear();
    if (edLogInId->text().isEmpty() || edEinD->text().isEmpty())
        return;
    QString reply;
    const qint16 r = service().CustomF01(QStringLiteral("25_") + edLogInId->text() + QStringLiteral("_") + edEinD->text(),
                                         reply, 15);
    if (r < 0) {
        Msg::show(QStringLiteral("발신번호를 조회할 수 없습니다.\r인터넷 연결을 확인해주십시오."));
        return;
    }
    const QString number = firstField(reply.trimmed());
    if (number != QLatin1String("0")) {
        edPostTN->setText(number);
        Session::edit().senderNumber = number;
    }
}

// A reply "20300102_x" is cut to "20300102", stored in that form and shown in the status bar as
// 2030-01-02. When the request fails, the stored date is empty but the status bar keeps its
// earlier text.
void TfrmQVMain::ShowToday()
{
    edToday->clear();
    Session::edit().serviceDate.clear();
    QString reply;
    const qint16 r = service().CustomF01(QStringLiteral("31_"), reply, 20);
    if (r < 0) {
        Msg::show(QStringLiteral("오늘 날짜를 조회할 수 없습니다.\r인터넷 연결을 확인해주십시오."));
        return;
    }
    QString day = reply.trimmed();
    if (day.contains(QLatin1Char('_')))
        day = firstField(day).left(8);
    // An empty reply has no date to show either.
    if (day == QLatin1String("0") || day.isEmpty())
        return;
    edToday->setText(day);
    Session::edit().serviceDate = day;
    laDate->setText(QStringLiteral(" 오늘 날짜 : ") + day.mid(0, 4) + QLatin1Char('-') + day.mid(4, 2) + QLatin1Char('-')
                    + day.mid(6, 2));
}

void TfrmQVMain::ShowPrt()
{
    const QString file = AppPaths::file(QStringLiteral("InfoPrt.dat"));
    QStringList lines;
    const bool have = QFileInfo::exists(file) && AnsiFile::readLines(file, lines);
    if (have)
        mePrt->setPlainText(lines.join(QLatin1Char('\n')));
    // With no readable file, or an empty first line, the first installed printer becomes the
    // choice. Later lines read from the file stay, and without any printer the first line is
    // empty. The combo box is filled only in this case.
    if (!have || lines.value(0).isEmpty()) {
        const QStringList printers = Printers::installed();
        coPrt->clear();
        coPrt->addItems(printers);
        setFirstLine(mePrt, printers.value(0));
    }
}

QString TfrmQVMain::chosenPrinter()
{
    return frmQVMain ? frmQVMain->mePrt->toPlainText().section(QLatin1Char('\n'), 0, 0).trimmed() : QString();
}

void TfrmQVMain::ShowUO_SW()
{
    // A file that cannot be read gives the defaults, as missing keys do.
    SwSettings sw;
    SwSettings::read(sw);
    Session::edit().sw = sw;
    mirrorSession();
}

void TfrmQVMain::ShowBackup2()
{
    edBackup2->setText(IniFile::read(AppPaths::file(QStringLiteral("BPath.ini")), QStringLiteral("Path"),
                                     QStringLiteral("Backup2Path")));
}

// Needs the user's key in the session, since the row is loaded and saved under it.
void TfrmQVMain::ShowUO_Paper()
{
    const QString user = Session::state().userPk;
    const std::optional<PaperSettings> stored = PaperStore::load(frmDM1->main(), user);
    // The row counts as a whole: if just one of the three choices is blank, the stored offsets are
    // given up too and the defaults are saved for this user.
    const bool usable = stored && !blank(stored->tasUse) && !blank(stored->tfsUse) && !blank(stored->trsUse);
    PaperSettings p = usable ? *stored : PaperSettings();
    // No row, or one with a blank choice: the user starts from the default row.
    if (!usable)
        PaperStore::save(frmDM1->main(), user, p);
    Session::edit().paper = p;
    mirrorSession();
}

void TfrmQVMain::backToSignIn(bool mayRestore)
{
    // Asked inside a message's (or a dialog's) own loop, the windows closed
    // here would be freed under the handler that opened it: it waits until
    // that handler has returned. Asked again meanwhile, it is done once.
    static bool waiting = false;
    static bool waitingMayRestore = false;
    // A request to allow the restore is not lost to a later one without it. If a nested call with
    // true is followed by one with false, a single callback is queued; it passes false, but the
    // remembered true is taken up below.
    waitingMayRestore = waitingMayRestore || mayRestore;
    if (MainLoop::nested()) {
        if (!std::exchange(waiting, true))
            MainLoop::whenBack([] {
                // When a direct call has done the work before this callback runs, waiting is
                // already false and the sign-in is not shown a second time.
                if (std::exchange(waiting, false))
                    backToSignIn(false);
            });
        return;
    }
    waiting = false;
    mayRestore = std::exchange(waitingMayRestore, false);
    // The windows close while the database is still connected, so that code run by their closing
    // can still reach it.
    WindowRegistry::closeAll();
    if (frmDM1)
        frmDM1->disconnectAll();
    // Only the user's identity is cleared here; company and settings stay in the session, and
    // mirrorSession writes them out again below.
    SessionState& session = Session::edit();
    session.userId.clear();
    session.userPk.clear();
    if (mayRestore)
        RestoreRight::grant();
    if (frmQVMain) {
        frmQVMain->mirrorSession();
        frmQVMain->edLogOn->setText(QStringLiteral("OFF"));
        // The greeting was for the one signed in.
        frmQVMain->setCaption(signedOutCaption());
        frmQVMain->Run_Step1();
    }
}

// The right has to be read before backToSignIn, which clears the user and disconnects the
// database. If the damage makes the query fail, mayRestore stays false; "admin" needs no query and
// keeps the right even then.
void TfrmQVMain::endSignInOverDamage()
{
    const SessionState& session = Session::state();
    bool mayRestore = false;
    try {
        mayRestore = !session.userId.isEmpty()
            && HasFormRight(session.userId, session.userPk, QLatin1String(RestoreRight::kRight)) == QLatin1String("1");
    } catch (const DbError&) {
    }
    backToSignIn(mayRestore);
}

// Copies one way, from the session into the window, so text changed only in these fields is
// overwritten at the next call. Without a company an empty one is used, which blanks its fields.
// The online mark, service account, member code and sender number are not touched; their own
// loaders set them.
void TfrmQVMain::mirrorSession()
{
    const SessionState& s = Session::state();
    const Company c = s.company.value_or(Company());
    edPK->setText(c.pk);
    edCName->setText(c.cname);
    edEin->setText(c.ein);
    // The number without dashes, which LoadDLL and ShowPostTN send to the service: "12-34" becomes
    // "1234".
    edEinD->setText(StripDashes(c.ein));
    edEin2->setText(c.ein2);
    edRate->setText(c.rate);
    edPn->setText(c.pn);
    edFax->setText(c.fax);
    edCpOrg->setText(c.cpOrg);
    edCpName->setText(c.cpName);
    edCpPn->setText(c.cpPn);
    edCpMail->setText(c.cpMail);
    chPostSMS->setChecked(c.sms);
    edUserID->setText(s.userId);
    edUserPK->setText(s.userPk);
    chServer->setChecked(s.mainPc);
    const PaperSettings& p = s.paper;
    edTasUse->setText(p.tasUse);
    edTasL->setText(p.tasL);
    edTasT->setText(p.tasT);
    // Tax-free invoices print with the tax invoices' offsets.
    edTfsUse->setText(p.tfsUse);
    edTfsL->setText(p.tasL);
    edTfsT->setText(p.tasT);
    edTrsUse->setText(p.trsUse);
    edTrsL->setText(p.trsL);
    edTrsT->setText(p.trsT);
    const SwSettings& sw = s.sw;
    edFindCust->setText(sw.findCust);
    edUseText->setText(sw.useText);
    chRound->setChecked(sw.round);
    coRound->setCurrentText(sw.roundUnit);
    edFindProd->setText(sw.findProd);
}

void TfrmQVMain::applyCompany(const Company& c)
{
    // Has to be read before setCompany, after which the session already has a company and the
    // first one could not be recognised.
    const bool first = !Session::state().hasCompany();
    Session::setCompany(c);
    mirrorSession();
    if (first && !Session::state().userId.isEmpty()) {
        // Loads the company again from the database, so c must have been saved before this call.
        PrepareMySetting();
        return;
    }
    if (!c.cname.isEmpty())
        setCaption(c.cname + QStringLiteral("님의 성공을 응원합니다. - 쿼비아 [추가PC용]"));
}

// The set-up calls this last, so a notice comes up only after the other loaders have filled their
// fields.
void TfrmQVMain::ShowPost()
{
    Notice::showIfDue(Session::today());
}
