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

#include <utility>

namespace {

// A screen whose 저장 tells the user in a message, then goes on with itself.
class SavingScreen : public ChildForm {
public:
    SavingScreen()
    {
        setLayout(new QVBoxLayout);
        save = new QPushButton(QStringLiteral("저장"), this);
        layout()->addWidget(save);
        connect(save, &QPushButton::clicked, this, [this] {
            QPointer<SavingScreen> self(this);
            Msg::show(QStringLiteral("저장되었습니다."));
            // Back from the message: the handler still works on its window.
            if (self && self->isVisible())
                self->setWindowTitle(QStringLiteral("저장됨"));
            *aliveAfterMessage = self && self->isVisible();
        });
    }
    QPushButton* save = nullptr;
    bool* aliveAfterMessage = nullptr;
};

class EndInsideMessageTest : public ShellTest {};

}

TEST_F(EndInsideMessageTest, DamageMetWhileAMessageIsOpenEndsTheSignInAfterTheHandler)
{
    signIn("client1", templateInitialPassword());
    ASSERT_EQ(mainWindow->edLogOn->text(), QString("ON")) << messages.texts.join(" | ").toStdString();
    flushDeletes();
    messages.clear();

    bool aliveAfterMessage = false;
    auto* screen = new SavingScreen;
    screen->aliveAfterMessage = &aliveAfterMessage;
    WindowRegistry::addChild(screen);
    QPointer<SavingScreen> watched(screen);
    ASSERT_TRUE(screen->isVisible());

    // While "저장되었습니다" is up, its box's loop runs: in it the damage is
    // met, told, and the sign-in's end asked for.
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

    fake->calls.clear();
    // Pressed from the program's own loop, as the user presses it.
    QEventLoop program;
    QTimer::singleShot(0, &program, [&] {
        QTest::mouseClick(screen->save, Qt::LeftButton);
        program.quit();
    });
    program.exec();
    messages.whileShown = {};

    ASSERT_TRUE(boxRan);
    EXPECT_TRUE(openWhileBoxUp);
    EXPECT_TRUE(aliveAfterMessage);
    const QString said = messages.texts.join(" | ");
    EXPECT_TRUE(said.contains(QStringLiteral("로그인을 끝냈습니다"))) << said.toStdString();

    // Back in the main loop after the handler: every window closed, the sign-in shown.
    for (int turn = 0; turn < 3 && watched; ++turn)
        flushDeletes();
    EXPECT_FALSE(watched);
    EXPECT_EQ(mainWindow->edLogOn->text(), QString("OFF"));
    EXPECT_FALSE(frmDM1->mainConnected());
    ASSERT_TRUE(frmLogIn);
    EXPECT_TRUE(frmLogIn->isVisible());
    EXPECT_EQ(mainWindow->mdiArea()->subWindowList().size(), 1);
    // Asked twice, ended once: the sign-in's start ran once.
    EXPECT_EQ(fake->calls.filter(QStringLiteral("ConnOption ")).size(), 1) << fake->calls.join(" | ").toStdString();
}
