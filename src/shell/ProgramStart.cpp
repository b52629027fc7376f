#include "shell/ProgramStart.h"
#include "shell/QVMain.h"
#include "shell/Splash.h"

#include "data/DM1.h"
#include "ui/Application.h"
#include "ui/ProgramIcon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

int RunProgram(const std::function<void()>& registerScreens)
{
    QApplication::setApplicationName(QStringLiteral("qvl"));
    // No display name: the window system would append it to every caption,
    // which must read exactly as the screens set them.
    // Every window and message box speaks Korean in the same face and size.
    QFont font(QStringLiteral("NanumGothic"));
    font.setPixelSize(16);
    QApplication::setFont(font);
    // Pickers and message-box buttons in Korean; every window with the program's icon.
    QvlApplication::installKoreanTranslations();
    QApplication::setWindowIcon(ProgramIcon::icon());

    auto* splash = new TSplashFrm;
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    // A short fixed pause so the splash window is seen; nothing waits on it.
    QThread::msleep(800);

    if (registerScreens)
        registerScreens();
    auto* main = new TfrmQVMain;
    TfrmDM1 dm;
    splash->hide();
    delete splash;
    // Without a window manager (a bare X server) maximising alone does nothing.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->availableGeometry());
    // Showing runs the main window's start-up (engine check, sign-in); when that
    // ends the program, the loop below returns at once.
    main->showMaximized();
    return QApplication::exec();
}
