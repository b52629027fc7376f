// The printer, paper and user settings screens, driven through the real forms after a
// real sign-in.
#include "SessionFixture.h"

#include "data/DM1.h"
#include "data/DbError.h"
#include "platform/AnsiFile.h"
#include "platform/Printers.h"
#include "service/ServiceSimulation.h"
#include "ui/ShellRoutines.h"
#include "shell/FindPrinter.h"
#include "shell/PaperSettings.h"
#include "shell/QVMain.h"
#include "shell/SessionState.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellHooks.h"
#include "shell/UserOption.h"
#include "shell/UserPageOption.h"
#include "shell/UserSettingsStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTest>
#include <deque>

namespace {
// Decodes a literal as UTF-8, so Hangul texts can stay plain char pointers and become QStrings at
// the point where they are compared.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The tests mostly compare these texts whole against the recorded messages, so spacing,
// punctuation and each '\r' line break count. A change to a screen's wording has to be made here
// as well.
const char* const kPrinterSaved = "기본 프린터가 저장되었습니다.";
const char* const kNoIp = "서버 IP가 입력되지 않았습니다.";
const char* const kNoFolder = "서버 폴더가 입력되지 않았습니다.";
const char* const kNotLan = "사용할 수 있는 IP가 아닙니다.\r\r서버는 같은 로컬 네트워크(LAN)에 있어야 합니다.";
const char* const kNoDb = "DB에 접속할 수 없습니다.\r\r1. 서버 접속정보를 확인해주십시오.\r\r2. DB엔진이 실행되어 있는지 "
                          "확인해주십시오.\r\r3. 서버 프로그램이 설치된 폴더에 DB파일이 있는지 확인해주십시오.";
const char* const kServerOk = "올바른 서버 접속 정보입니다.";
const char* const kLoginOk = "올바른 로그인 정보입니다.";
const char* const kEinMismatch = "사업자번호가 홈페이지에 등록된 사업자번호와 일치하지 않습니다.\r홈페이지의 회원 정보에 "
                                 "등록된 사업자번호를 입력해주십시오.";
const char* const kWrongPassword = "접속 정보가 올바르지 않습니다.\r[비밀번호]를 확인해주십시오.";
const char* const kWrongLogin = "접속 정보가 올바르지 않습니다.\r[로그인 ID]와 [비밀번호]를 확인해주십시오.";
const char* const kNoTest = "테스트로 서비스 접속정보를 확인해주십시오.";
const char* const kBadStamp = "도장파일은BMP, JPG 형식만 가능합니다.";
const char* const kSharedTexts = "[설정]의 견적서,발주서 문구 사용이 공용 설정으로 되어 있어서\r문구 변경은 메인 PC에서만 "
                                 "가능합니다.\r\r[개별설정]을 선택한 사용자는 문구를 변경할 수 있습니다.";

// The session's two connections as they stand.
struct Connections {
    QStringList names;
    bool mainOpen = false, refOpen = false;
    QString mainFile, refFile;
    // Compares all five fields, so a leftover connection name, a closed connection or a switched
    // database file each make two snapshots differ.
    bool operator==(const Connections&) const = default;
};

// Takes a snapshot through the global frmDM1, so it needs a signed-in session. A test takes one
// before an action and compares it with another afterwards.
Connections sessionConnections()
{
    Connections c;
    c.names = QSqlDatabase::connectionNames();
    // Qt gives no order for the connection names. Sorting makes equal sets compare equal.
    c.names.sort();
    c.mainOpen = frmDM1->mainConnected();
    c.refOpen = frmDM1->refConnected();
    c.mainFile = frmDM1->main().databaseName();
    c.refFile = frmDM1->ref().databaseName();
    return c;
}
}

// Prepares a session for the settings screens. SetUp replaces what would leave the test, namely
// the company window, the system's default printer and the file dialog, with hooks that read or
// write members of this fixture. The helpers then sign in, open screens through the menu and work
// their controls.
class SettingsTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        registerShellScreens();
        // Counts the openings instead of showing a window. The test without a business number
        // reads the counter.
        TfrmQVMain::ShowCompanyWindow = [this] { ++companyWindows; };
        // The member is read on each call and not copied here, so a test can still change or clear
        // defaultPrinter after SetUp.
        Printers::setDefaultSource([this] { return defaultPrinter; });
        // Stands in for the file dialog. It notes the start folder, then hands out the queued
        // paths in order, one per call. With an empty queue it returns a null string, as a
        // cancelled dialog does.
        TfrmUserOption::setPictureChooser([this](QWidget*, const QString& start, const QString&) {
            chooserStarts << start;
            if (chosen.empty())
                return QString();
            const QString f = chosen.front();
            chosen.pop_front();
            return f;
        });
        insertCompany();
        setServiceAccount("hanbit", "pw_1!");
    }
    void TearDown() override
    {
        // The hooks are static and outlive the test, while their lambdas hold this fixture's
        // address. They are emptied before the fixture goes, because a later call would reach a
        // destroyed object. The base class tears down last, mirroring SetUp, where it runs first.
        TfrmUserOption::setPictureChooser({});
        Printers::setDefaultSource({});
        TfrmQVMain::ShowUserOption = {};
        SessionTest::TearDown();
    }
    // Changes the flag in the session first and then mirrors the session into the main window, so
    // that both agree when a screen looks at either.
    void setMainPc(bool on)
    {
        Session::edit().mainPc = on;
        mainWindow->mirrorSession();
    }
    // Signs in and leaves a known start: the user's key in user, this PC not the main PC, and no
    // recorded messages, so that tests can compare the whole message list. A failed ASSERT here
    // returns from this helper only. The calling test would go on with an empty user.
    void signInClient()
    {
        signIn();
        ASSERT_FALSE(mainWindow->edUserPK->text().isEmpty());
        user = mainWindow->edUserPK->text();
        // The sign-in marks this PC as the main PC (the database is local); the tests
        // start as an additional PC and mark the main PC where they need it.
        setMainPc(false);
        messages.clear();
    }
    // Finds the action by its object name and triggers it as a menu click would. A missing action
    // fails the test but only leaves this helper, which is why callers assert the screen pointer
    // themselves before using it.
    void choose(const char* menuItem)
    {
        QAction* a = mainWindow->findChild<QAction*>(menuItem);
        ASSERT_TRUE(a) << menuItem;
        a->trigger();
    }
    // Hands back the global pointer as it stands after the menu action. It is null when no screen
    // opened, so callers assert it.
    TfrmUserOption* openUserOption()
    {
        choose("N710");
        return frmUserOption;
    }
    // The screen's deletion is deferred, so close() alone does not clear the global pointer. After
    // the flush the pointer is null and the next menu choice builds a new screen that reads its
    // data afresh.
    void closeAndFlush(QWidget* w)
    {
        w->close();
        flushDeletes();
    }
    // Check boxes and radio buttons take the click on their indicator.
    void click(QAbstractButton* b)
    {
        // QTest clicks the centre of a widget by default, which on a box wider than its label can
        // miss the part that reacts. Six pixels from the left edge at half height lands on the
        // indicator. Plain push buttons react at their centre.
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        else
            QTest::mouseClick(b, Qt::LeftButton);
    }
    void type(QLineEdit* e, const QString& text)
    {
        // insert() adds at the cursor, so the old text has to go first. Typing an empty text
        // leaves the box empty, which the tests of required fields use.
        e->clear();
        e->insert(text);   // Hangul comes through the input method, not as key codes
    }
    // Returns all lines of the printer file, so comparing with a one-entry list also proves that
    // nothing else was left in it.
    QStringList infoPrt()
    {
        QStringList lines;
        AnsiFile::readLines(file("InfoPrt.dat"), lines);
        return lines;
    }

    // Differs from both printers in the installed list, so a box that shows this name can only
    // have taken it from the default.
    QString defaultPrinter = u("기본 레이저");
    // The UD_PK value of the signed-in user, used in the queries. It is empty until signInClient()
    // has run.
    QString user;
    // Paths the picture chooser will return, first in first out. Queue one before each click that
    // opens the chooser.
    std::deque<QString> chosen;
    // The start folder of every chooser call, including calls that returned nothing.
    QStringList chooserStarts;
};

