#pragma once
#include <functional>

class QObject;

// A desktop logout or a closed terminal asks the program to end (SIGTERM, SIGHUP).
// Left to the system, the program would die where it stands, and the embedded
// database engine, which takes these signals itself, would close every
// connection under a program that goes on. Instead one thread waits for them,
// and the program ends on its own message loop as on a normal exit.
namespace TerminationSignal {
// First thing in main, before any thread starts: every thread made afterwards
// (the engine's too) leaves these signals to the waiting thread.
void block();
// Runs onSignal on context's thread at each such signal, from its message loop.
void watch(QObject* context, std::function<void()> onSignal);

// While it lives, this thread takes the signals as usual: a program started from
// it (a viewer, a browser) inherits that, and a logout still ends it.
class ForChildren {
public:
    ForChildren();
    ~ForChildren();
    ForChildren(const ForChildren&) = delete;
    ForChildren& operator=(const ForChildren&) = delete;

private:
    bool m_wasBlocked = false;
};
}
