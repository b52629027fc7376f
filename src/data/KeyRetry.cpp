#include "data/KeyRetry.h"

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

}
