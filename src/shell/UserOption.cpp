/*
 * Builds the five-page settings window and moves values between its boxes and their stores.
 * FormShow fills the pages through the ShowUO_ methods, and the save button runs the InsertUO_
 * method of the page in front, so edits on the other pages stay unsaved. Four pages need the main
 * database, while the last goes through SwSettings and its file and can load without a connection.
 * An InsertUO_ method either refuses with a message and returns, or stores, reports and calls
 * markSaved. Exceptions caught on loading and saving go to the main window.
 */
#include "shell/UserOption.h"
#include "shell/SessionState.h"
#include "shell/QVMain.h"
#include "shell/SwSettings.h"
#include "shell/UserSettingsStore.h"

#include "ui/SafeConnect.h"
#include "ui/ShellRoutines.h"
#include "data/DM1.h"
#include "platform/AppPaths.h"
#include "service/ServiceLibrary.h"
#include "ui/Named.h"
#include "ui/FieldChain.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"
#include "ui/TextBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

// A QPointer, so it reads as null once the window has been deleted and a closed form is not
// reached through it.
QPointer<TfrmUserOption> frmUserOption;

TfrmUserOption* showUserOption()
{
    return WindowRegistry::showChild(frmUserOption, [] { return new TfrmUserOption; });
}

namespace {
// Used by both the save and the test of the server page, so the two refuse an empty box with the
// same words.
const char* const kNoIp = "서버 IP가 입력되지 않았습니다.";
const char* const kNoFolder = "서버 폴더가 입력되지 않았습니다.";

// The function-local static is built on first use, so a chooser can be set before a window exists.
// It starts as an empty std::function, which findStamp takes to mean Qt's own file dialog.
TfrmUserOption::PictureChooser& pictureChooser()
{
    static TfrmUserOption::PictureChooser c;
    return c;
}

// Errors of a handler go where every unhandled error goes: the main window.
void toMainWindow(std::exception_ptr e)
{
    // The main window may not exist; then the error is not shown and the caller simply goes on.
    if (frmQVMain)
        frmQVMain->ControlException(e);
}

// Reports a text the way a thrown error is reported, but throws nothing: control comes back, so
// the caller has to return by itself. toStdString encodes as UTF-8, which keeps the Korean text
// whole inside the runtime_error.
void raiseError(const QString& text)
{
    toMainWindow(std::make_exception_ptr(std::runtime_error(text.toStdString())));
}

// A max of 0 or less keeps QLineEdit's default limit. A set limit cuts text coming from setText as
// well as typed text. The latin flag is a hint to the input method and does not keep Korean out.
// The name has to be plain Latin-1 and is copied, so the caller's buffer may go away afterwards.
QLineEdit* edit(QWidget* parent, const char* name, int max, bool latin)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (max > 0)
        e->setMaxLength(max);
    // Boxes for addresses, folders and accounts start in alphanumeric input.
    if (latin)
        e->setInputMethodHints(Qt::ImhPreferLatin);
    return e;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// Stamps and, with the shared flag beside it, texts are loaded and saved under this key. It is
// read from the session at each use rather than kept in the form.
QString userKey()
{
    return Session::state().userPk;
}

bool onMainPc()
{
    return Session::state().mainPc;
}

// Returns nothing, so a void handler can refuse input with a single "return focusAfter(...)". The
// focus is set after the message so that the cursor ends up in the box to be filled.
void focusAfter(const QString& text, QWidget* w)
{
    Msg::show(text);
    w->setFocus();
}
}

// The chooser is shared by all windows of this class. Passing an empty function brings Qt's dialog
// back.
void TfrmUserOption::setPictureChooser(PictureChooser chooser)
{
    pictureChooser() = std::move(chooser);
}