// --- wiring ---

TEST_F(SettingsTest, MenuAndReconnectHookOpenTheScreensOnce)
{
    signInClient();
    for (const char* name : {"frmUserOption", "frmFindPrinter", "frmUserPageOption"})
        EXPECT_TRUE(ScreenRegistry::isRegistered(name)) << name;

    TfrmUserOption* f = openUserOption();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), u("사용자 설정"));
    EXPECT_EQ(f->apList->currentWidget(), f->paServer);
    EXPECT_EQ(f->apList->count(), 5);
    openUserOption();
    EXPECT_EQ(frmUserOption.data(), f);   // brought to the front, not made twice
    closeAndFlush(f);
    EXPECT_FALSE(frmUserOption);
    // The first screen is gone by now, so the hook has to make a new one and not merely bring an
    // old one forward.
    ASSERT_TRUE(TfrmQVMain::ShowUserOption);
    TfrmQVMain::ShowUserOption();
    EXPECT_TRUE(frmUserOption);

    choose("N730");
    ASSERT_TRUE(frmFindPrinter);
    EXPECT_EQ(frmFindPrinter->windowTitle(), u("프린터 설정"));
    choose("N740");
    ASSERT_TRUE(frmUserPageOption);
    EXPECT_EQ(frmUserPageOption->windowTitle(), u("전산용지 설정"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
}

// --- printer ---

TEST_F(SettingsTest, PrinterChosenTickedAloneAndStored)
{
    // The file must exist before the sign-in, because the screen shows the printer the session
    // holds and does not read the file itself. A test that changes the file later has to call
    // ShowPrt().
    writeAnsi("InfoPrt.dat", {"PDF"});
    signInClient();
    choose("N730");
    TfrmFindPrinter* f = frmFindPrinter;
    ASSERT_TRUE(f);
    ASSERT_EQ(f->liPrt->count(), 2);
    QListWidgetItem* office = f->liPrt->item(0);
    QListWidgetItem* pdf = f->liPrt->item(1);
    EXPECT_EQ(office->text(), u("사무실 프린터"));
    EXPECT_EQ(pdf->checkState(), Qt::Checked);
    EXPECT_EQ(office->checkState(), Qt::Unchecked);
    EXPECT_EQ(f->edPrt->text(), "PDF");
    EXPECT_TRUE(f->edPrt->isReadOnly());

    // Ticking another printer leaves it ticked alone and shows it.
    office->setCheckState(Qt::Checked);
    // The untick comes from the screen's reaction to the item change. The list itself would allow
    // several ticked entries.
    EXPECT_EQ(pdf->checkState(), Qt::Unchecked);
    EXPECT_EQ(f->edPrt->text(), u("사무실 프린터"));
    click(f->sbIns);
    EXPECT_EQ(messages.texts, QStringList{u(kPrinterSaved)});
    // The old line "PDF" is replaced, not added to, and the session's printer changes together
    // with the file.
    EXPECT_EQ(infoPrt(), QStringList{u("사무실 프린터")});
    EXPECT_EQ(mainWindow->mePrt->toPlainText(), u("사무실 프린터"));
    EXPECT_TRUE(frmFindPrinter);   // the screen stays open

    // Unticking shows the system default, and that is stored by its name alone.
    pdf->setCheckState(Qt::Checked);
    EXPECT_EQ(office->checkState(), Qt::Unchecked);
    pdf->setCheckState(Qt::Unchecked);
    EXPECT_EQ(f->edPrt->text(), defaultPrinter);
    messages.clear();
    click(f->sbIns);
    EXPECT_EQ(messages.texts, QStringList{u(kPrinterSaved)});
    EXPECT_EQ(infoPrt(), QStringList{defaultPrinter});
    EXPECT_EQ(mainWindow->mePrt->toPlainText(), defaultPrinter);

    // Clicking an entry's text unticks the others; with none ticked the default shows.
    office->setCheckState(Qt::Checked);
    // The click lands five pixels inside the right edge of the row, well away from the check box
    // on the left, so it hits the entry without ticking it. visualItemRect() gives viewport
    // coordinates, hence the click goes to the viewport. The clicked entry was unticked before,
    // which leaves none ticked.
    const QRect r = f->liPrt->visualItemRect(pdf);
    QTest::mouseClick(f->liPrt->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 5, r.center().y()));
    EXPECT_EQ(office->checkState(), Qt::Unchecked);
    EXPECT_EQ(pdf->checkState(), Qt::Unchecked);
    EXPECT_EQ(f->edPrt->text(), defaultPrinter);
}

TEST_F(SettingsTest, PrinterScreenShowsWhatTheSessionHolds)
{
    writeAnsi("InfoPrt.dat", {"옛 프린터"});
    signInClient();
    choose("N730");
    ASSERT_TRUE(frmFindPrinter);
    // A printer that is no longer installed: shown, nothing ticked.
    EXPECT_EQ(frmFindPrinter->edPrt->text(), u("옛 프린터"));
    for (int i = 0; i < frmFindPrinter->liPrt->count(); ++i)
        EXPECT_EQ(frmFindPrinter->liPrt->item(i)->checkState(), Qt::Unchecked);
    closeAndFlush(frmFindPrinter);

    // No printer in the session: the system default shows; saving an empty box takes it.
    mainWindow->mePrt->clear();
    choose("N730");
    ASSERT_TRUE(frmFindPrinter);
    EXPECT_EQ(frmFindPrinter->edPrt->text(), defaultPrinter);
    // The box is read-only for the user but can be emptied from code, which gives the save an
    // empty name to deal with.
    frmFindPrinter->edPrt->clear();
    click(frmFindPrinter->sbIns);
    EXPECT_EQ(infoPrt(), QStringList{defaultPrinter});
}

