#pragma once
#include <QString>

// Request 54 of the maker's service: the server registered for an installation number.
struct ServerLookupResult {
    enum Outcome { Failed, NotRegistered, Found, Unreadable } outcome = Failed;
    QString host;
    QString folder;
};

ServerLookupResult lookupServer(const QString& serialNo);