// Creates the widgets and their connections but reads no stored values; those come with FormShow.
// The pages are made without a parent and get one when they are added to the tab widget.
TfrmUserOption::TfrmUserOption(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmUserOption"));
    setWindowTitle(QStringLiteral("사용자 설정"));

    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    apList = new QTabWidget(this);
    apList->setObjectName(QStringLiteral("apList"));

    // "접속 정보"
    paServer = new QWidget;
    paServer->setObjectName(QStringLiteral("paServer"));
    edSip = edit(paServer, "edSip", 40, true);
    edSPath = edit(paServer, "edSPath", 100, true);
    sbTestSrv = namedButton(paServer, "sbTestSrv", QStringLiteral("테스트"));
    chTestSrv = check(paServer, "chTestSrv", QStringLiteral("서버 접속 확인"));
    chTestSrv->hide();
    {
        auto* g = new QGridLayout(paServer);
        g->addWidget(new QLabel(QStringLiteral("메인PC의 IP주소"), paServer), 0, 0);
        g->addWidget(edSip, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("메인PC의 쿼비아 프로그램 설치 폴더"), paServer), 1, 0);
        g->addWidget(edSPath, 1, 1);
        g->addWidget(sbTestSrv, 2, 1, Qt::AlignLeft);
        // The empty row 3 takes the spare height, which keeps the fields together at the top of
        // the page.
        g->setRowStretch(3, 1);
    }

    // "서비스 접속"
    paSite = new QWidget;
    paSite->setObjectName(QStringLiteral("paSite"));
    edLoginID = edit(paSite, "edLoginID", 20, true);
    edLoginPW = edit(paSite, "edLoginPW", 20, true);
    // Changes only what is drawn; text() still returns the typed characters, which the test and
    // the save rely on.
    edLoginPW->setEchoMode(QLineEdit::Password);
    sbTestSvc = namedButton(paSite, "sbTestSvc", QStringLiteral("테스트"));
    chLogin = check(paSite, "chLogin", QStringLiteral("로그인 확인"));
    // Kept as a flag rather than a control: it starts unchecked, and InsertUO_Site refuses to save
    // until sbTestSvcClick has ticked it.
    chLogin->hide();
    {
        auto* g = new QGridLayout(paSite);
        g->addWidget(new QLabel(QStringLiteral("로그인 ID"), paSite), 0, 0);
        g->addWidget(edLoginID, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("비밀번호"), paSite), 1, 0);
        g->addWidget(edLoginPW, 1, 1);
        g->addWidget(sbTestSvc, 2, 1, Qt::AlignLeft);
        g->setRowStretch(3, 1);
    }

    // "인쇄옵션: 도장"
    paStamp = new QWidget;
    paStamp->setObjectName(QStringLiteral("paStamp"));
    edStampEs = edit(paStamp, "edStampEs", 255, true);
    edStampTs = edit(paStamp, "edStampTs", 255, true);
    edStampTa = edit(paStamp, "edStampTa", 255, true);
    sbFindEs = namedButton(paStamp, "sbFindEs", QStringLiteral("..."));
    sbFindTs = namedButton(paStamp, "sbFindTs", QStringLiteral("..."));
    sbFindTa = namedButton(paStamp, "sbFindTa", QStringLiteral("..."));
    imStamp = new QLabel(paStamp);
    imStamp->setObjectName(QStringLiteral("imStamp"));
    // The picture is scaled to the fixed square, so a large file cannot push the layout about. Its
    // proportions are not kept.
    imStamp->setScaledContents(true);
    imStamp->setFixedSize(120, 120);
    imStamp->setFrameShape(QFrame::Box);
    {
        auto* g = new QGridLayout;
        int r = 0;
        // std::tuple{...} decays the captions to const char*, so captions of different lengths
        // still give one tuple type, which the braced list needs. fromUtf8 then turns them into
        // QStrings.
        for (auto [caption, box, find] : {std::tuple{"견적서/발주서", edStampEs, sbFindEs},
                                          std::tuple{"거래명세서", edStampTs, sbFindTs},
                                          std::tuple{"세금/계산서", edStampTa, sbFindTa}}) {
            // Read-only, so a path cannot be typed past the checks in findStamp. The box can still
            // be clicked and its text copied.
            box->setReadOnly(true);
            // QLineEdit has no clicked signal, so eventFilter watches the mouse to show the
            // preview.
            box->installEventFilter(this);
            g->addWidget(new QLabel(QString::fromUtf8(caption), paStamp), r, 0);
            g->addWidget(box, r, 1);
            g->addWidget(find, r, 2);
            ++r;
        }
        g->setRowStretch(r, 1);
        auto* pv = new QVBoxLayout;
        pv->addWidget(new QLabel(QStringLiteral("미리보기"), paStamp));
        pv->addWidget(imStamp);
        pv->addStretch();
        auto* h = new QHBoxLayout(paStamp);
        h->addLayout(g, 1);
        h->addLayout(pv);
    }

    // "인쇄옵션: 문구"
    paText = new QWidget;
    paText->setObjectName(QStringLiteral("paText"));
    {
        auto* v = new QVBoxLayout(paText);
        // Two columns of groups: one above the other the page is taller than a
        // 768-pixel display.
        auto* columns = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        auto* right = new QVBoxLayout;
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        v->addLayout(columns);
        // The group lambda captures this pointer by reference, so changing it redirects the groups
        // made afterwards: the first two go to the left column, the later two to the right.
        QVBoxLayout* into = left;
        auto group = [&](const QString& title) {
            auto* g = new QGroupBox(title, paText);
            into->addWidget(g);
            return new QGridLayout(g);
        };
        QGridLayout* es = group(QStringLiteral("견적서"));
        QGridLayout* po = group(QStringLiteral("발주서"));
        // Has to follow the left column's groups, since a stretch added earlier would push them
        // down.
        left->addStretch();
        into = right;
        for (int i = 0; i < 4; ++i) {
            // The two byte arrays must outlive the edit calls below, which get bare pointers into
            // them. For i = 0 the names are edTextEs1 and edTextPo1: array indexes start at 0,
            // names and captions at 1.
            const QByteArray esName = "edTextEs" + QByteArray::number(i + 1);
            const QByteArray poName = "edTextPo" + QByteArray::number(i + 1);
            edTextEs[i] = edit(paText, esName.constData(), 100, false);
            edTextPo[i] = edit(paText, poName.constData(), 100, false);
            es->addWidget(new QLabel(QStringLiteral("비고%1.").arg(i + 1), paText), i, 0);
            es->addWidget(edTextEs[i], i, 1);
            po->addWidget(new QLabel(QStringLiteral("특기사항%1.").arg(i + 1), paText), i, 0);
            po->addWidget(edTextPo[i], i, 1);
        }
        QGridLayout* ts = group(QStringLiteral("거래명세서"));
        edTextTs1 = edit(paText, "edTextTs1", 100, false);
        edTextTs2 = edit(paText, "edTextTs2", 100, false);
        ts->addWidget(new QLabel(QStringLiteral("상단"), paText), 0, 0);
        ts->addWidget(edTextTs1, 0, 1);
        ts->addWidget(new QLabel(QStringLiteral("하단"), paText), 1, 0);
        ts->addWidget(edTextTs2, 1, 1);
        chPrtRec = check(paText, "chPrtRec", QStringLiteral("거래명세서 - 전잔금 인쇄"));
        chPrtPrc = check(paText, "chPrtPrc", QStringLiteral("거래명세서 - 단가 등 금액 인쇄 안함"));
        ts->addWidget(chPrtRec, 2, 1);
        ts->addWidget(chPrtPrc, 3, 1);
        QGridLayout* inv = group(QStringLiteral("세금계산서 / 계산서"));
        edTextTa = edit(paText, "edTextTa", 100, false);
        edTextTf = edit(paText, "edTextTf", 100, false);
        inv->addWidget(new QLabel(QStringLiteral("세금계산서"), paText), 0, 0);
        inv->addWidget(edTextTa, 0, 1);
        inv->addWidget(new QLabel(QStringLiteral("계산서"), paText), 1, 0);
        inv->addWidget(edTextTf, 1, 1);
        right->addStretch();
        sbMove = namedButton(paText, "sbMove", QStringLiteral("사용 설정"));
        v->addWidget(sbMove, 0, Qt::AlignLeft);
        v->addStretch();
    }

    // "설정"
    paSW = new QWidget;
    paSW->setObjectName(QStringLiteral("paSW"));
    {
        auto* v = new QVBoxLayout(paSW);
        auto* cust = new QGroupBox(QStringLiteral("거래처 선택"), paSW);
        auto* cl = new QVBoxLayout(cust);
        // Radio buttons exclude each other within one parent. Giving each pair its own group box
        // keeps the customer choice and the text choice independent; with a common parent, only
        // one of the four could be on.
        raCustC = named(new QRadioButton(QStringLiteral("'회사'를 기본으로 보기 : 고객군이 B2B 중심인 경우 적합합니다."), cust), "raCustC");
        raCustP = named(new QRadioButton(QStringLiteral("'개인'를 기본으로 보기 : 고객군이 B2C 중심인 경우 적합합니다."), cust), "raCustP");
        cl->addWidget(raCustC);
        cl->addWidget(raCustP);
        v->addWidget(cust);
        auto* txt = new QGroupBox(QStringLiteral("견적서, 발주서 문구 사용"), paSW);
        auto* tl = new QVBoxLayout(txt);
        raGlobal = named(new QRadioButton(QStringLiteral("공용설정 : 모든 사용자가 공동으로 문구를 사용합니다."), txt), "raGlobal");
        raLocal = named(new QRadioButton(QStringLiteral("개별설정 : 사용자마다 다른 문구를 사용합니다."), txt), "raLocal");
        tl->addWidget(raGlobal);
        tl->addWidget(raLocal);
        v->addWidget(txt);
        auto* rnd = new QGroupBox(QStringLiteral("매출 거래명세서 절사 옵션"), paSW);
        auto* rl = new QHBoxLayout(rnd);
        chRound = check(rnd, "chRound", QStringLiteral("합계금액에서 "));
        coRound = new QComboBox(rnd);
        coRound->setObjectName(QStringLiteral("coRound"));
        // The chosen text itself is saved as the rounding unit. The box is not editable, so
        // setCurrentText with a value outside this list leaves the selection unchanged.
        coRound->addItems({QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("1000")});
        rl->addWidget(chRound);
        rl->addWidget(coRound);
        rl->addWidget(new QLabel(QStringLiteral("원 단위를 절사합니다. "), rnd));
        rl->addStretch();
        v->addWidget(rnd);
        auto* prod = new QGroupBox(QStringLiteral("상품선택시 기본항목 지정"), paSW);
        auto* pl = new QHBoxLayout(prod);
        coRefProd = new QComboBox(prod);
        coRefProd->setObjectName(QStringLiteral("coRefProd"));
        coRefProd->addItems({QStringLiteral("상품코드"), QStringLiteral("상품명"), QStringLiteral("메모")});
        // Stays in force when the settings hold no search field, because ShowUO_SW skips an empty
        // one.
        coRefProd->setCurrentText(QStringLiteral("상품명"));
        pl->addWidget(new QLabel(QStringLiteral("검색 항목"), prod));
        pl->addWidget(coRefProd);
        pl->addStretch();
        v->addWidget(prod);
        v->addStretch();
        // One button of each pair is on from the start, so reading a pair always finds a choice
        // even before ShowUO_SW has run.
        raCustC->setChecked(true);
        raLocal->setChecked(true);
    }

    // addTab hands the pages over to the tab widget, which deletes them with itself. The order of
    // the calls is the order of the tabs.
    apList->addTab(paServer, QStringLiteral("접속 정보"));
    apList->addTab(paSite, QStringLiteral("서비스 접속"));
    apList->addTab(paStamp, QStringLiteral("인쇄옵션: 도장"));
    apList->addTab(paText, QStringLiteral("인쇄옵션: 문구"));
    apList->addTab(paSW, QStringLiteral("설정"));

    auto* top = new QHBoxLayout;
    top->addWidget(sbIns);
    top->addWidget(sbExit);
    top->addStretch();
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(apList);

    auto* keys = new FieldChain(this);
    keys->setNext(edLoginID, edLoginPW);
    keys->setPrev(edLoginID, sbExit);

    onSignal(sbIns, &QPushButton::clicked, this, &TfrmUserOption::sbInsClick);
    connect(sbExit, &QPushButton::clicked, this, &QWidget::close);
    onSignal(sbTestSrv, &QPushButton::clicked, this, &TfrmUserOption::sbTestSrvClick);
    onSignal(sbTestSvc, &QPushButton::clicked, this, &TfrmUserOption::sbTestSvcClick);
    onSignal(sbFindEs, &QPushButton::clicked, this, &TfrmUserOption::sbFindEsClick);
    onSignal(sbFindTs, &QPushButton::clicked, this, &TfrmUserOption::sbFindTsClick);
    onSignal(sbFindTa, &QPushButton::clicked, this, &TfrmUserOption::sbFindTaClick);
    onSignal(sbMove, &QPushButton::clicked, this, &TfrmUserOption::sbMoveClick);
}

