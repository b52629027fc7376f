// The floor of a launch: a bare Qt Widgets process that shows one window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("bare"));
    w.resize(417, 339);
    w.show();
    return QApplication::exec();
}