TEST_F(SettingsTest, PrinterFileThatCannotBeWrittenKeepsTheSessionPrinter)
{
    writeAnsi("InfoPrt.dat", {"PDF"});
    signInClient();
    choose("N730");
    ASSERT_TRUE(frmFindPrinter);
    // The order matters: the sign-in has already taken "PDF" from the real file. Replacing the
    // file with a folder of the same name then makes opening it for writing fail.
    ASSERT_TRUE(QFile::remove(file("InfoPrt.dat")));
    ASSERT_TRUE(QDir(folder()).mkdir("InfoPrt.dat"));   // a folder where the file should go
    frmFindPrinter->liPrt->item(0)->setCheckState(Qt::Checked);
    click(frmFindPrinter->sbIns);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(u("파일을 저장할 수 없습니다."))) << messages.last().toStdString();
    // Item 0 is the other printer, so "PDF" here shows that the session is not changed ahead of a
    // write that fails.
    EXPECT_EQ(mainWindow->mePrt->toPlainText(), "PDF");
}

TEST_F(SettingsTest, NoPrinterInstalledSaysSoAndKeepsTheFile)
{
    // Both sources have to be empty, the installed list and the default. Otherwise the screen
    // would still have a name to offer.
    printers.clear();
    defaultPrinter.clear();
    signInClient();
    // No file yet, and a file whose printer line is empty.
    for (const bool withFile : {false, true}) {
        // Each pass starts without a file, and removing one that does not exist does no harm. The
        // sign-in was before the loop, so ShowPrt() is needed to bring the session in line with
        // the file. Messages are cleared after it, so that only the save is judged.
        QFile::remove(file("InfoPrt.dat"));
        if (withFile)
            writeAnsi("InfoPrt.dat", {"", "둘째 줄"});
        mainWindow->ShowPrt();
        messages.clear();
        choose("N730");
        ASSERT_TRUE(frmFindPrinter);
        EXPECT_TRUE(frmFindPrinter->edPrt->text().isEmpty());
        click(frmFindPrinter->sbIns);
        EXPECT_EQ(messages.texts, QStringList{u("설치된 프린터가 없습니다.\r\r프린터를 설치한 뒤에 다시 저장해주십시오.")});
        // The refused save must neither create the file in the first pass nor delete it in the
        // second. The surviving second line shows that it was not rewritten either.
        EXPECT_EQ(QFileInfo::exists(file("InfoPrt.dat")), withFile);
        if (withFile) {
            EXPECT_EQ(infoPrt(), (QStringList{"", u("둘째 줄")}));
        }
        closeAndFlush(frmFindPrinter);
    }
}

// --- paper ---

