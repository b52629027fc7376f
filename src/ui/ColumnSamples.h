#pragma once
#include <QFontMetrics>
#include <QString>
#include <algorithm>

// Typical entries grid columns are sized for, so the common value is seen whole
// in the screen's font (a longer one is cut, as in any grid).
namespace ColumnSamples {

// Fourteen characters, the longest amount a total holds, with its minus.
inline QString widestAmount()
{
    return QStringLiteral("-9,999,999,999");
}

inline QString productSize()
{
    return QStringLiteral("0.5mm 12개");
}

// As wide as the heading and the sample, and at least `least`.
inline int width(const QFontMetrics& fm, const QString& heading, const QString& sample, int least = 0)
{
    return std::max({least, fm.horizontalAdvance(heading) + 16, fm.horizontalAdvance(sample) + 12});
}

}
