#pragma once
#include <QFontMetrics>
#include <QString>
#include <algorithm>

// Typical entries grid columns are sized for, so the common value is seen whole
// in the screen's font (a longer one is cut, as in any grid).
namespace ColumnSamples {

// An amount column holds amounts below a billion won whole, with their minus:
// as wide as that, a summary's twelve columns fit a 1366-pixel screen.
inline QString widestAmount()
{
    return QStringLiteral("-999,999,999");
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
