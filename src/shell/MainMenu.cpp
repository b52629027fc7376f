// The main menu: every list and report screen, each behind the rights test.
#include "shell/QVMain.h"
#include "data/DM1.h"
#include "shell/MakerPages.h"
#include "shell/Rights.h"
#include "shell/ScreenRegistry.h"

#include "shell/SessionPc.h"
#include "ui/SafeConnect.h"
#include "ui/ShellRoutines.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// What an item tests before it opens its screen.
enum class Check { SignInAndRight, RightOnly, SignInOnly, None };
// What it does to the screen afterwards, whether created or brought to the front:
// Restore = window state normal; OpenPeriod = start empty, end today;
// MonthPeriod = start the 1st of this month, end today.
enum class Note { None, Restore, OpenPeriod, MonthPeriod };

// Each menu action keeps the key of its screen under this property. BuildMainMenu writes it and
// UpdateMenuItems reads it back; an action without it is not tied to the registry and keeps
// whatever enabled state it was given.
const char* const kScreenProperty = "qvlScreen";

// Sets a period box, whichever date box class the screen uses.
void setDateBox(QWidget* screen, const char* name, const QString& ymd)
{
    // The box is found by object name at any depth below the screen, so renaming a date box in a
    // screen silently ends its preset: a missing box is skipped without a message.
    QObject* box = screen->findChild<QObject*>(QLatin1String(name));
    if (!box)
        return;
    // The masked box is tested before the plain line edit, so that a MaskEdit gets its text
    // through setMaskedText and not through setText.
    if (auto* m = qobject_cast<MaskEdit*>(box)) {
        m->setMaskedText(ymd);
    } else if (auto* e = qobject_cast<QLineEdit*>(box)) {
        e->setText(ymd);
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(box)) {
        // An empty date has no QDate to parse, so the editor is cleared instead. Other values must
        // be in the form "2024-03-05", the form applyNote passes.
        if (ymd.isEmpty())
            d->clear();
        else
            d->setDate(QDate::fromString(ymd, QStringLiteral("yyyy-MM-dd")));
    } else {
        // Any other class is reached through Qt's property system. If it declares no "text"
        // property, Qt only stores a dynamic one and the box shows no change.
        box->setProperty("text", ymd);
    }
}

// Runs after ScreenRegistry::open has returned the screen, so a period the user had typed into an
// already open screen is overwritten when the menu item is chosen again.
void applyNote(QWidget* screen, Note note)
{
    // The day comes from the session, so both ends of a period rest on the same date even if
    // midnight passes between the two calls.
    const QDate today = Session::today();
    switch (note) {
    case Note::None:
        break;
    case Note::Restore:
        // A screen in the window area sits inside a QMdiSubWindow, and it is that frame which is
        // maximised or minimised. The screen's own window state matters only when it has no such
        // frame.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
            sub->showNormal();
        else
            screen->showNormal();
        break;
    case Note::OpenPeriod:
        setDateBox(screen, "dpDate1", QString());
        setDateBox(screen, "dpDate2", today.toString(QStringLiteral("yyyy-MM-dd")));
        break;
    case Note::MonthPeriod:
        // The "01" in the format is copied as it stands, which gives the first of the month: for
        // 2024-03-05 the period runs from "2024-03-01" to "2024-03-05".
        setDateBox(screen, "dpDate1", today.toString(QStringLiteral("yyyy-MM-01")));
        setDateBox(screen, "dpDate2", today.toString(QStringLiteral("yyyy-MM-dd")));
        break;
    }
}

