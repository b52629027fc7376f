#include "shell/ProgramStart.h"
#include "setup/CleanEnd.h"
#include "shell/QVMain.h"
#include "shell/Splash.h"

#include "data/DM1.h"
#include "data/EngineProbe.h"
#include "platform/TerminationSignal.h"
#include "ui/Application.h"
#include "ui/ProgramFont.h"
#include "ui/ProgramIcon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace {

// The text the start-up delay writes; nothing reads it.
const char* volatile g_startText = nullptr;

// A short busy delay behind the splash window: a fixed number of passes, no
// sleep and no message processing, so it costs a few milliseconds of processor.
void busyDelay()
{
    for (int counter = 0; counter != 30000001; ++counter)
        g_startText = "Ready";
}

}

int RunProgram(const std::function<void()>& registerScreens)
{
    QApplication::setApplicationName(QStringLiteral("qvl"));
    // No display name: the window system would append it to every caption,
    // which must read exactly as the screens set them.
    QApplication::setFont(programFont());
    // Pickers and message-box buttons in Korean; every window with the program's icon.
    QvlApplication::installKoreanTranslations();
    QApplication::setWindowIcon(ProgramIcon::icon());

    auto* splash = new TSplashFrm;
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    busyDelay();

    if (registerScreens)
        registerScreens();
    auto* main = new TfrmQVMain;
    TfrmDM1 dm;
    TerminationSignal::watch(main, [main] { main->EndOnRequest(); });
    splash->hide();
    delete splash;
    // Without a window manager (a bare X server) maximising alone does nothing.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->availableGeometry());
    // Showing runs the main window's start-up (engine check, sign-in); when that
    // ends the program, the loop below returns at once.
    main->showMaximized();
    const int code = QApplication::exec();
    // Past this point the program ended as it should; a kill never gets here.
    dm.disconnectAll();
    CleanEnd::atProgramEnd();
    // The engine's own end would wait for good on what a killed program left
    // (or on a validation cut off): the system frees the rest.
    if (EngineProbe::engineStuck()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
