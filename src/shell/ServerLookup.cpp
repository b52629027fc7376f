/*
 * Asks the service for the server of a serial number and sorts the reply into an outcome; a
 * negative result code leaves the default, Failed.
 */
#include "shell/ServerLookup.h"
#include "service/ServiceLibrary.h"

ServerLookupResult lookupServer(const QString& serialNo)
{
    ServerLookupResult r;
    QString reply;
    const int rc = service().CustomF01(QStringLiteral("54|") + serialNo + QStringLiteral("|"), reply, 50);
    if (rc < 0)
        return r;
    if (!reply.contains(QLatin1Char('|'))) {
        r.outcome = ServerLookupResult::Unreadable;
        return r;
    }
    const QStringList f = reply.split(QLatin1Char('|'));
    // "0|" gives NotRegistered, while "pc1|data" gives host pc1 and folder data.
    if (f.value(0) == QLatin1String("0")) {
        r.outcome = ServerLookupResult::NotRegistered;
        return r;
    }
    r.outcome = ServerLookupResult::Found;
    r.host = f.value(0);
    r.folder = f.value(1);
    return r;
}