TEST(PaperStep, HalfMillimetreStepsInShortestForm)
{
    // One step is 0.5 and the sign gives the direction: " 2 " with -3 steps is 2 - 1.5, so "0.5".
    // An empty text counts as 0, blanks around a number are accepted, and whole results lose their
    // decimals. Coming up from "-0.5" must give "0", not "-0".
    struct Case { const char* from; int steps; const char* to; };
    const Case cases[] = {
        {"", -1, "-0.5"}, {"-0.5", -1, "-1"}, {"-1", -1, "-1.5"}, {"-1.5", 1, "-1"}, {"0.5", -1, "0"},
        {"0", 1, "0.5"}, {"1.5", 1, "2"}, {" 2 ", -3, "0.5"}, {"-0.5", 1, "0"}, {"99.5", 1, "100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaperStore::step(c.from, c.steps), QString(c.to)) << c.from << " " << c.steps;
    // Text that is not a number raises an error and does not count as 0 the way an empty text
    // does.
    EXPECT_THROW(PaperStore::step("abc", 1), ConvertError);
}

TEST_F(SettingsTest, PaperOffsetsInHalfMillimetreStepsSavedAndReadBack)
{
    signInClient();
    // The tax-free pair is overwritten by the tax-invoice pair whatever it held.
    exec("update UO_PAPER set UO_TAS_USE = 't', UO_TFS_L = '9', UO_TFS_T = '9' where UD_PK = :k", {{"k", user}});
    choose("N740");
    TfrmUserPageOption* f = frmUserPageOption;
    ASSERT_TRUE(f);
    EXPECT_EQ(f->apPage->currentWidget(), f->paSelect);
    EXPECT_TRUE(f->raTASForm->isChecked());   // "t" reads as pre-printed
    EXPECT_TRUE(f->raTRSA4->isChecked());
    EXPECT_TRUE(f->raTFSA4->isChecked());
    // The tax-invoice paper is the one chosen at opening, so the working boxes edTop and edLeft
    // show its offsets.
    EXPECT_TRUE(f->raTas->isChecked());
    EXPECT_EQ(f->edTop->text(), "0");
    EXPECT_EQ(f->edLeft->text(), "0");

    f->apPage->setCurrentWidget(f->paPaper);
    click(f->raTrs);
    for (int i = 0; i < 3; ++i)
        click(f->sbTop);
    // The working boxes and the boxes of the chosen paper move together. Up and left are negative:
    // three clicks up take 0 to -1.5, one down gives -1, and one left gives -0.5. The other
    // paper's box must stay at 0.
    EXPECT_EQ(f->edTop->text(), "-1.5");
    EXPECT_EQ(f->edTrsTop->text(), "-1.5");
    click(f->sbDown);
    click(f->sbLeft);
    EXPECT_EQ(f->edTrsTop->text(), "-1");
    EXPECT_EQ(f->edTrsLeft->text(), "-0.5");
    EXPECT_EQ(f->edTasTop->text(), "0");

    // Choosing another paper loads its own pair into the working boxes. Without that, the next
    // step would start from the previous paper's offsets. Going back further down must bring -1
    // and -0.5 again.
    click(f->raTas);
    EXPECT_EQ(f->edTop->text(), "0");
    for (int i = 0; i < 3; ++i)
        click(f->sbRight);
    click(f->sbDown);
    EXPECT_EQ(f->edTasLeft->text(), "1.5");
    EXPECT_EQ(f->edTasTop->text(), "0.5");
    click(f->raTrs);
    EXPECT_EQ(f->edTop->text(), "-1");
    EXPECT_EQ(f->edLeft->text(), "-0.5");

    click(f->raTRSForm);
    click(f->raTASA4);
    click(f->raTFSForm);
    click(f->sbIns);
    EXPECT_EQ(messages.texts, QStringList{u("전산용지 설정정보가 저장되었습니다.")});
    // There was a row before the save, so a count of 1 shows that it was replaced or updated and
    // not doubled.
    EXPECT_EQ(scalar("select count(*) as n from UO_PAPER where UD_PK = :k", {{"k", user}}), "1");
    // Pre-printed forms are stored as "T" and A4 as "F". The middle group carries the tax-free
    // choice of its own, but its offsets are the tax-invoice pair 1.5 and 0.5 in place of the 9s
    // set at the start. In the last group left comes before top, so -0.5 precedes -1.
    EXPECT_EQ(scalar("select UO_TAS_USE || '|' || UO_TAS_L || '|' || UO_TAS_T || '|' || UO_TFS_USE || '|' || UO_TFS_L"
                     " || '|' || UO_TFS_T || '|' || UO_TRS_USE || '|' || UO_TRS_L || '|' || UO_TRS_T as n"
                     " from UO_PAPER where UD_PK = :k",
                     {{"k", user}}),
              "F|1.5|0.5|T|1.5|0.5|T|-0.5|-1");
    // The main window must hold the same nine values at once, without a new sign-in.
    TfrmQVMain* m = mainWindow;
    EXPECT_EQ(QStringList({m->edTasUse->text(), m->edTasL->text(), m->edTasT->text(), m->edTfsUse->text(),
                           m->edTfsL->text(), m->edTfsT->text(), m->edTrsUse->text(), m->edTrsL->text(),
                           m->edTrsT->text()}),
              QStringList({"F", "1.5", "0.5", "T", "1.5", "0.5", "T", "-0.5", "-1"}));

    closeAndFlush(f);
    choose("N740");
    f = frmUserPageOption;
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->raTRSForm->isChecked());
    EXPECT_TRUE(f->raTASA4->isChecked());
    EXPECT_TRUE(f->raTFSForm->isChecked());
    EXPECT_EQ(f->edTrsTop->text(), "-1");
    EXPECT_EQ(f->edTrsLeft->text(), "-0.5");
    // The reopened screen starts on the tax-invoice paper again, so the working boxes show 0.5 and
    // 1.5 although the other paper was worked on as well.
    EXPECT_EQ(f->edTop->text(), "0.5");
    EXPECT_EQ(f->edLeft->text(), "1.5");
}

TEST_F(SettingsTest, PaperWithoutRowStartsOnA4AndEmptyWorkingBoxes)
{
    signInClient();
    // A row exists after the sign-in, so it has to be deleted to reach this case.
    exec("delete from UO_PAPER where UD_PK = :k", {{"k", user}});
    choose("N740");
    TfrmUserPageOption* f = frmUserPageOption;
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->raTRSA4->isChecked());
    EXPECT_TRUE(f->raTASA4->isChecked());
    EXPECT_TRUE(f->raTFSA4->isChecked());
    for (QLineEdit* e : {f->edTasLeft, f->edTasTop, f->edTrsLeft, f->edTrsTop})
        EXPECT_EQ(e->text(), "0");
    // Without a row the paper's own boxes read "0" while the working boxes stay empty. Stepping
    // must cope with that: empty counts as 0, so three steps up give -1.5 and one down gives -1.
    EXPECT_TRUE(f->edTop->text().isEmpty());
    for (int i = 0; i < 3; ++i)
        click(f->sbTop);
    EXPECT_EQ(f->edTop->text(), "-1.5");
    click(f->sbDown);
    EXPECT_EQ(f->edTasTop->text(), "-1");
    f->edTrsLeft->clear();   // an empty box is saved as 0
    click(f->sbIns);
    // The tax-free top copies the tax-invoice top, so -1 appears twice. The cleared box is stored
    // as 0, and A4 as "F".
    EXPECT_EQ(scalar("select UO_TAS_T || '|' || UO_TFS_T || '|' || UO_TRS_L || '|' || UO_TAS_USE as n from UO_PAPER"
                     " where UD_PK = :k",
                     {{"k", user}}),
              "-1|-1|0|F");
    EXPECT_EQ(f->edTrsLeft->text(), "0");
}

// --- user settings: server ---

TEST_F(SettingsTest, ServerPageSavedAndReadBack)
{
    signInClient();
    TfrmUserOption* f = openUserOption();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->sbTestSrv->isHidden());
    EXPECT_TRUE(f->edSip->text().isEmpty());
    EXPECT_EQ(f->edSip->maxLength(), 40);
    EXPECT_EQ(f->edSPath->maxLength(), 100);

    // The save checks the address first and then the folder. It stops at the first empty box and
    // puts the focus there, and the table stays empty until both are filled.
    click(f->sbIns);
    EXPECT_EQ(messages.last(), u(kNoIp));
    // The form's own focusWidget() is asked because it names the form's focused child even when
    // the window is not the active one, as can happen in a test run.
    EXPECT_EQ(f->focusWidget(), f->edSip);
    type(f->edSip, "192.168.0.10");
    click(f->sbIns);
    EXPECT_EQ(messages.last(), u(kNoFolder));
    EXPECT_EQ(f->focusWidget(), f->edSPath);
    EXPECT_EQ(scalar("select count(*) as n from uo_server"), "0");

    type(f->edSPath, "C:\\쿼비아\\");
    messages.clear();
    click(f->sbIns);
    EXPECT_EQ(messages.texts, QStringList{u("서버 접속정보가 저장되었습니다.")});
    // The second save has to replace the first. The count of 1 and the address read back after
    // reopening show that.
    type(f->edSip, "192.168.0.11");
    click(f->sbIns);
    EXPECT_EQ(scalar("select count(*) as n from uo_server"), "1");
    closeAndFlush(f);

    f = openUserOption();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edSip->text(), "192.168.0.11");
    EXPECT_EQ(f->edSPath->text(), u("C:\\쿼비아\\"));
}

TEST_F(SettingsTest, ServerPageOnTheMainPcShowsWhatToHandOut)
{
    signInClient();
    // A stored row that must not show: on the main PC the screen offers this PC's own address and
    // data folder instead. The flag is set before the opening because the boxes are filled as the
    // screen opens.
    exec("insert into uo_server (uo_ip, uo_path) values ('10.0.0.1', 'D:\\x')");
    setMainPc(true);
    TfrmUserOption* f = openUserOption();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->sbTestSrv->isHidden());
    EXPECT_EQ(f->edSPath->text(), QDir::toNativeSeparators(folder()));
    EXPECT_EQ(f->edSip->text(), LocalIPv4());
}

