#include "ShellFixture.h"

#include "data/EngineProbe.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>

// A logout's end that comes while the sign-in waits inside the maintenance
// (here the engine probe, a program that takes its time) is carried out once
// the maintenance returns: the sign-in's window and the main window stay until
// then, and the program ends after.
TEST_F(ShellTest, AnEndAskedDuringTheSignInsMaintenanceWaitsForItsEnd)
{
    const QString probe = file("slow-probe");
    {
        QFile f(probe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ncat > /dev/null\nsleep 1\nexit 0\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(f.permissions() | QFile::ExeOwner));
    }
    EngineProbe::setProgramForTests(probe);
    Msg::setHandler([](const Msg::Request&) { return Msg::ResultOk; });

    const QPointer<TfrmQVMain> main(mainWindow);
    const QPointer<TfrmLogIn> login(frmLogIn.data());
    bool endAsked = false, stayed = false;
    QTimer::singleShot(200, mainWindow, [&] {
        endAsked = true;
        mainWindow->EndOnRequest();
    });
    QTimer::singleShot(600, qApp, [&] { stayed = main && login && frmQVMain; });
    signIn("client1", templateInitialPassword());
    EngineProbe::setProgramForTests(QStringLiteral(ATTACH_PROBE));

    EXPECT_TRUE(endAsked);
    EXPECT_TRUE(stayed);
    QElapsedTimer waited;
    waited.start();
    while (main && waited.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        flushDeletes();
    }
    EXPECT_FALSE(main);
    Msg::setUnattended(false);
    Msg::setHandler({});
}