TfrmUserOption::~TfrmUserOption()
{
    // QPointer clears itself only when the base class destructor runs, so the global is reset
    // here, before the form is half gone. The comparison leaves the pointer alone if it already
    // names another window.
    if (frmUserOption == this)
        frmUserOption = nullptr;
}

// Turns a mouse release on one of the three stamp boxes into its click method. The event is then
// passed on and not swallowed, so the box still handles it, for example to end a text selection.
bool TfrmUserOption::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == edStampEs)
            edStampEsClick();
        else if (watched == edStampTs)
            edStampTsClick();
        else if (watched == edStampTa)
            edStampTaClick();
    }
    return QWidget::eventFilter(watched, e);
}

// Loads the pages in tab order inside one try. If a page throws, the ones after it are not filled
// on this showing and the error goes to the main window.
void TfrmUserOption::FormShow()
{
    try {
        // Opened by the reconnect while no database answers: only the file's page loads.
        if (frmDM1 && frmDM1->mainConnected()) {
            ShowUO_Server();
            ShowUO_Site();
            ShowUO_Stamp();
            ShowUO_Text();
        }
        ShowUO_SW();
    } catch (...) {
        toMainWindow(std::current_exception());
    }
    // Outside the try, so the window opens on the first page after a failed load too.
    apList->setCurrentWidget(paServer);
}

