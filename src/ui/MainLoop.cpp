#include "ui/MainLoop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>

namespace MainLoop {

bool nested()
{
    // The program's own loop is the first; tests that run none count as in it.
    // A modal window shown while its handler works (a progress window that
    // lets events through) holds that handler below it just the same.
    return QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget();
}

void whenBack(std::function<void()> f)
{
    if (!nested()) {
        f();
        return;
    }
    // Asked again each time a loop is about to wait or has woken: the main
    // loop does both as soon as the nested ones have returned to it.
    auto* waiting = new QObject(qApp);
    const auto tryNow = [waiting, f] {
        if (nested() || waiting->property("posted").toBool())
            return;
        waiting->setProperty("posted", true);
        // Run from the loop itself, not from inside the dispatcher's signal.
        QMetaObject::invokeMethod(
            qApp,
            [waiting, f] {
                delete waiting;
                whenBack(f);
            },
            Qt::QueuedConnection);
    };
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, waiting, tryNow);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, waiting, tryNow);
}

}