TEST_F(SettingsTest, ServerTestUsesItsOwnConnectionAndRefusesAddressesOutsideTheLan)
{
    signInClient();
    TfrmUserOption* f = openUserOption();
    ASSERT_TRUE(f);
    const Connections before = sessionConnections();
    // Both connections have to be open at the start. Otherwise an unchanged snapshot would say
    // nothing about whether the test left them alone.
    ASSERT_TRUE(before.mainOpen && before.refOpen);

    click(f->sbTestSrv);
    EXPECT_EQ(messages.last(), u(kNoIp));
    type(f->edSip, "localhost");
    click(f->sbTestSrv);
    EXPECT_EQ(messages.last(), u(kNoFolder));

    // The first two rows use a folder that works, so the address alone causes the refusal. The
    // third has a good address and a missing folder. The row that succeeds comes last, so the
    // earlier rows show that no failure ticks the box.
    struct Case { QString address, folder; const char* message; bool ticked; };
    const Case cases[] = {
        {"211.1.2.3", folder(), kNotLan, false},
        {"8.8.8.8", folder(), kNotLan, false},
        {"localhost", folder() + "/없는폴더", kNoDb, false},
        {"localhost", folder(), kServerOk, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString() + " " + c.folder.toStdString());
        messages.clear();
        type(f->edSip, c.address);
        type(f->edSPath, c.folder);
        click(f->sbTestSrv);
        EXPECT_EQ(messages.texts, QStringList{u(c.message)});
        EXPECT_EQ(f->chTestSrv->isChecked(), c.ticked);
        // The session's connections are as they were, and the test's own are gone.
        EXPECT_EQ(sessionConnections(), before);
    }
    // The session still works on its connections.
    EXPECT_EQ(scalar("select count(*) as n from hq1"), "1");
    EXPECT_EQ(scalar("select count(*) as n from uo_server"), "0");   // a test saves nothing
}

// --- user settings: service account ---

TEST_F(SettingsTest, ServiceTestOutcomes)
{
    // A valid account registered under another business number than the company's. It signs in
    // correctly and still has to be refused as a mismatch.
    sim->registerAccount("other", "pw2", "9999999999");
    signInClient();
    TfrmUserOption* f = openUserOption();
    ASSERT_TRUE(f);
    f->apList->setCurrentWidget(f->paSite);
    EXPECT_EQ(f->edLoginID->text(), "hanbit");
    EXPECT_EQ(f->edLoginPW->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f->edLoginID->maxLength(), 20);
    EXPECT_EQ(f->edLoginPW->maxLength(), 20);
    EXPECT_FALSE(f->chLogin->isChecked());

    // A null focus means that the row does not check the focus.
    struct Case { const char* id; const char* pw; bool failMemberCode; const char* message; QWidget* focus; };
    const Case cases[] = {
        {"", "x", false, "홈페이지 접속에 사용하는 로그인 ID를 입력해주십시오.", f->edLoginID},
        {"hanbit", "", false, "홈페이지 접속에 사용하는 비밀번호를 입력해주십시오.", f->edLoginPW},
        {"hanbit", "pw_1!", true, "사업자번호를 인식하지 못했습니다.", nullptr},
        {"other", "pw2", false, kEinMismatch, nullptr},       // -7
        {"hanbit", "wrong", false, kWrongPassword, nullptr},  // -8
        {"nobody", "pw", false, kWrongLogin, nullptr},        // any other result
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        messages.clear();
        type(f->edLoginID, c.id);
        type(f->edLoginPW, c.pw);
        // The failure is armed right before the click that uses it. This row has the right ID and
        // password, so only the failed call can explain its message.
        if (c.failMemberCode)
            sim->failNext("ShowMyCode");
        // Moves the focus away from both input boxes, so that a focus found there afterwards was
        // set by this row's check and not left over from an earlier one.
        f->sbExit->setFocus();
        click(f->sbTestSvc);
        EXPECT_EQ(messages.texts, QStringList{u(c.message)});
        EXPECT_FALSE(f->chLogin->isChecked());
        if (c.focus) {
            EXPECT_EQ(f->focusWidget(), c.focus);
        }
    }

    // 1: the account is right; a '_' in the password goes as the sign-in sends it.
    messages.clear();
    sim->clearCalls();
    type(f->edLoginID, "hanbit");
    type(f->edLoginPW, "pw_1!");
    click(f->sbTestSvc);
    EXPECT_EQ(messages.texts, QStringList{u(kLoginOk)});
    EXPECT_TRUE(f->chLogin->isChecked());
    // The call log was cleared before the click, so this is the full exchange of one test, in
    // order: the member code first, then the sign-in.
    EXPECT_EQ(sim->callNames(), (QStringList{"ShowMyCode", "QVStart2"}));
    // Neither call may carry the password with its '_' as typed. What is sent in its place is not
    // checked here.
    for (const ServiceCall& call : sim->calls())
        EXPECT_FALSE(call.args.contains("pw_1!")) << call.args.toStdString();
    // A failing test afterwards does not take the tick back.
    type(f->edLoginPW, "wrong");
    click(f->sbTestSvc);
    EXPECT_TRUE(f->chLogin->isChecked());
}

TEST_F(SettingsTest, ServiceAccountIsSavedOnlyAfterATestInTheSameOpening)
{
    signInClient();
    TfrmUserOption* f = openUserOption();
    ASSERT_TRUE(f);
    // The save button acts on the page that is current, so the page has to be chosen before sbIns
    // is clicked. The same holds for the stamp, text and program pages.
    f->apList->setCurrentWidget(f->paSite);

    type(f->edLoginID, "");
    click(f->sbIns);
    EXPECT_EQ(messages.last(), u("로그인 ID를 입력해주십시오."));
    EXPECT_EQ(f->focusWidget(), f->edLoginID);
    type(f->edLoginID, "hanbit2");
    type(f->edLoginPW, "");
    click(f->sbIns);
    EXPECT_EQ(messages.last(), u("로그인 비밀번호를 입력해주십시오."));
    EXPECT_EQ(f->focusWidget(), f->edLoginPW);
    type(f->edLoginPW, "pw%&3");
    // Both boxes are filled now, so the missing test is what stops the save. The stored account
    // must still be the old one.
    click(f->sbIns);
    EXPECT_EQ(messages.last(), u(kNoTest));
    EXPECT_EQ(scalar("select uo_id as n from uo_site"), "hanbit");

    // The account is registered with the company's business number, so the test passes and ticks
    // the box that the save looks for.
    sim->registerAccount("hanbit2", "pw%&3", "1234567890");
    click(f->sbTestSvc);
    ASSERT_TRUE(f->chLogin->isChecked());
    messages.clear();
    click(f->sbIns);
    EXPECT_EQ(messages.texts, QStringList{u("서비스 접속정보가 저장되었습니다.")});
    EXPECT_EQ(scalar("select count(*) as n from uo_site"), "1");
    EXPECT_EQ(scalar("select uo_id || '|' || uo_pw as n from uo_site"), "hanbit2|pw%&3");   // as typed
    // The session takes over the new account right away, so later service calls need no new
    // sign-in to find it.
    EXPECT_EQ(mainWindow->edLogInId->text(), "hanbit2");
    EXPECT_EQ(mainWindow->edLogInPW->text(), "pw%&3");
    closeAndFlush(f);

    // A new opening needs a new test.
    f = openUserOption();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edLoginID->text(), "hanbit2");
    EXPECT_EQ(f->edLoginPW->text(), "pw%&3");
    f->apList->setCurrentWidget(f->paSite);
    click(f->sbIns);
    EXPECT_EQ(messages.last(), u(kNoTest));
}

