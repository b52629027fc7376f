#include "data/KeyRetry.h"

#include <QRandomGenerator>
#include <QThread>

namespace KeyRetry {

bool isKeyClash(const DbError& e, const QStringList& keyColumns)
{
    if (e.code() != -803)
        return false;
    // 'Problematic key value is ("TS_PK" = '2024...')'
    for (const QString& column : keyColumns)
        if (e.message().contains(QLatin1Char('"') + column + QLatin1String("\" ="), Qt::CaseInsensitive))
            return true;
    return false;
}

void pause(int attempt)
{
    // A clock key moves on with the clock: a wait of a few milliseconds is a later key.
    const int most = qMin(2 * attempt, 25);
    QThread::msleep(1 + QRandomGenerator::global()->bounded(most));
}

}