// --- 접속 정보 ---

void TfrmUserOption::ShowUO_Server()
{
    if (onMainPc()) {
        // What the main PC's user hands to the users of the other PCs.
        sbTestSrv->hide();
        // Taken from this machine itself and not from the store, so the boxes show the folder and
        // address as they are now, even if something else was saved earlier.
        edSPath->setText(QDir::toNativeSeparators(AppPaths::programFolder()));
        edSip->setText(LocalIPv4());
        return;
    }
    // Undoes the hide above, in case the same form is shown again after the session's main PC flag
    // has changed.
    sbTestSrv->show();
    // With nothing stored both boxes are emptied, so values from an earlier showing do not remain.
    const auto s = UserSettingsStore::loadServer(frmDM1->main());
    edSip->setText(s ? s->ip : QString());
    edSPath->setText(s ? s->path : QString());
}

// Requires both boxes to be filled but no passed test, so an address can be saved while the main
// PC is switched off.
void TfrmUserOption::InsertUO_Server()
{
    if (edSip->text().isEmpty())
        return focusAfter(QString::fromUtf8(kNoIp), edSip);
    if (edSPath->text().isEmpty())
        return focusAfter(QString::fromUtf8(kNoFolder), edSPath);
    // If this throws, the message and markSaved below are skipped and sbInsClick passes the error
    // on, so the form does not count as saved.
    UserSettingsStore::saveServer(frmDM1->main(), {edSip->text(), edSPath->text()});
    Msg::show(QStringLiteral("서버 접속정보가 저장되었습니다."));
    markSaved();
}