TEST_F(SettingsTest, ServiceTestWithoutBusinessNumberOpensTheCompanyAndCloses)
{
    signInClient();
    // The second value is ten characters long but has only nine digits, so a check of the length
    // alone would let it through.
    for (const char* ein : {"", "123 456789"}) {
        SCOPED_TRACE(ein);
        TfrmUserOption* f = openUserOption();
        ASSERT_TRUE(f);
        const int before = companyWindows;
        // The number is changed while the screen is already open, so it must be read when the test
        // button is clicked.
        mainWindow->edEinD->setText(ein);
        messages.clear();
        sim->clearCalls();
        click(f->sbTestSvc);
        EXPECT_EQ(messages.texts, QStringList{u("접속 정보를 검증하기 위해서는 사업자번호가 필요합니다.\r\r먼저 회사정보를 "
                                                "입력해주십시오.")});
        EXPECT_EQ(companyWindows, before + 1);
        // The business number is checked before anything is sent to the service.
        EXPECT_TRUE(sim->calls().empty());
        flushDeletes();
        // The screen closes itself here. The flush carries out the deferred deletion, and the next
        // pass gets a new screen.
        EXPECT_FALSE(frmUserOption);
    }
}

TEST_F(SettingsTest, LoginIdKeys)
{
    signInClient();
    TfrmUserOption* f = openUserOption();
    ASSERT_TRUE(f);
    f->apList->setCurrentWidget(f->paSite);
    for (int key : {Qt::Key_Return, Qt::Key_Down}) {
        // The key press moves the focus, so each pass has to put it back on the ID box first.
        f->edLoginID->setFocus();
        QTest::keyClick(f->edLoginID, Qt::Key(key));
        EXPECT_EQ(f->focusWidget(), f->edLoginPW) << key;
    }
    f->edLoginID->setFocus();
    QTest::keyClick(f->edLoginID, Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->sbExit);
}

// --- user settings: stamps ---

