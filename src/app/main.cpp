// The program unit: splash, busy delay, main window, data module, message loop.
#include "data/DM1.h"
#include "master/MasterScreens.h"
#include "shell/QVMain.h"
#include "shell/ShellHooks.h"
#include "shell/Splash.h"
#include "ui/Application.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

int main(int argc, char** argv)
{
    QvlApplication app(argc, argv);
    QvlApplication::setApplicationName(QStringLiteral("qvl"));
    QvlApplication::setApplicationDisplayName(QStringLiteral("쿼비아"));
    // Every window and message box speaks Korean in the same face and size.
    QFont font(QStringLiteral("NanumGothic"));
    font.setPixelSize(16);
    QvlApplication::setFont(font);

    auto* splash = new TSplashFrm;
    splash->show();
    splash->repaint();
    app.processEvents();
    // A short fixed pause so the splash window is seen; nothing waits on it.
    QThread::msleep(800);

    registerShellScreens();
    registerMasterScreens();
    auto* main = new TfrmQVMain;
    TfrmDM1 dm;
    splash->hide();
    delete splash;
    // Without a window manager (a bare X server) maximising alone does nothing.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->availableGeometry());
    main->showMaximized();
    return app.exec();
}
