// The program started afresh on a program folder: the sign-in window filled in
// and pressed as a user would. Prints "message: <text>" for every message, then
// "signed in" or "not signed in".
//   start_child <program folder> <id> <password> <attach probe> [schema folder]
#include "data/DM1.h"
#include "data/EngineProbe.h"
#include "platform/AppPaths.h"
#include "setup/ProgramSetup.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"
#include "shell/ShellHooks.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 5)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    AppPaths::setProgramFolder(folder);
    TfrmDM1::setForceEmbedded(true);
    EngineProbe::setProgramForTests(QString::fromLocal8Bit(argv[4]));
    EngineProbe::setTimeoutForTests(3000);
    if (argc > 5)
        ProgramSetup::setInstalledSchemaDir(QString::fromLocal8Bit(argv[5]));
    Msg::setHandler([](const Msg::Request& r) {
        std::printf("message: %s\n", qUtf8Printable(QString(r.text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        std::fflush(stdout);
        return r.buttons == Msg::Buttons::YesNo || r.buttons == Msg::Buttons::YesNoCancel ? Msg::ResultYes : Msg::ResultOk;
    });
    registerShellScreens();
    TfrmDM1 dm;
    auto* main = new TfrmQVMain;
    frmLogIn = new TfrmLogIn;
    frmLogIn->edSip->setText(QStringLiteral("localhost"));
    frmLogIn->edSPath->setText(folder);
    frmLogIn->edUserID->setText(QString::fromLocal8Bit(argv[2]));
    frmLogIn->edUserPW->setText(QString::fromLocal8Bit(argv[3]));
    frmLogIn->sbOk->click();
    const bool signedIn = main->edLogOn->text() == QLatin1String("ON");
    std::printf(signedIn ? "signed in\n" : "not signed in\n");
    std::fflush(stdout);
    dm.disconnectAll();
    return 0;
}
