// A program folder as the set-up makes it, used as a new user would: sign in,
// enter the company, sign in again, test the service account.
#include "ShellFixture.h"

#include "core/DateRoutines.h"
#include "data/DM1.h"
#include "setup/ProgramSetup.h"
#include "platform/EngineCheck.h"
#include "service/ServiceSimulation.h"
#include "shell/HQ.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShellHooks.h"
#include "shell/UserOption.h"
#include "ui/MaskEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

namespace {
// A business number whose check digit fits.
QString validBusinessNumber()
{
    // Tries the ten candidates 214-86-12340 to 214-86-12349 in turn and returns the first for
    // which CheckBizNo answers "T".
    for (int last = 0; last <= 9; ++last) {
        const QString n = QStringLiteral("214-86-1234") + QString::number(last);
        if (CheckBizNo(n) == QLatin1String("T"))
            return n;
    }
    // Reached only if no digit fits; enterCompany() would then type an empty number.
    return {};
}

// SetUp() prepares the folder and opens the first main window. A test then calls signIn() and
// enterCompany() in that order, and start() between two sign-ins to act as a restart.
class NewFolderTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        QString report;
        // A failure here ends SetUp() and the test body is skipped, so no window opens on a
        // half-made folder.
        ASSERT_TRUE(ProgramSetup::prepare(folder(), schemaFolder(), ProgramSetup::defaultInitialPassword(), &report))
            << report.toStdString();
        setService(nullptr);   // the program's own service: the local simulation
        // Every engine query is answered "running", whatever its arguments.
        EngineCheck::setOverride([](const QString&, const QString&) { return EngineCheck::StateRunning; });
        registerShellScreens();
        // Made once per test: start() replaces the window only, so a second sign-in works on the
        // same data module.
        dm = std::make_unique<TfrmDM1>();
        start();
    }
    void TearDown() override
    {
        closeMainWindow(dm);
        ProgramFolderTest::TearDown();
    }
    // The program as started again: a new main window with its sign-in window.
    void start()
    {
        // The first call, from SetUp(), finds no window. Later calls delete the old one and flush
        // pending deletions, so two main windows never overlap.
        if (frmQVMain)
            delete frmQVMain.data();
        flushDeletes();
        auto* w = new TfrmQVMain;
        w->show();
        QApplication::processEvents();
    }
    void signIn()
    {
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(frmLogIn);
        frmLogIn->edUserID->setText("client1");
        frmLogIn->edUserPW->setText(ProgramSetup::defaultInitialPassword());
        QTest::mouseClick(frmLogIn->sbOk, Qt::LeftButton);
        // The closed window may still await its deferred deletion; after the flush, a null
        // frmLogIn shows that the sign-in was accepted.
        flushDeletes();
        ASSERT_FALSE(frmLogIn);
    }
    void enterCompany()
    {
        ASSERT_TRUE(frmHQ);
        frmHQ->edCName->setText("(주)새출발");
        frmHQ->meEin->setMaskedText(validBusinessNumber());
        frmHQ->edCeo->setText("홍길동");
        frmHQ->edAddr->setText("서울특별시 중구 세종대로 110");
        frmHQ->edBiz->setText("도소매");
        frmHQ->edBCat->setText("사무용품");
        QTest::mouseClick(frmHQ->sbIns, Qt::LeftButton);
    }
    std::unique_ptr<TfrmDM1> dm;
};
}

TEST_F(NewFolderTest, CompanyEnteredThenSignInAgainMeetsNoServiceMessage)
{
    signIn();
    EXPECT_EQ(messages.texts, QStringList{"등록된 회사정보가 없습니다.\r회사정보를 입력해주십시오."});
    messages.clear();
    enterCompany();
    EXPECT_EQ(messages.texts, QStringList{"회사정보가 저장되었습니다."});
    EXPECT_TRUE(frmQVMain->chOnLine->isChecked());

    start();
    // Cleared after the restart, so the list judged below holds only what the second sign-in says.
    messages.clear();
    signIn();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
    EXPECT_TRUE(frmQVMain->chOnLine->isChecked());
    EXPECT_FALSE(frmQVMain->edMBCode->text().isEmpty());
    EXPECT_EQ(frmQVMain->edSN->text(), ServiceSimulation().installationNumber());

    // The service account test of the user settings passes with the documented account.
    auto* settings = qobject_cast<TfrmUserOption*>(ScreenRegistry::open("frmUserOption"));
    ASSERT_TRUE(settings);
    settings->apList->setCurrentWidget(settings->paSite);
    EXPECT_EQ(settings->edLoginID->text(), ProgramSetup::serviceAccountId());
    EXPECT_EQ(settings->edLoginPW->text(), ProgramSetup::serviceAccountPassword());
    messages.clear();
    QTest::mouseClick(settings->sbTestSvc, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"올바른 로그인 정보입니다."});
    EXPECT_TRUE(settings->chLogin->isChecked());
}

TEST_F(NewFolderTest, NonMemberStaysReachableThroughTheServiceState)
{
    // Set through a temporary object, so it counts only because the simulation keeps its state
    // outside the instance.
    ServiceSimulation().setInstallationMember(false);
    signIn();
    messages.clear();
    enterCompany();
    // The list compares in order: the refused member code is told first, and the company is saved
    // all the same. The extra parentheses keep the macro from splitting at the comma.
    EXPECT_EQ(messages.texts, (QStringList{"회원코드를 확인할 수 없습니다.", "회사정보가 저장되었습니다."}));
    EXPECT_FALSE(frmQVMain->chOnLine->isChecked());
}
