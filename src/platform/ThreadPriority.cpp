#include "platform/ThreadPriority.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace ThreadPriority {

void lower()
{
#ifdef Q_OS_LINUX
    // Linux gives each thread a nice value of its own; a thread's priority
    // set through Qt is ignored under the ordinary scheduler.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#else
    QThread::currentThread()->setPriority(QThread::LowestPriority);
#endif
}

}
