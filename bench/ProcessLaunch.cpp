#include "ProcessLaunch.h"

#include <QElapsedTimer>
#include <QProcess>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

namespace ProcessLaunch {
namespace {

// The window's title, UTF-8 (_NET_WM_NAME) or the older WM_NAME.
QString titleOf(Display* d, Window w)
{
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    QString out;
    if (XGetWindowProperty(d, w, netName, 0, 256, False, utf8, &type, &format, &n, &after, &data) == Success && data) {
        out = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n));
        XFree(data);
        return out;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        out = QString::fromLocal8Bit(name);
        XFree(name);
    }
    return out;
}

// A viewable window whose title starts with `title` anywhere below w.
bool shownBelow(Display* d, Window w, const QString& title, int depth = 0)
{
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return false;
    bool found = false;
    for (unsigned int i = 0; i < n && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable)
            continue;
        found = titleOf(d, children[i]).startsWith(title) || (depth < 2 && shownBelow(d, children[i], title, depth + 1));
    }
    if (children)
        XFree(children);
    return found;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;   // windows come and go while they are looked at
}

}

QString unavailable()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return QStringLiteral("no X display (DISPLAY) with a window manager");
    XCloseDisplay(d);
    return {};
}

double millisUntilShown(const QString& program, const QStringList& args, const QString& title, int timeoutMs)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return -1;
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(d);
    // Every map below the root wakes the watch; the tree is then looked over.
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    QProcess p;
    // The bench itself may draw offscreen; the program it starts shows its
    // windows on the display, as a user's would.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer t;
    t.start();
    p.start();
    double shown = -1;
    // Woken by the maps below the root, so that the watch takes no time from the
    // program it watches; looked over now and then besides.
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    while (t.elapsed() < timeoutMs) {
        bool mapped = false;
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            mapped = mapped || e.type == MapNotify;
            // A window manager's frame: the program's window is mapped inside it.
            if (e.type == CreateNotify && e.xcreatewindow.parent == root)
                XSelectInput(d, e.xcreatewindow.window, SubstructureNotifyMask);
        }
        if (mapped || !poll(&fd, 1, 50)) {
            if (shownBelow(d, root, title)) {
                shown = t.nsecsElapsed() / 1e6;
                break;
            }
            if (p.state() == QProcess::NotRunning)
                break;
        }
    }
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    XCloseDisplay(d);
    return shown;
}

}
