/*
 * Turns registration numbers typed as text into one dashed form, and hides digits for display. The
 * two functions do not depend on each other: masking looks only for digits, so it takes text that
 * was never checked.
 */
#include "core/RegNo.h"

#include <QDate>

namespace RegNo {

QString normalised(const QString& typed)
{
    QString digits = typed.trimmed();
    if (digits.size() == 14 && digits[6] == QLatin1Char('-'))
        digits.remove(6, 1);
    if (digits.size() != 13)
        return {};
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    int century = 1900;
    switch (digits[6].unicode() - '0') {
    case 3: case 4: case 7: case 8: century = 2000; break;
    case 9: case 0: century = 1800; break;
    default: break;
    }
    // 850101 with a seventh digit of 1 gives 1985-01-01; 000230 with a 3 gives 2000-02-30, which
    // is no date and returns empty.
    const QDate birth(century + digits.left(2).toInt(), digits.mid(2, 2).toInt(), digits.mid(4, 2).toInt());
    if (!birth.isValid())
        return {};
    return digits.left(6) + QLatin1Char('-') + digits.mid(6);
}

QString masked(const QString& number)
{
    int digits = 0;
    QString out = number;
    for (qsizetype i = out.size() - 1; i >= 0 && digits < 6; --i) {
        if (out[i].isDigit()) {
            out[i] = QLatin1Char('*');
            ++digits;
        }
    }
    // Fewer than seven digits would leave nothing that tells the number.
    int total = 0;
    for (QChar c : number)
        total += c.isDigit() ? 1 : 0;
    return total >= 7 ? out : number;
}

}
