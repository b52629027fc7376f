#include "shell/SessionState.h"

int VatRate = 0;

namespace {
SessionState& current()
{
    static SessionState s;
    return s;
}
}

bool SessionState::parseVatRate(const QString& text, int& rate)
{
    bool ok = false;
    const int r = text.trimmed().toInt(&ok);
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

}
