/*
 * Keeps the single session value in a function-local static, beside the list of watchers that
 * announce() runs. setState() and setCompany() also refresh the global VatRate, while edit() only
 * hands out the reference. No setter announces, so a caller that wants the watchers told calls
 * announce() itself.
 */
#include "shell/SessionState.h"

#include <QObject>
#include <QPointer>
#include <vector>

int VatRate = 0;

namespace {
SessionState& current()
{
    static SessionState s;
    return s;
}

struct Watcher {
    QPointer<QObject> context;
    std::function<void()> f;
};

std::vector<Watcher>& watchers()
{
    static std::vector<Watcher> w;
    return w;
}
}

bool SessionState::parseVatRate(const QString& text, int& rate)
{
    bool ok = false;
    const int r = text.trimmed().toInt(&ok);
    // "8.5" or an empty text gives 10 and false; " 8 " gives 8 and true.
    rate = ok ? r : 10;
    return ok;
}

namespace Session {

const SessionState& state()
{
    return current();
}

SessionState& edit()
{
    return current();
}

void setState(const SessionState& s)
{
    current() = s;
    VatRate = s.vatRate;
}

bool setCompany(const Company& c)
{
    SessionState& s = current();
    s.company = c;
    const bool ok = SessionState::parseVatRate(c.rate, s.vatRate);
    VatRate = s.vatRate;
    return ok;
}

void announce()
{
    std::vector<Watcher>& all = watchers();
    std::erase_if(all, [](const Watcher& w) { return !w.context; });
    // A watcher may add another; run the ones present now.
    const std::vector<Watcher> now = all;
    // An earlier watcher may destroy a later one's context, hence the second check.
    for (const Watcher& w : now)
        if (w.context)
            w.f();
}

void watch(QObject* context, std::function<void()> f)
{
    watchers().push_back({context, std::move(f)});
}

}
