/*
 * Blocks SIGTERM and SIGHUP in the calling thread and has one detached thread collect them with
 * sigwait, which posts the callback to a QObject's event loop. The order is block() first, then
 * watch(), since threads inherit the mask of the thread that starts them. ForChildren lifts the
 * block for its scope.
 */
#include "platform/TerminationSignal.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <csignal>
#include <pthread.h>
#include <thread>

namespace TerminationSignal {

namespace {
sigset_t endSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}
}

void block()
{
    const sigset_t set = endSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

ForChildren::ForChildren()
{
    const sigset_t set = endSignals();
    sigset_t old;
    pthread_sigmask(SIG_UNBLOCK, &set, &old);
    // Only a thread that had the signals blocked gets them blocked again by the destructor.
    m_wasBlocked = sigismember(&old, SIGTERM) == 1;
}

ForChildren::~ForChildren()
{
    if (!m_wasBlocked)
        return;
    const sigset_t set = endSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void watch(QObject* context, std::function<void()> onSignal)
{
    QPointer<QObject> target(context);
    std::thread([target, onSignal = std::move(onSignal)] {
        const sigset_t set = endSignals();
        for (;;) {
            int sig = 0;
            if (sigwait(&set, &sig) != 0)
                return;
            if (!target)
                return;
            QMetaObject::invokeMethod(target.data(), onSignal, Qt::QueuedConnection);
        }
    }).detach();
}

}
