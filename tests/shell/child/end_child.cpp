// The program signed in on a program folder, with the company window holding
// typed input, until the system asks it to end (SIGTERM or SIGHUP).
//   end_child <program folder> idle|message
// "message": a message box is open when the signal comes. Prints "ready" once
// waiting and "ended" when its message loop returned.
#include "data/DM1.h"
#include "platform/AppPaths.h"
#include "platform/TerminationSignal.h"
#include "shell/Backup.h"
#include "shell/HQ.h"
#include "shell/QVMain.h"
#include "shell/SessionState.h"
#include "shell/ShellHooks.h"
#include "shell/CompanyStore.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    TerminationSignal::block();
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: end_child <program folder> idle|message\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool message = qstrcmp(argv[2], "message") == 0;
    AppPaths::setProgramFolder(folder);
    TfrmDM1::setForceEmbedded(true);
    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder});
    if (!dm.connectMain() || !dm.connectRef()) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(dm.lastError()));
        return 1;
    }
    SessionState s;
    s.userId = QStringLiteral("admin");
    s.mainPc = true;
    Session::setState(s);
    const std::optional<Company> company = CompanyStore::load(dm.main());
    if (company)
        Session::setCompany(*company);
    registerShellScreens();
    Backup::installBackupHooks();
    TfrmQVMain::FreeDiskBytes = [] { return qint64(1) << 40; };
    auto* main = new TfrmQVMain;
    main->showSignedIn();
    main->chServer->setChecked(true);
    TerminationSignal::watch(main, [main] { main->EndOnRequest(); });

    TfrmQVMain::ShowCompanyWindow();
    QApplication::processEvents();
    if (!frmHQ) {
        std::fprintf(stderr, "no company window\n");
        return 1;
    }
    frmHQ->edCeo->setFocus();
    QTest::keyClicks(frmHQ->edCeo, QStringLiteral("kim"));
    QTimer::singleShot(0, [message] {
        QTimer::singleShot(300, [] {
            std::printf("ready\n");
            std::fflush(stdout);
        });
        if (message)
            Msg::show(QStringLiteral("아무도 닫지 않는 메시지"));
    });
    const int code = QApplication::exec();
    std::printf("ended\n");
    std::fflush(stdout);
    return code;
}
