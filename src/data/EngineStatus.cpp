/*
 * Joins an engine status vector's messages into one string.
 */
#include "data/EngineStatus.h"

#include <QStringList>

QString engineStatusText(const ISC_STATUS* status)
{
    QStringList parts;
    char buf[512];
    const ISC_STATUS* p = status;
    // fb_interpret advances p itself and returns 0 once no message is left.
    while (fb_interpret(buf, sizeof buf, &p))
        parts << QString::fromUtf8(buf);
    return parts.join(QLatin1Char(' '));
}