// Tests what stands in the boxes now, not what is stored, so an address can be tried before it is
// saved. Nothing is written here.
void TfrmUserOption::sbTestSrvClick()
{
    if (edSip->text().isEmpty())
        return focusAfter(QString::fromUtf8(kNoIp), edSip);
    if (edSPath->text().isEmpty())
        return focusAfter(QString::fromUtf8(kNoFolder), edSPath);
    switch (ServerProbe::test(edSip->text(), edSPath->text())) {
    case ServerProbe::Result::NotLan:
        Msg::show(QStringLiteral("사용할 수 있는 IP가 아닙니다.\r\r서버는 같은 로컬 네트워크(LAN)에 있어야 합니다."));
        return;
    case ServerProbe::Result::NoDatabase:
        Msg::show(QStringLiteral("DB에 접속할 수 없습니다.\r\r1. 서버 접속정보를 확인해주십시오.\r\r2. DB엔진이 실행되어 있는지 "
                                 "확인해주십시오.\r\r3. 서버 프로그램이 설치된 폴더에 DB파일이 있는지 확인해주십시오."));
        return;
    case ServerProbe::Result::Ok:
        chTestSrv->setChecked(true);
        Msg::show(QStringLiteral("올바른 서버 접속 정보입니다."));
        return;
    }
}

