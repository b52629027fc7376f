/*
 * Signs in through the real window or calls single loaders of the main window, then compares its
 * fields, the recorded messages, the database rows and the requests the simulated service
 * received. A full sign-in loads the company first and then the service data, settings files and
 * paper offsets; a missing company stops it, while a failed service call does not. The
 * table-driven tests reuse one main window for all their rows. Each pass therefore has to reset
 * whatever the previous one left behind, or an old value could satisfy the new check.
 */
#include "SessionFixture.h"

#include "data/DM1.h"
#include "service/ServiceSimulation.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"
#include "shell/SessionState.h"
#include "shell/ScreenRegistry.h"
#include "shell/Session.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

namespace {
// The tests compare these texts whole, including the \r line breaks, so a change of wording in the
// program has to be repeated here.
const char* const kNoMemberCode = "회원코드를 확인할 수 없습니다.";
const char* const kNoServiceAccount =
    "서비스 접속정보가 입력되지 않았습니다.\r\r서버 사용자가 서비스 접속정보를 확인해야합니다.";
const char* const kNoServer = "서버를 조회할 수 없습니다.";
const char* const kNoSender = "발신번호를 조회할 수 없습니다.\r인터넷 연결을 확인해주십시오.";
const char* const kNoDate = "오늘 날짜를 조회할 수 없습니다.\r인터넷 연결을 확인해주십시오.";

QString u(const char* s)
{
    return QString::fromUtf8(s);
}
}