// The string in right serves twice: as the right asked of HasFormRight and as the key under which
// ScreenRegistry finds the screen, so the two must stay equal. The tests run in order: sign-in,
// the special cases of the restore right, the rights query, and only then the opening.
void openScreen(TfrmQVMain* w, const QString& right, Check check, Note note)
{
    // With nobody signed in these items do nothing and say nothing. RightOnly items pass on to the
    // tests below.
    if ((check == Check::SignInAndRight || check == Check::SignInOnly) && w->edUserID->text().isEmpty())
        return;
    // Nobody is signed in, but RestoreRight still holds the right. There is no user id to query
    // with, so this flag skips the rights query further down.
    const bool restoreOnly = check == Check::RightOnly && right == QLatin1String(RestoreRight::kRight)
                             && w->edUserID->text().isEmpty() && RestoreRight::held();
    // Nobody signed in, no sign-in that kept the right, and the database
    // closed (a start refused it, damaged perhaps): there is nobody to ask a
    // right of, and no lost connection to tell; the way in is said.
    if (check == Check::RightOnly && right == QLatin1String(RestoreRight::kRight) && w->edUserID->text().isEmpty()
        && !RestoreRight::held() && !(frmDM1 && frmDM1->mainConnected())) {
        Msg::show(QStringLiteral("데이터 백업 및 복원은 로그인 창에서 이 화면을 쓸 권한이 있는 아이디와 비밀번호를 입력하고 "
                                 "[확인]을 누른 뒤에 열 수 있습니다."));
        return;
    }
    if ((check == Check::SignInAndRight || check == Check::RightOnly) && !restoreOnly) {
        // Only the answer "1" opens the screen; every other answer, an empty one included, counts
        // as a refusal. The query may throw, which the guarded wrapper in BuildMainMenu catches.
        if (HasFormRight(w->edUserID->text(), w->edUserPK->text(), right) != QLatin1String("1")) {
            Msg::show(NoRightMessage());
            return;
        }
    }
    // A null result means that no screen was opened, and the note is then dropped.
    if (QWidget* screen = ScreenRegistry::open(right))
        applyNote(screen, note);
}

}

