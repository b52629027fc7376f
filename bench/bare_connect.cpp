// The floor of the program's memory: a bare process with the program's libraries
// that opens the same two connections (the embedded engine, the same files) and
// shows one window.
//   bare_connect <program folder>
#include "data/DM1.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    AppPaths::setProgramFolder(folder);
    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder});
    if (!dm.connectMain() || !dm.connectRef()) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(dm.lastError()));
        return 1;
    }
    QWidget w;
    w.setWindowTitle(QStringLiteral("bare"));
    w.resize(417, 339);
    w.show();
    return QApplication::exec();
}