// --- 서비스 접속 ---

void TfrmUserOption::ShowUO_Site()
{
    const auto a = UserSettingsStore::loadSite(frmDM1->main());
    edLoginID->setText(a ? a->id : QString());
    edLoginPW->setText(a ? a->pw : QString());
}

// Checks the account in the order of what is needed: ID and password, then the business number
// from the main window, then whether the service library recognises that number, and last the
// session start. Each failed step ends with its own message, so the later calls are not made with
// incomplete input.
void TfrmUserOption::sbTestSvcClick()
{
    if (edLoginID->text().isEmpty())
        return focusAfter(QStringLiteral("홈페이지 접속에 사용하는 로그인 ID를 입력해주십시오."), edLoginID);
    if (edLoginPW->text().isEmpty())
        return focusAfter(QStringLiteral("홈페이지 접속에 사용하는 비밀번호를 입력해주십시오."), edLoginPW);
    // Without a main window the number counts as empty. A blank anywhere in it counts as not fully
    // typed, so both cases lead to the company window.
    const QString ein = frmQVMain ? frmQVMain->edEinD->text() : QString();
    if (ein.isEmpty() || ein.contains(QLatin1Char(' '))) {
        Msg::show(QStringLiteral("접속 정보를 검증하기 위해서는 사업자번호가 필요합니다.\r\r먼저 회사정보를 입력해주십시오."));
        // The hook is a callable that may be unset, so it is tested before the call. This window
        // closes either way.
        if (TfrmQVMain::ShowCompanyWindow)
            TfrmQVMain::ShowCompanyWindow();
        close();
        return;
    }
    ServiceLibrary& lib = service();
    QString code;
    // Only the returned size decides: anything but the full member code size means the number was
    // not recognised. The code itself is not used further here.
    if (lib.ShowMyCode(ein, code) != ServiceLibrary::MemberCodeSize) {
        Msg::show(QStringLiteral("사업자번호를 인식하지 못했습니다."));
        return;
    }
    // The password goes as the session start at sign-in sends it, so that an account
    // that passes here also opens the session.
    const qint16 r = lib.QVStart2(edLoginID->text(), edLoginPW->text());
    // 1 is success. -7 and -8 have messages of their own, and every other value falls to the
    // general one naming both ID and password.
    if (r == 1) {
        Msg::show(QStringLiteral("올바른 로그인 정보입니다."));
        chLogin->setChecked(true);
    } else if (r == -7) {
        Msg::show(QStringLiteral("사업자번호가 홈페이지에 등록된 사업자번호와 일치하지 않습니다.\r홈페이지의 회원 정보에 등록된 "
                                 "사업자번호를 입력해주십시오."));
    } else if (r == -8) {
        Msg::show(QStringLiteral("접속 정보가 올바르지 않습니다.\r[비밀번호]를 확인해주십시오."));
    } else {
        Msg::show(QStringLiteral("접속 정보가 올바르지 않습니다.\r[로그인 ID]와 [비밀번호]를 확인해주십시오."));
    }
}

void TfrmUserOption::InsertUO_Site()
{
    if (edLoginID->text().isEmpty())
        return focusAfter(QStringLiteral("로그인 ID를 입력해주십시오."), edLoginID);
    if (edLoginPW->text().isEmpty())
        return focusAfter(QStringLiteral("로그인 비밀번호를 입력해주십시오."), edLoginPW);
    // The last of three conditions, so an empty box is reported before the missing test.
    if (!chLogin->isChecked()) {
        Msg::show(QStringLiteral("테스트로 서비스 접속정보를 확인해주십시오."));
        return;
    }
    UserSettingsStore::saveSite(frmDM1->main(), {edLoginID->text(), edLoginPW->text()});
    Msg::show(QStringLiteral("서비스 접속정보가 저장되었습니다."));
    markSaved();
    // Called once the new account is stored, so the main window is not refreshed when the save was
    // refused or threw.
    if (frmQVMain)
        frmQVMain->ShowSite();
}

// --- 인쇄옵션: 도장 ---

void TfrmUserOption::ShowUO_Stamp()
{
    // Loaded by user key, so each user has separate stamps. The server and service pages are
    // loaded without a key and are common to the users.
    const auto s = UserSettingsStore::loadStamp(frmDM1->main(), userKey());
    edStampEs->setText(s ? s->es : QString());
    edStampTs->setText(s ? s->ts : QString());
    edStampTa->setText(s ? s->ta : QString());
}