// Builds the whole menu bar once, from the constructor. Object names are set beside the Korean
// captions, so code can find an item without depending on its text. Item states are computed at
// the end, when all items exist.
void TfrmQVMain::BuildMainMenu()
{
    // Errors of a handler (the rights query) go to the program's exception handler
    // however the command was triggered.
    auto guarded = [this](std::function<void()> f) {
        // The returned closure owns a copy of f, because the parameter is gone by the time the
        // command is triggered.
        return [this, f] {
            try {
                f();
            } catch (...) {
                ControlException(std::current_exception());
            }
        };
    };
    auto menu = [](QWidget* parent, const char* name, const char* caption) {
        QMenu* m = new QMenu(QString::fromUtf8(caption), parent);
        // The menu and its action share one object name, so a lookup must also give the type:
        // findChild for a QMenu or for a QAction.
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        parent->addAction(m->menuAction());
        return m;
    };
    auto screen = [&](QMenu* m, const char* name, const char* caption, const char* right,
                      Check check = Check::SignInAndRight, Note note = Note::None) {
        const QString r = QLatin1String(right);
        // The key, check and note are captured by value: the action outlives this function and the
        // local lambdas in it.
        QAction* a = addMenuCommand(m, QLatin1String(name), QString::fromUtf8(caption),
                                    guarded([this, r, check, note] { openScreen(this, r, check, note); }));
        a->setProperty(kScreenProperty, r);
        return a;
    };
    // Items of the menu bar itself run the same company check as the menus' items.
    auto barCommand = [&](const char* name, const char* caption, std::function<void()> handler) {
        QAction* a = new QAction(QString::fromUtf8(caption), MainMenu1);
        a->setObjectName(QLatin1String(name));
        MainMenu1->addAction(a);
        // The handler is tested as well because muTest is created with an empty one, and calling
        // an empty std::function throws.
        onSignal(a, &QAction::triggered, this, [this, handler] {
            if (MenuCommandAllowed() && handler)
                handler();
        });
        return a;
    };
    // With this check an empty user id does not end the command silently. HasFormRight is asked
    // with the empty id, and a refusal is shown as a message.
    const Check noSignIn = Check::RightOnly;

    QMenu* m = menu(MainMenu1, "N1", "기본정보");
    screen(m, "muHQ", "회사정보", "frmHQ");
    screen(m, "muEmp", "사원정보", "frmEmp");
    screen(m, "muProd", "상품정보", "frmProd");
    screen(m, "muCust", "거래처정보", "frmCust");

    m = menu(MainMenu1, "N2", "매입자료");
    screen(m, "N210", "발주서", "frmPurcOrder", noSignIn);
    screen(m, "N220", "매입 거래명세서", "frmTransPurc");
    m->addSeparator();
    // Restore brings the screen back to normal size each time it is chosen, even if the user had
    // maximised it.
    screen(m, "muTaxPurc", "매입 세금계산서", "frmTaxPurc", Check::SignInAndRight, Note::Restore);
    m->addSeparator();
    screen(m, "muTaxFreePurc", "매입 계산서", "frmTaxFreePurc", Check::SignInAndRight, Note::Restore);
    m->addSeparator();
    screen(m, "N9", "거래처별 구매단가 옵션 설정", "frmProdPriceCust2");
    screen(m, "N270", "구매단가 변동이력 조회", "frmPriceRecordIn");

    m = menu(MainMenu1, "N3", "매출자료");
    screen(m, "N311", "견적서", "frmEstim");
    m->addSeparator();
    screen(m, "N313", "매출 거래명세서", "frmTransSale");
    m->addSeparator();
    screen(m, "muTaxSale", "매출 세금계산서", "frmTaxSale", Check::SignInAndRight, Note::Restore);
    screen(m, "muTaxSale2", "매출 수정세금계산서", "frmSelectIssue", Check::SignInAndRight, Note::Restore);
    m->addSeparator();
    screen(m, "muTaxFreeSale", "매출 계산서", "frmTaxFreeSale", Check::SignInAndRight, Note::Restore);
    screen(m, "muTaxFreeSale2", "매출 수정계산서", "frmSelectIssueFree", Check::SignInAndRight, Note::Restore);
    m->addSeparator();
    screen(m, "N320", "상품 판매단가표 조회", "frmProdPrice");
    screen(m, "N321", "거래처별 판매단가 옵션 설정", "frmProdPriceCust");
    screen(m, "N322", "판매단가 변동이력 조회", "frmPriceRecordOut");

    m = menu(MainMenu1, "N12", "재고관리");
    screen(m, "N150", "상품재고 초기이월", "frmStockAdjustInitial", noSignIn);
    screen(m, "N323", "상품재고 조정", "frmStockAdjust");
    m->addSeparator();
    screen(m, "N430", "재고 조회", "frmStockList");
    screen(m, "N11", "재고수불장", "frmInventory", noSignIn);

    m = menu(MainMenu1, "N13", "금전관리");
    screen(m, "N160", "수금정보 초기이월", "frmCollectInitial", noSignIn);
    m->addSeparator();
    screen(m, "N280", "지급금 관리", "frmPayment");
    QMenu* s = menu(m, "N450", "미지급금 집계");
    screen(s, "N451", "미지급금 집계(기간별)", "frmReportPayment");
    screen(s, "N452", "미지급금 집계(거래처별)", "frmReportPaymentCust", Check::SignInAndRight, Note::MonthPeriod);
    m->addSeparator();
    screen(m, "N324", "수금 관리", "frmCollect");
    s = menu(m, "N440", "미수금 집계");
    screen(s, "N441", "미수금 집계(기간별 집계)", "frmReportCollect");
    // OpenPeriod leaves the start empty and sets the end to today, unlike N452 above, which begins
    // at the first of the month.
    screen(s, "N442", "미수금 집계(거래처별 내역)", "frmReportCollectCust", Check::SignInAndRight, Note::OpenPeriod);
    s->addSeparator();
    screen(s, "N443", "미수금 집계(영업주체별 집계)", "frmReportCollectOrg");
    screen(s, "N444", "미수금 집계(영업주체별 내역)", "frmReportCollectOrgList", Check::SignInAndRight, Note::OpenPeriod);

    m = menu(MainMenu1, "N4", "보고서");
    s = menu(m, "N410", "매입자료 조회");
    screen(s, "N411", "매입현황(기간별)", "frmReportPurcDate");
    screen(s, "N412", "매입현황(거래처별)", "frmReportPurcCust");
    screen(s, "N413", "매입현황(상품별)", "frmReportPurcProd");
    m->addSeparator();
    s = menu(m, "N420", "매출자료 조회");
    screen(s, "N421", "매출현황(기간별)", "frmReportSaleDate");
    screen(s, "N422", "매출현황(거래처별)", "frmReportSaleCust");
    screen(s, "N423", "매출현황(상품별)", "frmReportSaleProd");
    screen(s, "N424", "매출현황(영업주체별)", "frmReportSaleOrg");
    s->addSeparator();
    screen(s, "N425", "매출이익 조회", "frmReportProfit");
    screen(s, "N10", "거래처원장 (매출)", "frmLedger", noSignIn);
    m->addSeparator();
    screen(m, "N460", "세금계산서 합계표", "frmTaxInvoiceTable");
    screen(m, "N470", "계산서 합계표", "frmTaxFInvoiceTable");

    m = menu(MainMenu1, "N5", "급여관리");
    screen(m, "N510", "급여/공제항목 관리", "frmPayBookItem");
    screen(m, "N520", "사원별 급여계산 기초자료", "frmPayBookSet");
    screen(m, "N530", "급여명세서", "frmPayBook");
    screen(m, "N540", "급여대장", "frmPayBookReport");
    // A hidden item with its separator: only the rights test lets it open.
    m->addSeparator()->setVisible(false);
    screen(m, "extCalc1", "(숨김) TextCalc", "frmTestCalc")->setVisible(false);

    m = menu(MainMenu1, "N6", "알림기능");
    screen(m, "N610", "문자전송", "frmSendMsgAdd");
    screen(m, "N620", "문자전송 결과", "frmSendMsg");

    m = menu(MainMenu1, "N7", "환경설정");
    screen(m, "N710", "사용자 설정", "frmUserOption");
    screen(m, "N720", "사용자 계정 및 사용권한 설정", "frmUserAccount", noSignIn);
    m->addSeparator();
    screen(m, "N730", "프린터 설정", "frmFindPrinter");
    screen(m, "N740", "전산용지 설정", "frmUserPageOption");
    m->addSeparator();
    // Both restore cases in openScreen require RightOnly; under the default check an empty user id
    // would return before reaching them.
    screen(m, "N750", "데이터 백업 및 복원", "frmDataBackup", noSignIn);

    m = menu(MainMenu1, "N8", "도움말");
    // This item opens a web page and has no screen key, so UpdateMenuItems leaves it enabled and
    // with it the help menu.
    addMenuCommand(m, QStringLiteral("N810"), QStringLiteral("프로그램 공지"), guarded([this] {
                       if (!edUserID->text().isEmpty())
                           OpenUrlInBrowser(MakerPages::notice());
                   }));
    screen(m, "N17", "알림 보기", "frmShowPost", Check::None);
    m->addSeparator();
    screen(m, "N830", "제품 정보", "frmQVInfo");

    barCommand("muUpdate", "업데이트", guarded([this] { muUpdateClick(); }));
    // A notice in the menu bar without a handler. Run_Step1 shows it while chActive is unchecked
    // and hides it otherwise.
    muTest = barCommand("muTest", "<테스트서버 연결중>", {});
    muTest->setVisible(false);
    barCommand("N111", "1:1 문의하기", [] { OpenUrlInBrowser(MakerPages::enquiry()); });
    // The disabled action is only a caption in the bar and cannot be triggered.
    QAction* tip = new QAction(QStringLiteral("사용팁 [Ctrl+T]"), MainMenu1);
    tip->setObjectName(QStringLiteral("CtrlT1"));
    tip->setEnabled(false);
    MainMenu1->addAction(tip);

    UpdateMenuItems();
    // Screens registered before the window was built are covered by the call above; this one
    // follows later changes of the registry.
    ScreenRegistry::onChanged(this, [this] { UpdateMenuItems(); });
}