TEST(StampFileKind, ExtensionAfterTheLastDotOfTheName)
{
    using K = StampFile::Kind;
    // Dots in folder names do not count, nor do earlier dots in the file name, and case is
    // ignored. "stamp." has a dot with nothing behind it and is a wrong type, not a missing
    // extension. The difference shows on the screen: a wrong type gives a message, while a name
    // without a dot is passed over silently.
    const std::pair<const char*, K> cases[] = {
        {"C:/my.files/stamp.jpg", K::Picture}, {"/a/STAMP.JPG", K::Picture},  {"/a/stamp.jpeg", K::Picture},
        {"/a/Stamp.JpEg", K::Picture},         {"/a/도장.bmp", K::Picture},    {"/a/stamp.tar.bmp", K::Picture},
        {"/a/stamp.png", K::WrongType},        {"/a/stamp.jpg.png", K::WrongType}, {"/a/stamp.", K::WrongType},
        {"/my.files/stamp", K::NoExtension},   {"stamp", K::NoExtension},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(StampFile::kindOf(path), kind) << path;
}

TEST_F(SettingsTest, StampPicturesChosenSavedAndReadBack)
{
    signInClient();
    ASSERT_TRUE(QDir(folder()).mkpath("my.files"));
    // Writes a small red picture and returns its full path. The format is given explicitly because
    // Qt would otherwise choose it from the extension, which some of these names lack. A failed
    // write is reported with EXPECT, since ASSERT cannot leave a function that returns a value.
    auto make = [&](const QString& rel) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString path = folder() + "/" + rel;
        EXPECT_TRUE(img.save(path, "BMP")) << path.toStdString();   // the content is a picture whatever the name says
        return path;
    };
    const QString dotted = make("my.files/stamp.jpg");
    const QString jpeg = make("stamp.jpeg");
    const QString upper = make("STAMP.JPG");
    const QString bmp = make(u("도장.bmp"));
    const QString png = make("stamp.png");
    const QString bare = make("my.files/stamp");

    TfrmUserOption* f = openUserOption();
    ASSERT_TRUE(f);
    f->apList->setCurrentWidget(f->paStamp);
    EXPECT_TRUE(f->edStampEs->isReadOnly());

    // The rows build on each other: box is the text expected after the row, and a refused or
    // ignored file leaves the last accepted path standing. Accepted paths are shown with native
    // separators.
    struct Case { QString file; QString message; QString box; };
    const QString nat = QDir::toNativeSeparators(dotted);
    const Case cases[] = {
        {dotted, {}, nat},
        {png, u(kBadStamp), nat},
        {bare, {}, nat},                                      // a name without '.' is ignored
        {folder() + "/gone.jpg", u("파일을 찾을 수 없습니다."), nat},
        {jpeg, {}, QDir::toNativeSeparators(jpeg)},
        {upper, {}, QDir::toNativeSeparators(upper)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        messages.clear();
        chosen.push_back(c.file);
        click(f->sbFindEs);
        EXPECT_EQ(messages.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(f->edStampEs->text(), c.box);
    }
    // With the box still empty, the chooser starts in the data folder.
    EXPECT_EQ(chooserStarts.value(0), folder());
    EXPECT_FALSE(f->imStamp->pixmap().isNull());   // the last accepted picture is previewed

    chosen.push_back(bmp);
    click(f->sbFindTs);
    EXPECT_EQ(f->edStampTs->text(), QDir::toNativeSeparators(bmp));
    EXPECT_EQ(f->focusWidget(), f->edStampTs);

    // Clicking a box previews its picture, or nothing when its file is gone.
    f->edStampTa->setText(folder() + "/gone.bmp");
    // The path was put in directly, because the chooser route refuses a file that does not exist.
    // This is the state after a picture has been deleted from the disk.
    QTest::mouseClick(f->edStampTa, Qt::LeftButton);
    EXPECT_TRUE(f->imStamp->pixmap().isNull());
    QTest::mouseClick(f->edStampTs, Qt::LeftButton);
    EXPECT_FALSE(f->imStamp->pixmap().isNull());

    messages.clear();
    click(f->sbIns);
    EXPECT_EQ(messages.texts, QStringList{u("[도장파일 정보]가 저장되었습니다.")});
    click(f->sbIns);
    // Saved twice, yet one row: a second save replaces the first.
    EXPECT_EQ(scalar("select count(*) as n from uo_stamp where UD_PK = :k", {{"k", user}}), "1");
    closeAndFlush(f);

    f = openUserOption();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edStampEs->text(), QDir::toNativeSeparators(upper));
    EXPECT_EQ(f->edStampTs->text(), QDir::toNativeSeparators(bmp));
    // A path whose file is gone is saved and read back unchanged. It keeps its separators as set,
    // since it did not go through the chooser.
    EXPECT_EQ(f->edStampTa->text(), folder() + "/gone.bmp");
}

// A save that fails after its delete leaves the old row: delete and insert are one
// transaction. A check on the test's own database makes the insert fail.
TEST_F(SettingsTest, FailedSavesKeepTheOldRow)
{
    signInClient();
    // Each check rejects a single marker value, so the first saves below pass and a later one
    // fails at its insert, when the old row has already been deleted.
    exec("alter table uo_stamp add constraint ck_test_stamp check (UO_StampEs <> 'bad.jpg')");
    exec("alter table UO_TEXT add constraint ck_test_text check (UO_TextTa <> 'bad')");
    UserSettingsStore::saveStamp(frmDM1->main(), user, {"a.jpg", "b.jpg", "c.jpg"});
    PrintTexts old;
    old.ta = "old";
    UserSettingsStore::saveTexts(frmDM1->main(), user, old, false);

    TfrmUserOption* f = openUserOption();
    ASSERT_TRUE(f);
    f->apList->setCurrentWidget(f->paStamp);
    f->edStampEs->setText("bad.jpg");
    f->edStampTs->setText("new.jpg");
    click(f->sbIns);
    ASSERT_EQ(messages.texts.size(), 1);   // the error, through the main window's handler
    EXPECT_NE(messages.last(), u("[도장파일 정보]가 저장되었습니다."));
    // The three names are joined without a separator. All of them must be the old ones, including
    // the box that was not changed on the screen.
    EXPECT_EQ(scalar("select UO_StampEs || UO_StampTs || UO_StampTa as n from uo_stamp where UD_PK = :k", {{"k", user}}),
              "a.jpgb.jpgc.jpg");
    EXPECT_EQ(f->edStampTs->text(), "new.jpg");   // the screen keeps what was typed

    PrintTexts bad;
    bad.ta = "bad";
    // Called directly, the store passes the database error on to its caller. From the screen, the
    // same kind of error ends up as a message.
    EXPECT_THROW(UserSettingsStore::saveTexts(frmDM1->main(), user, bad, false), DbError);
    EXPECT_EQ(scalar("select UO_TextTa as n from UO_TEXT where UD_PK = :k", {{"k", user}}), "old");
}

// --- user settings: texts ---

TEST_F(SettingsTest, PrintTextsSavedPerUserAndReadBack)
{
    signInClient();
    TfrmUserOption* f = openUserOption();
    ASSERT_TRUE(f);
    f->apList->setCurrentWidget(f->paText);
    for (QLineEdit* e : {f->edTextEs[0], f->edTextTs1, f->edTextTa})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_FALSE(f->chPrtRec->isChecked());
    EXPECT_FALSE(f->chPrtPrc->isChecked());
    EXPECT_EQ(f->edTextEs[0]->maxLength(), 100);

    for (int i = 0; i < 4; ++i) {
        type(f->edTextEs[i], u("견적 비고 ") + QString::number(i + 1));
        type(f->edTextPo[i], u("발주 특기 ") + QString::number(i + 1));
    }
    type(f->edTextTs1, u("항상 감사합니다"));
    type(f->edTextTs2, u("입금계좌: 국민 123-45"));
    type(f->edTextTa, u("세금계산서 문구"));
    type(f->edTextTf, u("계산서 문구"));
    click(f->chPrtRec);
    click(f->sbIns);
    EXPECT_EQ(messages.texts, QStringList{u("[인쇄옵션:문구]가 저장되었습니다.")});
    // The two flags are stored in opposite senses: a ticked chPrtRec gives "Y", while a ticked
    // chPrtPrc gives "N". With only the first ticked the result is "YY", and with only the second
    // ticked, as in the next save, it is "NN". The empty middle part shows that the row is not
    // marked as shared.
    EXPECT_EQ(scalar("select UO_PRT_REC || UO_PRT_PRC || '|' || coalesce(UO_TextGlobal, '') || '|' || UO_TextPo4 as n"
                     " from UO_TEXT where UD_PK = :k",
                     {{"k", user}}),
              u("YY||발주 특기 4"));

    click(f->chPrtRec);
    click(f->chPrtPrc);
    click(f->sbIns);
    EXPECT_EQ(scalar("select count(*) as n from UO_TEXT where UD_PK = :k", {{"k", user}}), "1");
    EXPECT_EQ(scalar("select UO_PRT_REC || UO_PRT_PRC as n from UO_TEXT where UD_PK = :k", {{"k", user}}), "NN");
    closeAndFlush(f);

    f = openUserOption();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edTextEs[2]->text(), u("견적 비고 3"));
    EXPECT_EQ(f->edTextPo[0]->text(), u("발주 특기 1"));
    EXPECT_EQ(f->edTextTs2->text(), u("입금계좌: 국민 123-45"));
    EXPECT_EQ(f->edTextTf->text(), u("계산서 문구"));
    EXPECT_FALSE(f->chPrtRec->isChecked());
    EXPECT_TRUE(f->chPrtPrc->isChecked());

    // The button leads to the page where shared or separate texts are chosen and puts the focus on
    // that choice.
    click(f->sbMove);
    EXPECT_EQ(f->apList->currentWidget(), f->paSW);
    EXPECT_EQ(f->focusWidget(), f->raLocal);
}

