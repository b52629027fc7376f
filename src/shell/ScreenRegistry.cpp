/*
 * Keeps a process-wide table from screen name to the functions that open the screen and find its
 * open window, and calls the registered listeners when that table changes. Both lists are
 * function-local statics, so units may register during static initialisation.
 */
#include "shell/ScreenRegistry.h"
#include "shell/Rights.h"
#include "ui/Messages.h"

#include <QHash>
#include <vector>

namespace ScreenRegistry {
namespace {
QHash<QString, Entry>& entries()
{
    static QHash<QString, Entry> e;
    return e;
}

struct Listener {
    QPointer<QObject> context;
    std::function<void()> f;
};

std::vector<Listener>& listeners()
{
    static std::vector<Listener> l;
    return l;
}

void notify()
{
    auto& l = listeners();
    std::erase_if(l, [](const Listener& x) { return !x.context; });
    // The copy keeps the loop valid when a callback adds a listener; the context is tested again
    // because an earlier callback may have destroyed it.
    const auto copy = l;
    for (const Listener& x : copy)
        if (x.context)
            x.f();
}
}

void registerEntry(const QString& name, Entry entry)
{
    entries().insert(name, std::move(entry));
    notify();
}

void unregisterScreen(const QString& name)
{
    // An unknown name changes nothing, so no listener runs.
    if (entries().remove(name))
        notify();
}

bool isRegistered(const QString& name)
{
    return entries().contains(name);
}

QWidget* open(const QString& name)
{
    const auto it = entries().constFind(name);
    return it == entries().constEnd() ? nullptr : it->open();
}

QWidget* openGranted(const QString& right, const QString& name)
{
    if (!SignedInUserMay(right)) {
        Msg::show(NoRightMessage());
        return nullptr;
    }
    return open(name);
}

QWidget* window(const QString& name)
{
    const auto it = entries().constFind(name);
    return it == entries().constEnd() ? nullptr : it->current();
}

QStringList names()
{
    return entries().keys();
}

void onChanged(QObject* context, std::function<void()> f)
{
    listeners().push_back(Listener{context, std::move(f)});
}
}