// Shared by the three find buttons. Only an existing file of an accepted picture type changes the
// box; cancelling, a missing file or another type leaves the previous path and preview alone.
void TfrmUserOption::findStamp(QLineEdit* box)
{
    const QString start = AppPaths::programFolder();
    const QString filter = QStringLiteral("그림 파일 (*.bmp *.jpg *.jpeg);;모든 파일 (*)");
    // The inner call fetches the stored std::function, whose truth value tells whether one is set;
    // the second pair of parentheses runs it.
    const QString file = pictureChooser() ? pictureChooser()(this, start, filter)
                                          : QFileDialog::getOpenFileName(this, QString(), start, filter);
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        // raiseError does not throw, so the return below is what keeps a missing file out of the
        // box.
        raiseError(QStringLiteral("파일을 찾을 수 없습니다."));
        return;
    }
    switch (StampFile::kindOf(file)) {
    case StampFile::Kind::NoExtension:
        return;
    case StampFile::Kind::WrongType:
        Msg::show(QStringLiteral("도장파일은BMP, JPG 형식만 가능합니다."));
        return;
    case StampFile::Kind::Picture:
        // Only the path is taken over, in the platform's separators. The picture is not copied, so
        // the file has to stay where it is, and nothing is stored until the page is saved.
        box->setText(QDir::toNativeSeparators(file));
        preview(file);
        box->setFocus();
        return;
    }
}

// An empty path, a missing file and an unreadable picture all leave the pixmap null, and the label
// is then cleared. Otherwise the last stamp would stay visible beside a box it does not belong to.
void TfrmUserOption::preview(const QString& file)
{
    QPixmap pm;
    if (!file.isEmpty() && QFileInfo::exists(file))
        pm.load(file);
    if (pm.isNull())
        imStamp->clear();
    else
        imStamp->setPixmap(pm);
}

void TfrmUserOption::sbFindEsClick()
{
    findStamp(edStampEs);
}

void TfrmUserOption::sbFindTsClick()
{
    findStamp(edStampTs);
}

void TfrmUserOption::sbFindTaClick()
{
    findStamp(edStampTa);
}

// The three boxes share one preview label, so it shows the stamp of the box clicked or filled
// last. Clicking an empty box clears it.
void TfrmUserOption::edStampEsClick()
{
    preview(edStampEs->text());
}

void TfrmUserOption::edStampTsClick()
{
    preview(edStampTs->text());
}

void TfrmUserOption::edStampTaClick()
{
    preview(edStampTa->text());
}

// Stores the three paths together, in the order quotation, statement, tax invoice. Empty paths are
// accepted, and the files are not checked again.
void TfrmUserOption::InsertUO_Stamp()
{
    UserSettingsStore::saveStamp(frmDM1->main(), userKey(), {edStampEs->text(), edStampTs->text(), edStampTa->text()});
    Msg::show(QStringLiteral("[도장파일 정보]가 저장되었습니다."));
    markSaved();
}

// --- 인쇄옵션: 문구 ---

void TfrmUserOption::ShowUO_Text()
{
    // Follows the mode held in the session, not the radio buttons on the settings page, so a
    // choice not yet saved there does not change which texts are loaded. With nothing stored, a
    // default PrintTexts fills the page.
    const bool shared = Session::state().sw.useText == QLatin1String("G");
    const auto t = UserSettingsStore::loadTexts(frmDM1->main(), userKey(), shared).value_or(PrintTexts());
    for (int i = 0; i < 4; ++i) {
        edTextEs[i]->setText(t.es[i]);
        edTextPo[i]->setText(t.po[i]);
    }
    edTextTs1->setText(t.ts1);
    edTextTs2->setText(t.ts2);
    edTextTa->setText(t.ta);
    edTextTf->setText(t.tf);
    chPrtRec->setChecked(t.printBalance);
    chPrtPrc->setChecked(t.noPrices);
    // Has to come after the boxes are filled, since setText leaves the cursor at the end of each
    // text.
    showTextStarts(paText);
}

