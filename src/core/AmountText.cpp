/*
 * Converts amounts between plain and comma-grouped text. FormatAmountText works on the text
 * itself: it sets sign and decimals aside, has Money check the whole part, groups that part and
 * joins the pieces again. The Money overload takes the same path, and NormaliseDecimalInput tidies
 * the points before it and the ends after it.
 */
#include "core/AmountText.h"
#include "core/ConvertError.h"

QString GroupDigits(const QString& digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in wherever a multiple of three digits is left: with seven digits that is
        // before i = 1 and i = 4.
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

QString FormatAmountText(const QString& s)
{
    QString t = s;
    t.remove(QLatin1Char(','));
    // A '-' counts wherever it stands, so "12-" comes out as "-12".
    const bool negative = t.contains(QLatin1Char('-'));
    if (negative)
        t.remove(QLatin1Char('-'));
    QString decimals;
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        decimals = t.mid(point);
        t.truncate(point);
    }
    if (!t.isEmpty() && t != QLatin1String("0")) {
        const std::optional<Money> value = Money::tryParse(t);
        if (!value || value->isNegative())
            throw ConvertError(QStringLiteral("'%1'은(는) 올바른 숫자가 아닙니다.").arg(t));
        // "00" and the like are zero written otherwise than "0": they vanish.
        t = value->isZero() ? QString() : GroupDigits(QString::number(value->won()));
    }
    if (negative)
        t.prepend(QLatin1Char('-'));
    return t + decimals;
}

QString FormatAmountText(const Money& m)
{
    return FormatAmountText(m.toString());
}

QString UnformatAmountText(const QString& s)
{
    QString t = s;
    t.remove(QLatin1Char(','));
    return t;
}

QString NormaliseMinus(const QString& s)
{
    if (!s.contains(QLatin1Char('-')))
        return s;
    QString t = s;
    t.remove(QLatin1Char('-'));
    if (t.isEmpty())
        return QStringLiteral("0");
    return QLatin1Char('-') + t;
}

QString NormaliseDecimalInput(const QString& s)
{
    QString t = s;
    const qsizetype first = t.indexOf(QLatin1Char('.'));
    if (first >= 0) {
        // Later points become commas so that the unformatting below drops them: "1.2.3" turns into
        // "1.2,3" and then "1.23".
        for (qsizetype i = first + 1; i < t.size(); ++i)
            if (t.at(i) == QLatin1Char('.'))
                t[i] = QLatin1Char(',');
    }
    t = FormatAmountText(UnformatAmountText(t));
    if (t == QLatin1String("."))
        return QStringLiteral("0");
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

QString StripDashes(const QString& s)
{
    QString t = s;
    t.remove(QLatin1Char('-'));
    return t;
}
