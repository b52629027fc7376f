// The sign-in ended while a screen's message is still open (damage met by a
// timer, a queued call or a thread's result, which arrive in the message's own
// loop): the screen stays until its handler has returned, then every window
// closes and the sign-in comes back.
#include "ShellFixture.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"
#include "ui/ChildForm.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include <utility>

namespace {

// A screen whose 저장 tells the user in a message (or waits in another way),
// then goes on with itself.
class SavingScreen : public ChildForm {
public:
    explicit SavingScreen(std::function<void()> wait) : m_wait(std::move(wait))
    {
        setLayout(new QVBoxLayout);
        save = new QPushButton(QStringLiteral("저장"), this);
        layout()->addWidget(save);
        connect(save, &QPushButton::clicked, this, [this] {
            QPointer<SavingScreen> self(this);
            m_wait();
            // Back from the wait: the handler still works on its window.
            if (self && self->isVisible())
                self->setWindowTitle(QStringLiteral("저장됨"));
            aliveAfterWait = self && self->isVisible();
        });
    }
    QPushButton* save = nullptr;
    bool aliveAfterWait = false;

private:
    std::function<void()> m_wait;
};

class EndInsideMessageTest : public ShellTest {
protected:
    // The screen open, its 저장 pressed from the program's own loop, as the
    // user presses it; true when the screen was still open after its wait.
    bool pressSave(std::function<void()> wait)
    {
        auto* screen = new SavingScreen(std::move(wait));
        WindowRegistry::addChild(screen);
        watched = screen;
        EXPECT_TRUE(screen->isVisible());
        QEventLoop program;
        QTimer::singleShot(0, &program, [&] {
            QTest::mouseClick(screen->save, Qt::LeftButton);
            program.quit();
        });
        program.exec();
        return watched && watched->aliveAfterWait;
    }
    // Back in the main loop after the handler: what was asked meanwhile is done.
    void backInTheMainLoop()
    {
        for (int turn = 0; turn < 3 && watched; ++turn)
            flushDeletes();
    }
    void expectAtTheSignIn()
    {
        EXPECT_FALSE(watched);
        EXPECT_EQ(mainWindow->edLogOn->text(), QString("OFF"));
        EXPECT_FALSE(frmDM1->mainConnected());
        ASSERT_TRUE(frmLogIn);
        EXPECT_TRUE(frmLogIn->isVisible());
        EXPECT_EQ(mainWindow->mdiArea()->subWindowList().size(), 1);
    }
    QPointer<SavingScreen> watched;
};

}

TEST_F(EndInsideMessageTest, DamageMetWhileAMessageIsOpenEndsTheSignInAfterTheHandler)
{
    signIn("client1", templateInitialPassword());
    ASSERT_EQ(mainWindow->edLogOn->text(), QString("ON")) << messages.texts.join(" | ").toStdString();
    flushDeletes();
    messages.clear();
    fake->calls.clear();

    // While "저장되었습니다" is up, its box's loop runs: in it the damage is
    // met, told, and the sign-in's end asked for, twice.
    bool boxRan = false;
    bool openWhileBoxUp = false;
    messages.whileShown = [&] {
        if (std::exchange(boxRan, true))
            return;
        QEventLoop box;
        QTimer::singleShot(0, &box, [&] {
            mainWindow->DamageMet(DbError(-902, QStringLiteral("database file appears corrupt")));
            // The comparison behind the windows meets it too and asks again.
            QTimer::singleShot(0, &box, [] { TfrmQVMain::endSignInOverDamage(); });
            QTimer::singleShot(0, &box, &QEventLoop::quit);
        });
        box.exec();
        openWhileBoxUp = watched && watched->isVisible();
    };
    EXPECT_TRUE(pressSave([] { Msg::show(QStringLiteral("저장되었습니다.")); }));
    messages.whileShown = {};
    ASSERT_TRUE(boxRan);
    EXPECT_TRUE(openWhileBoxUp);
    const QString said = messages.texts.join(" | ");
    EXPECT_TRUE(said.contains(QStringLiteral("로그인을 끝냈습니다"))) << said.toStdString();

    backInTheMainLoop();
    expectAtTheSignIn();
    // Asked twice, ended once: the sign-in's start ran once.
    EXPECT_EQ(fake->calls.filter(QStringLiteral("ConnOption ")).size(), 1) << fake->calls.join(" | ").toStdString();
}

// A modal progress window that lets events through while its handler works:
// the end asked meanwhile waits for the handler as well.
TEST_F(EndInsideMessageTest, EndAskedUnderAModalProgressWindowWaitsForItsHandler)
{
    signIn("client1", templateInitialPassword());
    ASSERT_EQ(mainWindow->edLogOn->text(), QString("ON")) << messages.texts.join(" | ").toStdString();
    flushDeletes();
    EXPECT_TRUE(pressSave([this] {
        QWidget progress(mainWindow, Qt::Window);
        progress.setWindowModality(Qt::ApplicationModal);
        progress.show();
        QMetaObject::invokeMethod(qApp, [] { TfrmQVMain::endSignInOverDamage(); }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        progress.hide();
    }));
    backInTheMainLoop();
    expectAtTheSignIn();
}

// The system asks the program to end while a handler waits in a loop of its
// own with no window up: the program ends once that handler has returned.
TEST_F(EndInsideMessageTest, EndOnRequestInsideAWaitEndsAfterTheHandler)
{
    signIn("client1", templateInitialPassword());
    ASSERT_EQ(mainWindow->edLogOn->text(), QString("ON")) << messages.texts.join(" | ").toStdString();
    flushDeletes();
    QPointer<TfrmQVMain> window(mainWindow);
    EXPECT_TRUE(pressSave([this] {
        QEventLoop wait;
        QTimer::singleShot(0, &wait, [&] {
            mainWindow->EndOnRequest();
            QTimer::singleShot(0, &wait, &QEventLoop::quit);
        });
        wait.exec();
    }));
    Msg::setUnattended(false);
    backInTheMainLoop();
    flushDeletes();
    EXPECT_FALSE(watched);
    EXPECT_FALSE(window);
}