TEST_F(SettingsTest, SharedTextsAreChangedOnlyOnTheMainPc)
{
    // Written before the sign-in, so that the session starts with shared texts.
    writeAnsi("SW.ini", {"[SW]", "UseText=G"});
    signInClient();
    ASSERT_EQ(mainWindow->edUseText->text(), "G");
    // The shared row belongs to another user and is recognised by its "S" mark. The signed-in user
    // has no row, so whatever the screen shows must come from this one. The stored "N" appears as
    // a tick in chPrtPrc.
    exec("insert into UO_TEXT (UD_PK, UO_TextEs1, UO_PRT_REC, UO_PRT_PRC, UO_TextGlobal)"
         " values ('other', :t, 'Y', 'N', 'S')",
         {{"t", u("공용 비고")}});
    TfrmUserOption* f = openUserOption();
    ASSERT_TRUE(f);
    f->apList->setCurrentWidget(f->paText);
    EXPECT_EQ(f->edTextEs[0]->text(), u("공용 비고"));
    EXPECT_TRUE(f->chPrtRec->isChecked());
    EXPECT_TRUE(f->chPrtPrc->isChecked());

    type(f->edTextEs[0], u("바꾼 비고"));
    click(f->sbIns);
    EXPECT_EQ(messages.texts, QStringList{u(kSharedTexts)});
    // The refused save must not leave a row of the user's own behind.
    EXPECT_EQ(scalar("select count(*) as n from UO_TEXT where UD_PK = :k", {{"k", user}}), "0");

    // The screen stays open while the flag changes, so the right to save is decided at the click
    // and not at the opening. The saved row carries the user's own key and the shared mark.
    setMainPc(true);
    messages.clear();
    click(f->sbIns);
    EXPECT_EQ(messages.texts, QStringList{u("[인쇄옵션:문구]가 저장되었습니다.")});
    EXPECT_EQ(scalar("select UO_TextGlobal || UO_TextEs1 as n from UO_TEXT where UD_PK = :k", {{"k", user}}),
              u("S바꾼 비고"));
}

// --- user settings: SW.ini ---

TEST_F(SettingsTest, ProgramDefaultsReadFromTheFile)
{
    signInClient();
    // Missing or unknown entries fall back: no FindCust selects raCustC, no UseText means separate
    // texts, no FindProd gives the standard product column. Round2 is a code and not the unit
    // itself: 3 gives 100 and 4 gives 1000, while no value, or 9, gives 1.
    struct Case { QStringList lines; const char* unit; bool person, shared, round; const char* prod; };
    const Case cases[] = {
        {{"[SW]", "FindCust=P", "UseText=G", "Round1=1", "FindProd=메모"}, "1", true, true, true, "메모"},
        {{"[SW]", "FindCust=C", "Round1=0", "Round2=9"}, "1", false, false, false, "상품명"},
        {{"[SW]", "Round2=3", "FindProd=상품코드"}, "100", false, false, false, "상품코드"},
        {{"[SW]", "Round2=4", "UseText=L"}, "1000", false, false, false, "상품명"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(' ').toStdString());
        writeAnsi("SW.ini", c.lines);
        // Reopening is enough to pick up each new file, because the screen reads it as it opens.
        // No new sign-in is needed.
        TfrmUserOption* f = openUserOption();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->coRound->currentText(), c.unit);
        EXPECT_EQ(f->raCustP->isChecked(), c.person);
        EXPECT_EQ(f->raCustC->isChecked(), !c.person);
        EXPECT_EQ(f->raGlobal->isChecked(), c.shared);
        EXPECT_EQ(f->raLocal->isChecked(), !c.shared);
        EXPECT_EQ(f->chRound->isChecked(), c.round);
        EXPECT_EQ(f->coRefProd->currentText(), u(c.prod));
        EXPECT_FALSE(f->coRound->isEditable());
        EXPECT_FALSE(f->coRefProd->isEditable());
        closeAndFlush(f);
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();

    // A file that cannot be read.
    ASSERT_TRUE(QFile::remove(file("SW.ini")));
    // A folder with the file's name exists but cannot be read as a file. The screen must report
    // that once and still open with its defaults.
    ASSERT_TRUE(QDir(folder()).mkdir("SW.ini"));
    TfrmUserOption* f = openUserOption();
    ASSERT_TRUE(f);
    EXPECT_EQ(messages.texts, QStringList{u("프로그램 설정 파일를 읽을 수 없습니다.")});
    EXPECT_TRUE(f->raCustC->isChecked());
    EXPECT_EQ(f->coRound->currentText(), "1");
}

TEST_F(SettingsTest, ProgramDefaultsWrittenAsAnsiAndTakenIntoTheSession)
{
    signInClient();
    // The shared row is there from the start but stays hidden while the session uses texts per
    // user.
    exec("insert into UO_TEXT (UD_PK, UO_TextEs1, UO_TextGlobal) values ('other', :t, 'S')", {{"t", u("공용 비고")}});
    TfrmUserOption* f = openUserOption();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->edTextEs[0]->text().isEmpty());   // per-user texts: this user has none
    f->apList->setCurrentWidget(f->paSW);
    click(f->raCustP);
    click(f->raGlobal);
    click(f->chRound);
    f->coRound->setCurrentText("1000");
    f->coRefProd->setCurrentText(u("상품코드"));
    click(f->sbIns);
    EXPECT_EQ(messages.texts, QStringList{u("프로그램 설정이 저장되었습니다.")});

    QFile sw(file("SW.ini"));
    ASSERT_TRUE(sw.open(QIODevice::ReadOnly));
    // The bytes are compared without any newline translation, which fixes the order of the keys,
    // the CRLF line ends and the ANSI encoding of the Hangul value. The unit 1000 is written as
    // code 4, matching what the reading test expects.
    EXPECT_EQ(sw.readAll(), AnsiFile::encode(u("[SW]\r\nFindCust=P\r\nUseText=G\r\nRound1=1\r\nRound2=4\r\nFindProd=상품코드\r\n")));
    TfrmQVMain* m = mainWindow;
    EXPECT_EQ(m->edFindCust->text(), "P");
    EXPECT_EQ(m->edUseText->text(), "G");
    EXPECT_TRUE(m->chRound->isChecked());
    EXPECT_EQ(m->coRound->currentText(), "1000");
    EXPECT_EQ(m->edFindProd->text(), u("상품코드"));
    EXPECT_EQ(f->edTextEs[0]->text(), u("공용 비고"));   // the text page follows the new choice

    // Switching back in the same opening checks the other direction: the session follows again,
    // and the text page drops the shared text for this user's own, of which there is none.
    click(f->raCustC);
    click(f->raLocal);
    click(f->chRound);
    f->coRound->setCurrentText("10");
    click(f->sbIns);
    EXPECT_EQ(m->edFindCust->text(), "C");
    EXPECT_EQ(m->edUseText->text(), "L");
    EXPECT_FALSE(m->chRound->isChecked());
    EXPECT_EQ(m->coRound->currentText(), "10");
    EXPECT_TRUE(f->edTextEs[0]->text().isEmpty());
}