// Parts are compared as numbers: 2021.10.1 is newer than 2021.9.5 because 10 > 9, although a text
// comparison would say the opposite. A missing part counts as zero, so 2021.11.1 equals
// 2021.11.1.0, and outer blanks are ignored.
TEST(SessionVersions, CompareByNumericParts)
{
    struct Case { const char* a; const char* b; int expected; };
    const Case cases[] = {
        {"2021.10.1", "2021.9.5", 1},
        {"2021.11.10.0", "2021.11.1.3", 1},
        {"2021.11.1.3", "2021.11.1.3", 0},
        {"2021.11.1", "2021.11.1.0", 0},
        {"2021.11.1", "2021.11.1.1", -1},
        {"2021.12.1.0", "2021.11.1.3", 1},
        {"2020.12.31.9", "2021.1.1.0", -1},
        {" 2022.1.1.0 ", "2021.11.1.3", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Session::compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, which also covers the equal pairs, where 0
        // stays 0.
        EXPECT_EQ(Session::compareVersions(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

// Sign-in through the real window fills every state field from the company row, the
// service, the settings files and the user's paper row.
TEST_F(SessionTest, SignInFillsTheStateFields)
{
    insertCompany();
    setServiceAccount("hanbit", "pw_1!");
    writeAnsi("InfoPrt.dat", {"회계실 레이저"});
    // Round2 is a position in the list of rounding units 1, 10, 100 and 1000, so the 3 here has to
    // show as "100" below.
    writeAnsi("SW.ini", {"[SW]", "FindCust=P", "UseText=G", "Round1=1", "Round2=3", "FindProd=상품명"});
    writeAnsi("BPath.ini", {"[Path]", "Backup2Path=D:\\백업"});
    // The notice screen depends on this local date and still opens on it. The date shown in the
    // window comes from the service instead, which is why 2024-03-15 is expected there.
    today = QDate(2021, 9, 20);
    registerScreens({"frmShowPost"});

    signIn();

    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
    TfrmQVMain* w = mainWindow;
    EXPECT_EQ(w->edPK->text(), "20240101000000000");
    EXPECT_EQ(w->edCName->text(), u("(주)한빛상사"));
    EXPECT_EQ(w->edEin->text(), "123-45-67890");
    // The business number without its hyphens; the service requests use this form.
    EXPECT_EQ(w->edEinD->text(), "1234567890");
    EXPECT_EQ(w->edEin2->text(), "0001");
    EXPECT_EQ(w->edRate->text(), "10");
    EXPECT_EQ(VatRate, 10);
    EXPECT_EQ(w->edPn->text(), "02-123-4567");
    EXPECT_EQ(w->edFax->text(), "02-123-4568");
    EXPECT_EQ(w->edCpOrg->text(), u("회계팀"));
    EXPECT_EQ(w->edCpName->text(), u("김민수"));
    EXPECT_EQ(w->edCpPn->text(), "010-1111-2222");
    EXPECT_EQ(w->edCpMail->text(), "kim@hanbit.kr");
    EXPECT_TRUE(w->chPostSMS->isChecked());
    EXPECT_EQ(w->windowTitle(), u("(주)한빛상사님의 성공을 응원합니다. - 쿼비아 [추가PC용]"));

    EXPECT_EQ(w->edLogInId->text(), "hanbit");
    EXPECT_EQ(w->edLogInPW->text(), "pw_1!");
    EXPECT_EQ(w->edMBCode->text(), "HB01");
    EXPECT_TRUE(w->chOnLine->isChecked());
    EXPECT_TRUE(sim->sessionOpen());
    EXPECT_EQ(w->edPostTN->text(), "0212345678");
    EXPECT_EQ(w->edToday->text(), "20240315");
    EXPECT_EQ(w->laDate->text(), u(" 오늘 날짜 : 2024-03-15"));

    EXPECT_EQ(w->mePrt->toPlainText(), u("회계실 레이저"));
    EXPECT_EQ(w->coPrt->count(), 0);   // the list is read only when no printer is set
    EXPECT_EQ(w->edFindCust->text(), "P");
    EXPECT_EQ(w->edUseText->text(), "G");
    EXPECT_TRUE(w->chRound->isChecked());
    EXPECT_EQ(w->coRound->currentText(), "100");
    EXPECT_EQ(w->edFindProd->text(), u("상품명"));
    EXPECT_EQ(w->edBackup2->text(), u("D:\\백업"));

    for (QLineEdit* e : {w->edTasUse, w->edTfsUse, w->edTrsUse})
        EXPECT_EQ(e->text(), "F");
    // This user has no paper row before the sign-in, so the offsets are the defaults, and the two
    // queries below check that the same defaults were stored.
    for (QLineEdit* e : {w->edTasL, w->edTasT, w->edTfsL, w->edTfsT, w->edTrsL, w->edTrsT})
        EXPECT_EQ(e->text(), "0");
    const QString key = w->edUserPK->text();
    EXPECT_EQ(scalar("select count(*) as n from UO_PAPER where UD_PK = :k", {{"k", key}}), "1");
    EXPECT_EQ(scalar("select UO_TRS_USE || UO_TAS_L || UO_TFS_T as n from UO_PAPER where UD_PK = :k", {{"k", key}}), "F00");

    EXPECT_TRUE(screen("frmShowPost"));

    // The service sees the calls in the set-up's order; the password goes unescaped.
    EXPECT_EQ(sim->callNames(), (QStringList{"QVState", "QVClose", "ConnOptionXml", "ConnOption", "ShowMyCode", "QVStart2",
                                             "VerifyIdEin", "QVState", "CustomF01", "CustomF01", "CustomF01"}));
    // These are the arguments of the three CustomF01 calls above: 60 asks for the newest version
    // with the server file's key, 25 for the sender number with account and business number, and
    // 31 for the date with nothing after its separator.
    EXPECT_EQ(sim->requests(), (QStringList{"60_1234-5678-9012", "25_hanbit_1234567890", "31_"}));
}

// Each failing service call shows its own message (or none), leaves its fields empty,
// and the remaining loaders still run.
TEST_F(SessionTest, ServiceFailuresShowTheirMessagesAndTheRestRuns)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QStringList expectedMessages;
        std::function<void(TfrmQVMain*)> check;
    };
    // Failures that show no message still have to leave the online box unchecked. For request 25
    // the reply "0_" means that nothing was found and is no error, while a reply without a
    // separator is taken whole after trimming.
    const std::vector<Case> cases = {
        {"member code",
         [this] { sim->fail("ShowMyCode"); },
         {u(kNoMemberCode)},
         [](TfrmQVMain* w) {
             EXPECT_TRUE(w->edMBCode->text().isEmpty());
             EXPECT_FALSE(w->chOnLine->isChecked());
         }},
        {"wrong password",
         [this] { sim->registerAccount("hanbit", "other", "1234567890"); },
         {},
         [](TfrmQVMain* w) {
             EXPECT_EQ(w->edMBCode->text(), "HB01");
             EXPECT_FALSE(w->chOnLine->isChecked());
         }},
        {"account of another company",
         [this] { sim->fail("VerifyIdEin", ServiceSimulation::EinMismatch); },
         {},
         [](TfrmQVMain* w) { EXPECT_FALSE(w->chOnLine->isChecked()); }},
        {"no service account",
         [this] { exec("delete from uo_site"); },
         {u(kNoServiceAccount)},
         [](TfrmQVMain* w) {
             EXPECT_TRUE(w->edLogInId->text().isEmpty());
             EXPECT_FALSE(w->chOnLine->isChecked());
             // Without an account the sender number stays empty too, and its own failure message
             // is not shown in addition.
             EXPECT_TRUE(w->edPostTN->text().isEmpty());
         }},
        {"newest version", [this] { sim->failRequest(60); }, {u(kNoServer)}, {}},
        {"sender number",
         [this] { sim->failRequest(25); },
         {u(kNoSender)},
         [](TfrmQVMain* w) { EXPECT_TRUE(w->edPostTN->text().isEmpty()); }},
        {"no sender number registered",
         [this] { sim->setReply(25, "0_"); },
         {},
         [](TfrmQVMain* w) { EXPECT_TRUE(w->edPostTN->text().isEmpty()); }},
        {"sender number without separator",
         [this] { sim->setReply(25, " 0311112222 "); },
         {},
         [](TfrmQVMain* w) { EXPECT_EQ(w->edPostTN->text(), "0311112222"); }},
        {"service date",
         [this] { sim->failRequest(31); },
         {u(kNoDate)},
         [](TfrmQVMain* w) {
             EXPECT_TRUE(w->edToday->text().isEmpty());
             EXPECT_EQ(w->laDate->text(), u(" 날짜 :"));
         }},
        {"service date nothing found",
         [this] { sim->setReply(31, "0_"); },
         {},
         [](TfrmQVMain* w) { EXPECT_TRUE(w->edToday->text().isEmpty()); }},
        {"service date with trailing fields",
         [this] { sim->setReply(31, "20231231123_0930_x"); },
         {},
         [](TfrmQVMain* w) {
             // The first eight characters of the first field are the date, so "20231231123" gives
             // 20231231 and the fields after the underscore are ignored.
             EXPECT_EQ(w->edToday->text(), "20231231");
             EXPECT_EQ(w->laDate->text(), u(" 오늘 날짜 : 2023-12-31"));
         }},
    };
    // The same user signs in for every case, so this key finds the paper row each time.
    const QString key = addUser("kim", "secret", {});
    insertCompany();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back everything a case may have changed: the stored account, its password at the
        // service and the injected failures. Deleting the paper rows makes the later count of 1
        // prove that this very sign-in created the row.
        setServiceAccount("hanbit", "pw_1!");
        sim->registerAccount("hanbit", "pw_1!", "1234567890");
        sim->clearInjections();
        exec("delete from UO_PAPER");
        messages.clear();
        // Has to follow the resets above, which would otherwise undo the failure it sets up.
        c.prepare();
        // A successful sign-in closes the window, so later passes have to open a new one.
        if (!frmLogIn)
            WindowRegistry::showChild(frmLogIn, [] { return new TfrmLogIn; });
        // Removes the date written by the previous pass; the failing date request expects to find
        // this bare label.
        mainWindow->laDate->setText(u(" 날짜 :"));
        signIn("kim", "secret");
        EXPECT_EQ(messages.texts, c.expectedMessages);
        if (c.check)
            c.check(mainWindow);
        // The loaders after the failing one ran.
        EXPECT_EQ(mainWindow->edFindCust->text(), "C");
        EXPECT_EQ(mainWindow->edTrsUse->text(), "F");
        EXPECT_EQ(scalar("select count(*) as n from UO_PAPER where UD_PK = :k", {{"k", key}}), "1");
    }
}

// The missing company row is reported once, the company window is opened, and the set-up stops
// there. The stored service account is not even read into its field, no service call is made and
// no paper row is created.
TEST_F(SessionTest, WithoutCompanyTheCompanyWindowOpensAndNothingElseRuns)
{
    setServiceAccount("hanbit", "pw_1!");
    signIn();
    EXPECT_EQ(messages.texts, QStringList{u("등록된 회사정보가 없습니다.\r회사정보를 입력해주십시오.")});
    EXPECT_EQ(companyWindows, 1);
    EXPECT_TRUE(mainWindow->edPK->text().isEmpty());
    EXPECT_TRUE(mainWindow->edLogInId->text().isEmpty());
    EXPECT_TRUE(sim->calls().empty());
    EXPECT_EQ(scalar("select count(*) as n from UO_PAPER"), "0");
}

// A company row with an empty name still fills its own fields, but the service is not contacted
// and the window title stays as it was.
TEST_F(SessionTest, CompanyWithoutNameMakesNoServiceRequest)
{
    CompanyRow row;
    row.cname.clear();
    row.sms = "F";
    insertCompany(row);
    const QString caption = mainWindow->windowTitle();
    signIn();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(mainWindow->edPK->text(), row.pk);
    EXPECT_EQ(mainWindow->edEinD->text(), "1234567890");
    EXPECT_FALSE(mainWindow->chPostSMS->isChecked());
    EXPECT_EQ(mainWindow->windowTitle(), caption);
    EXPECT_TRUE(sim->calls().empty());
    EXPECT_TRUE(mainWindow->edToday->text().isEmpty());
}

// A whole number is accepted after trimming, so " 7 " gives 7, and "0" is a valid rate that must
// not be mistaken for a missing one. Anything else gives 10 with a single message, while the rate
// box keeps the text from the database.
TEST_F(SessionTest, RateThatIsNotWholeFallsBackToTenOnce)
{
    struct Case { const char* rate; int vat; bool told; };
    const Case cases[] = {{"10.5", 10, true}, {"abc", 10, true}, {"", 10, true}, {"0", 0, false}, {" 7 ", 7, false}};
    setServiceAccount("hanbit", "pw_1!");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        exec("delete from hq1");
        CompanyRow row;
        row.rate = c.rate;
        insertCompany(row);
        messages.clear();
        // A value no case expects, so a 10 left by the previous pass cannot make the check
        // succeed.
        VatRate = -1;
        if (!frmLogIn)
            WindowRegistry::showChild(frmLogIn, [] { return new TfrmLogIn; });
        signIn();
        EXPECT_EQ(VatRate, c.vat);
        EXPECT_EQ(mainWindow->edRate->text(), QString::fromUtf8(c.rate));
        EXPECT_EQ(messages.texts.size(), c.told ? 1 : 0) << messages.texts.join(" | ").toStdString();
        if (c.told) {
            EXPECT_TRUE(messages.texts[0].contains(u("부가세율 10%"))) << messages.texts[0].toStdString();
        }
        // The rest of the set-up ran.
        EXPECT_EQ(mainWindow->edToday->text(), "20240315");
        EXPECT_EQ(mainWindow->edTasUse->text(), "F");
    }
}

// The question appears only when the service's version is higher by number: 2021.10.1 is offered
// to 2021.9.5, but 2021.9.9.9 is not offered to 2021.11.1.3. An empty version means nothing was
// found and asks nothing.
TEST_F(SessionTest, UpdateQuestionByNumericVersion)
{
    struct Case { const char* ver; const char* newest; bool asked; };
    const Case cases[] = {
        {"2021.11.1.3", "2021.11.1.3", false},
        {"2021.11.1.3", "2021.11.10.0", true},
        {"2021.11.1.3", "2021.9.9.9", false},
        {"2021.9.5", "2021.10.1", true},
        {"2021.11.1.3", "", false},   // nothing found
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ver) + " / " + c.newest);
        sim->setNewestVersion(c.newest, "2021-12-01");
        mainWindow->edVer->setText(c.ver);
        messages.clear();
        messages.answers = {Msg::ResultNo};
        // "N" is returned both when the user declines and when there is nothing to ask, so only
        // the message count below tells the two apart.
        EXPECT_EQ(mainWindow->ShowUpdate(), "N");
        ASSERT_EQ(messages.texts.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(messages.texts[0], u("최신 버전의 프로그램이 있습니다.\r업데이트 날짜 : 2021-12-01\r\r"
                                           "지금 업데이트 파일을 받으시겠습니까?\r\r[Yes]를 클릭하시면, 프로그램이 종료됩니다."));
            EXPECT_EQ(messages.requests[0].kind, Msg::Kind::Information);
            EXPECT_EQ(messages.requests[0].buttons, Msg::Buttons::YesNo);
        }
    }
    messages.clear();
    sim->setNewestVersion("2099.1.1.0", "2099-01-01");
    messages.answers = {Msg::ResultYes};
    EXPECT_EQ(mainWindow->ShowUpdate(), "Y");
}