namespace {
// A menu is usable while one of its shown items is; its inner menus first.
bool enableByItems(QMenu* menu)
{
    // The result is written to the menu's own action, which is an item of the outer menu. If N451
    // and N452 are both unregistered, N450 is disabled and no longer counts as usable for N13. A
    // menu with no shown items ends up disabled.
    bool any = false;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        // The inner menu goes first because the isEnabled test below reads the state this call
        // sets.
        if (QMenu* inner = a->menu())
            enableByItems(inner);
        any = any || a->isEnabled();
    }
    menu->menuAction()->setEnabled(any);
    return any;
}
}

// Works in two passes, and the order matters: the items get their state from the registry first,
// then the menus derive theirs from the items. It can be called repeatedly.
void TfrmQVMain::UpdateMenuItems()
{
    // The recursive search reaches items of nested menus, since each menu is a child of the one
    // that holds it.
    for (QAction* a : MainMenu1->findChildren<QAction*>()) {
        const QString screen = a->property(kScreenProperty).toString();
        if (!screen.isEmpty())
            a->setEnabled(ScreenRegistry::isRegistered(screen));
    }
    for (QAction* a : MainMenu1->actions())
        if (QMenu* menu = a->menu())
            enableByItems(menu);
}

void TfrmQVMain::muUpdateClick()
{
    // Only the answer "Y" goes on to EndForUpdate; any other answer leaves the program running.
    if (ShowUpdate() == QLatin1String("Y"))
        EndForUpdate();
}
