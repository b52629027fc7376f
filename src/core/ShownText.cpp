#include "core/ShownText.h"
#include "core/AmountText.h"

QString FormatCount(qint64 n)
{
    return n < 0 ? QStringLiteral("-") + GroupDigits(QString::number(-n)) : GroupDigits(QString::number(n));
}

bool IsBareMask(const QString& s)
{
    // A literal and a blank at least: a memo of a lone "-" is someone's text.
    bool literal = false, blank = false;
    for (const QChar c : s) {
        if (c == QLatin1Char('-') || c == QLatin1Char('/'))
            literal = true;
        else if (c == QLatin1Char(' ') || c == QLatin1Char('_'))
            blank = true;
        else
            return false;
    }
    return literal && blank;
}

QString ShownMasked(const QString& s)
{
    return IsBareMask(s) ? QString() : s;
}