void TfrmUserOption::InsertUO_Text()
{
    const bool mainPc = onMainPc();
    // Shared texts may be changed on the main PC only. With "G" on another PC the save stops here;
    // with "L" on that PC, or with either value on the main PC, it goes on.
    if (!mainPc && Session::state().sw.useText == QLatin1String("G")) {
        Msg::show(QStringLiteral("[설정]의 견적서,발주서 문구 사용이 공용 설정으로 되어 있어서\r문구 변경은 메인 PC에서만 "
                                 "가능합니다.\r\r[개별설정]을 선택한 사용자는 문구를 변경할 수 있습니다."));
        return;
    }
    PrintTexts t;
    for (int i = 0; i < 4; ++i) {
        t.es[i] = edTextEs[i]->text();
        t.po[i] = edTextPo[i]->text();
    }
    t.ts1 = edTextTs1->text();
    t.ts2 = edTextTs2->text();
    t.ta = edTextTa->text();
    t.tf = edTextTf->text();
    t.printBalance = chPrtRec->isChecked();
    t.noPrices = chPrtPrc->isChecked();
    UserSettingsStore::saveTexts(frmDM1->main(), userKey(), t, mainPc);
    Msg::show(QStringLiteral("[인쇄옵션:문구]가 저장되었습니다."));
    markSaved();
}

void TfrmUserOption::sbMoveClick()
{
    // The choice between shared and own texts is on the settings page. The focus goes to the
    // button already checked, so the arrow keys start from the current choice.
    apList->setCurrentWidget(paSW);
    (raGlobal->isChecked() ? raGlobal : raLocal)->setFocus();
}

// --- 설정 ---

void TfrmUserOption::ShowUO_SW()
{
    // Read from the settings file at every showing, not from the session. After a failed read the
    // message appears and the page is still filled from this object.
    SwSettings s;
    // Only exactly "P" and "G" select the personal view and the shared texts. Any other value, an
    // empty one included, falls back to company view and own texts.
    if (!SwSettings::read(s))
        Msg::show(QStringLiteral("프로그램 설정 파일를 읽을 수 없습니다."));
    (s.findCust == QLatin1String("P") ? raCustP : raCustC)->setChecked(true);
    (s.useText == QLatin1String("G") ? raGlobal : raLocal)->setChecked(true);
    chRound->setChecked(s.round);
    coRound->setCurrentText(s.roundUnit);
    if (!s.findProd.isEmpty())
        coRefProd->setCurrentText(s.findProd);
}

void TfrmUserOption::InsertUO_SW()
{
    // The radio buttons go back to the letters ShowUO_SW compares with, so the two methods have to
    // change together.
    SwSettings s;
    s.findCust = raCustP->isChecked() ? QStringLiteral("P") : QStringLiteral("C");
    s.useText = raGlobal->isChecked() ? QStringLiteral("G") : QStringLiteral("L");
    s.round = chRound->isChecked();
    s.roundUnit = coRound->currentText();
    s.findProd = coRefProd->currentText();
    // A failed write is reported with the path of the file, and the return keeps the success
    // message, markSaved and the refreshes from running.
    if (!s.write()) {
        raiseError(QStringLiteral("프로그램 설정 파일을 저장할 수 없습니다.\r") + QDir::toNativeSeparators(SwSettings::path()));
        return;
    }
    Msg::show(QStringLiteral("프로그램 설정이 저장되었습니다."));
    markSaved();
    if (frmQVMain)
        frmQVMain->ShowUO_SW();
    // Changing between shared and own texts changes which set belongs on the text page, so it is
    // loaded again. This comes after the main window's refresh because the mode is taken from the
    // session, and it replaces unsaved typing on that page.
    ShowUO_Text();
}

void TfrmUserOption::sbInsClick()
{
    try {
        // Pages are told apart by pointer, so their order in the tab widget does not matter. A new
        // page needs its own branch here, or the save button would do nothing on it.
        QWidget* page = apList->currentWidget();
        if (page == paServer)
            InsertUO_Server();
        else if (page == paSite)
            InsertUO_Site();
        else if (page == paStamp)
            InsertUO_Stamp();
        else if (page == paText)
            InsertUO_Text();
        else if (page == paSW)
            InsertUO_SW();
    } catch (...) {
        toMainWindow(std::current_exception());
    }
}