// Yes to the update question at sign-in does what the question says: the program ends.
TEST_F(SessionTest, UpdateYesAtSignInEndsTheProgram)
{
    insertCompany();
    setServiceAccount("hanbit", "pw_1!");
    sim->setNewestVersion("2022.1.1.0", "2022-01-03");
    // Becomes null when the window is deleted, which the plain `mainWindow` pointer cannot show.
    QPointer<TfrmQVMain> guard(mainWindow);
    messages.answer(Msg::ResultYes);
    signIn();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(frmQVMain);
    EXPECT_FALSE(guard);
    // The window no longer exists, so the fixture must not keep its address.
    mainWindow = nullptr;
    // Nothing after the question ran.
    EXPECT_EQ(sim->requests(), QStringList{"60_1234-5678-9012"});
}

TEST_F(SessionTest, UpdateNoAtSignInGoesOn)
{
    insertCompany();
    setServiceAccount("hanbit", "pw_1!");
    sim->setNewestVersion("2022.1.1.0", "2022-01-03");
    messages.answer(Msg::ResultNo);
    signIn();
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(frmQVMain);
    // The date is loaded after the update question, so a filled field shows that the set-up went
    // on.
    EXPECT_EQ(mainWindow->edToday->text(), "20240315");
}

TEST_F(SessionTest, SettingsFilesGiveTheirDefaults)
{
    struct Case {
        const char* name;
        QStringList lines;   // empty: no file
        const char *findCust, *useText;
        bool round;
        const char *roundUnit, *findProd;
    };
    // Names of sections and entries match in any case, but values do not: "p" is not "P" and gives
    // the default C. Entries under another section are ignored. The unit is read even when
    // rounding is off, so Round2=2 alone shows "10", while a 5 lies outside the list and gives
    // "1".
    const Case cases[] = {
        {"missing file", {}, "C", "L", false, "1", ""},
        {"every value", {"[SW]", "FindCust=P", "UseText=G", "Round1=1", "Round2=4", "FindProd=규격"}, "P", "G", true, "1000", "규격"},
        {"unknown values", {"[SW]", "FindCust=p", "UseText=X", "Round1=2", "Round2=5"}, "C", "L", false, "1", ""},
        {"other section", {"[Other]", "FindCust=P", "[SW]", "Round2=2"}, "C", "L", false, "10", ""},
        {"names in any case", {"[sw]", "findcust=P", "ROUND1=1", "round2 = 2"}, "P", "L", true, "10", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file("SW.ini"));
        if (!c.lines.isEmpty())
            writeAnsi("SW.ini", c.lines);
        // Moves the box off its first entry, so the default "1" has to be set by the loader.
        mainWindow->coRound->setCurrentIndex(2);
        mainWindow->ShowUO_SW();
        EXPECT_EQ(mainWindow->edFindCust->text(), c.findCust);
        EXPECT_EQ(mainWindow->edUseText->text(), c.useText);
        EXPECT_EQ(mainWindow->chRound->isChecked(), c.round);
        EXPECT_EQ(mainWindow->coRound->currentText(), c.roundUnit);
        EXPECT_EQ(mainWindow->edFindProd->text(), QString::fromUtf8(c.findProd));
    }

    // A missing file has to clear the old path instead of leaving it in place.
    mainWindow->edBackup2->setText("old");
    mainWindow->ShowBackup2();
    EXPECT_TRUE(mainWindow->edBackup2->text().isEmpty());
    writeAnsi("BPath.ini", {"[Path]", "Backup2Path=E:\\자료\\백업"});
    mainWindow->ShowBackup2();
    EXPECT_EQ(mainWindow->edBackup2->text(), u("E:\\자료\\백업"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(SessionTest, PrinterFromFileOrTheSystemList)
{
    struct Case {
        const char* name;
        QStringList file;     // empty: no file
        QStringList system;
        QString memo;
        int listed;
    };
    // A first line with text is the printer, and the system list is then not loaded. If that line
    // is empty or the file is missing, the first installed printer takes its place and the list is
    // filled; later lines such as "keep" stay. With no printers at all, both remain empty.
    const std::vector<Case> cases = {
        {"file names the printer", {"회계실 레이저", "second"}, {"A", "B"}, u("회계실 레이저\nsecond"), 0},
        {"no file", {}, {u("사무실 프린터"), "PDF"}, u("사무실 프린터"), 2},
        {"empty first line", {"", "keep"}, {"A"}, "A\nkeep", 1},
        {"no printer installed", {}, {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file("InfoPrt.dat"));
        if (!c.file.isEmpty())
            writeAnsi("InfoPrt.dat", c.file);
        printers = c.system;
        mainWindow->mePrt->clear();
        mainWindow->coPrt->clear();
        mainWindow->ShowPrt();
        EXPECT_EQ(mainWindow->mePrt->toPlainText(), c.memo);
        EXPECT_EQ(mainWindow->coPrt->count(), c.listed);
    }
}

TEST_F(SessionTest, PaperRowIsKeptOrReplacedByTheDefault)
{
    const QString key = addUser("kim", "secret", {});
    // No sign-in takes place here, so the loader is given its user through the session state.
    Session::edit().userPk = key;
    // The tax-free offsets 99 and 98 differ from the tax invoice's 12 and -3, so the check can
    // tell which pair the loader used.
    const QString insert =
        "insert into UO_PAPER (UD_PK, UO_TAS_USE, UO_TAS_L, UO_TAS_T, UO_TFS_USE, UO_TFS_L, UO_TFS_T,"
        " UO_TRS_USE, UO_TRS_L, UO_TRS_T) values (:k, 'T', '12', '-3', :tfs, '99', '98', 'T', '5', '7')";
    exec(insert, {{"k", key}, {"tfs", "T"}});
    mainWindow->ShowUO_Paper();
    TfrmQVMain* w = mainWindow;
    EXPECT_EQ(QStringList({w->edTasUse->text(), w->edTasL->text(), w->edTasT->text()}), QStringList({"T", "12", "-3"}));
    // Tax-free invoices take the tax invoices' offsets.
    EXPECT_EQ(QStringList({w->edTfsUse->text(), w->edTfsL->text(), w->edTfsT->text()}), QStringList({"T", "12", "-3"}));
    EXPECT_EQ(QStringList({w->edTrsUse->text(), w->edTrsL->text(), w->edTrsT->text()}), QStringList({"T", "5", "7"}));

    exec("delete from UO_PAPER");
    // One blank flag is enough to discard the whole row: the tax offset 12 becomes 0 although it
    // was valid. The new row replaces the old one, so the count stays at 1.
    exec(insert, {{"k", key}, {"tfs", " "}});
    w->ShowUO_Paper();
    EXPECT_EQ(w->edTfsUse->text(), "F");
    EXPECT_EQ(w->edTasL->text(), "0");
    EXPECT_EQ(scalar("select count(*) as n from UO_PAPER where UD_PK = :k", {{"k", key}}), "1");
    EXPECT_EQ(scalar("select UO_TAS_USE || UO_TFS_USE || UO_TRS_USE || UO_TAS_L || UO_TRS_T as n from UO_PAPER"
                     " where UD_PK = :k",
                     {{"k", key}}),
              "FFF00");
}

// September 30 is the last day and still shows the notice; October 1 does not. Hiding holds only
// for the date stored in the file, so 2021-09-20 hides it on that day and no longer on the 21st.
TEST_F(SessionTest, NoticeOpensUntilItsLastDayUnlessHiddenToday)
{
    registerScreens({"frmShowPost"});
    struct Case { QDate today; const char* hidden; bool shown; };
    const Case cases[] = {
        {QDate(2021, 9, 20), nullptr, true},
        {QDate(2021, 9, 20), "2021-09-20", false},
        {QDate(2021, 9, 21), "2021-09-20", true},
        {QDate(2021, 9, 30), "", true},
        {QDate(2021, 10, 1), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        QFile::remove(file("post.ini"));
        // A null pointer means no file at all, while an empty string writes a Hide entry without a
        // date; neither hides the notice.
        if (c.hidden)
            writeAnsi("post.ini", {"[POST]", QStringLiteral("Hide=") + c.hidden});
        today = c.today;
        mainWindow->ShowPost();
        EXPECT_EQ(screen("frmShowPost") != nullptr, c.shown);
        // An open screen would carry over into the next pass and be taken for one opened there.
        if (QWidget* s = screen("frmShowPost"))
            s->close();
        flushDeletes();
    }
}
