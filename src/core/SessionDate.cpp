/*
 * Reads the day from a replaceable function, else from the system clock.
 */
#include "core/SessionDate.h"

namespace Session {

QDate today()
{
    return localToday ? localToday() : QDate::currentDate();
}

QDateTime now()
{
    return QDateTime(today(), QTime::currentTime());
}

}
