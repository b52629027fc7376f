#include "ShellFixture.h"

#include "shell/HQ.h"
#include "shell/LogIn.h"
#include "shell/QVInfo.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "shell/ShowPost.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {
QMdiSubWindow* frameOf(QWidget* form)
{
    return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

QPoint globalCentre(QWidget* w)
{
    return w->mapToGlobal(w->rect().center());
}

// Within a pixel: halves of odd sizes round either way.
void expectNear(const QPoint& a, const QPoint& b, const char* what)
{
    EXPECT_LE((a - b).manhattanLength(), 2) << what << ": " << a.x() << "," << a.y() << " vs " << b.x() << "," << b.y();
}

class WindowPlacementTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A main window larger than the desktop's centre needs, so that no window is
        // pushed aside to stay inside the work area.
        mainWindow->setGeometry(0, 0, 1600, 1200);
        QApplication::processEvents();
    }
    QPoint desktopCentre() const { return mainWindow->screen()->availableGeometry().center(); }
    QPoint workAreaCentre() const { return globalCentre(mainWindow->mdiArea()->viewport()); }
};
}

TEST_F(WindowPlacementTest, SignInFrameHasNoButtonsAndOnlyCancelLeavesIt)
{
    QMdiSubWindow* sub = frameOf(frmLogIn);
    ASSERT_TRUE(sub);
    const Qt::WindowFlags flags = sub->windowFlags();
    for (Qt::WindowType hint : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                Qt::WindowSystemMenuHint})
        EXPECT_FALSE(flags & hint) << hint;
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    // Its fixed size: no "크기" in the window menu either.
    EXPECT_EQ(sub->minimumSize(), sub->maximumSize());

    sub->close();   // what the frame would do
    flushDeletes();
    ASSERT_TRUE(frmLogIn);
    EXPECT_TRUE(frmLogIn->isVisible());

    QPointer<TfrmQVMain> main(mainWindow);
    QTest::mouseClick(frmLogIn->sbCancel, Qt::LeftButton);
    flushDeletes();
    EXPECT_FALSE(main);
    EXPECT_FALSE(frmLogIn);
}

TEST_F(WindowPlacementTest, SignInOpensCentredOnTheDesktop)
{
    delete frmLogIn.data();
    mainWindow->Run_Step1();
    QApplication::processEvents();
    ASSERT_TRUE(frameOf(frmLogIn));
    expectNear(globalCentre(frameOf(frmLogIn)), desktopCentre(), "sign-in");
}

TEST_F(WindowPlacementTest, CompanyInformationAndNoticeOpenCentred)
{
    signIn("client1", templateInitialPassword());
    ASSERT_FALSE(frmLogIn);
    struct Case { const char* screen; bool onDesktop; };
    for (const Case c : {Case{"frmHQ", false}, Case{"frmQVInfo", false}, Case{"frmShowPost", true}}) {
        // Another window open before makes the cascade move the next one on.
        QWidget* form = ScreenRegistry::open(QLatin1String(c.screen));
        QApplication::processEvents();
        ASSERT_TRUE(frameOf(form)) << c.screen;
        expectNear(globalCentre(frameOf(form)), c.onDesktop ? desktopCentre() : workAreaCentre(), c.screen);
    }
}

// A maximised screen stays maximised whole while a fixed-size one opens as a
// normal framed window over it, offering neither maximise nor resize.
TEST_F(WindowPlacementTest, FixedSizeScreenOpensFramedBesideAMaximisedOne)
{
    signIn("client1", templateInitialPassword());
    QWidget* company = ScreenRegistry::open(QStringLiteral("frmHQ"));
    QApplication::processEvents();
    ASSERT_TRUE(frameOf(company));
    frameOf(company)->showMaximized();
    QApplication::processEvents();
    QWidget* info = ScreenRegistry::open(QStringLiteral("frmQVInfo"));
    QApplication::processEvents();
    QMdiSubWindow* sub = frameOf(info);
    ASSERT_TRUE(sub);
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_EQ(info->size(), info->minimumSize());
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(sub->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_EQ(sub->minimumSize(), sub->maximumSize());
    EXPECT_TRUE(frameOf(company)->isMaximized());
    EXPECT_EQ(frameOf(company)->size(), mainWindow->mdiArea()->viewport()->size());
}

// While a window fills the work area, the caption names the window in front:
// a screen opened over a maximised one, the one brought back, none at the end.
TEST_F(WindowPlacementTest, TheCaptionNamesTheWindowInFront)
{
    signIn("client1", templateInitialPassword());
    QApplication::processEvents();
    const QString plain = mainWindow->windowTitle();
    ASSERT_FALSE(plain.contains(QLatin1Char('[') + QStringLiteral("회사정보")));
    const auto captionNames = [&](const QString& title) {
        QApplication::processEvents();
        return mainWindow->windowTitle() == plain + QStringLiteral(" - [") + title + QLatin1Char(']');
    };

    QWidget* company = ScreenRegistry::open(QStringLiteral("frmHQ"));
    QApplication::processEvents();
    ASSERT_TRUE(frameOf(company));
    frameOf(company)->showMaximized();
    EXPECT_TRUE(captionNames(company->windowTitle())) << mainWindow->windowTitle().toStdString();

    QWidget* accounts = ScreenRegistry::open(QStringLiteral("frmUserAccount"));
    ASSERT_TRUE(frameOf(accounts));
    EXPECT_TRUE(captionNames(accounts->windowTitle())) << mainWindow->windowTitle().toStdString();

    QWidget* info = ScreenRegistry::open(QStringLiteral("frmQVInfo"));
    ASSERT_TRUE(frameOf(info));
    EXPECT_TRUE(captionNames(info->windowTitle())) << mainWindow->windowTitle().toStdString();
    frameOf(info)->close();

    mainWindow->mdiArea()->setActiveSubWindow(frameOf(company));
    EXPECT_TRUE(captionNames(company->windowTitle())) << mainWindow->windowTitle().toStdString();

    frameOf(company)->showNormal();
    frameOf(accounts)->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(mainWindow->windowTitle(), plain);
    for (QMdiSubWindow* sub : mainWindow->mdiArea()->subWindowList())
        sub->close();
    QApplication::processEvents();
    EXPECT_EQ(mainWindow->windowTitle(), plain);
}
