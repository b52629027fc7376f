/*
 * Repairs typed dates, works out periods on date texts and checks registration numbers, phone
 * numbers and e-mail addresses. NormaliseDate falls back on today's date for what it can't use,
 * while the functions that compute with dates or months throw ConvertError. The helpers differ in
 * the same way: toInt reports a bad number as none, toIntOrThrow and digitAt throw for one.
 */
#include "core/DateRoutines.h"
#include "core/ConvertError.h"
#include "core/SessionDate.h"

#include <QRegularExpression>
#include <QTime>
#include <optional>

namespace {
// A whole number as this program reads one from a text: an optional sign and
// ASCII digits, within 32 bits; anything else (blanks, other digits) is none.
std::optional<int> toInt(QStringView s)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    if (i == s.size())
        return std::nullopt;
    long long v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c - u'0');
        // Stopping here keeps v from overflowing however long the text is. The bound is one above
        // the largest int because -2147483648 is valid; without the minus, the check after the
        // loop refuses that figure.
        if (v > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        return std::nullopt;
    return static_cast<int>(v);
}

int toIntOrThrow(QStringView s)
{
    if (auto v = toInt(s))
        return *v;
    throw ConvertError(QStringLiteral("'%1'은(는) 올바른 정수가 아닙니다.").arg(s.toString()));
}

int digitAt(const QString& s, qsizetype i)
{
    const char16_t c = s.at(i).unicode();
    if (c < u'0' || c > u'9')
        throw ConvertError(QStringLiteral("'%1'은(는) 올바른 정수가 아닙니다.").arg(s.at(i)));
    return c - u'0';
}

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int monthLength(int y, int m)
{
    switch (m) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return isLeap(y) ? 29 : 28;
    default: return 31;
    }
}

// Splits at the first '-' as the date repair does: the part before it when it
// has at least one character, else "0"; the rest after it (all when none).
void splitPart(const QString& s, QString& part, QString& rest)
{
    const qsizetype p = s.indexOf(QLatin1Char('-'));
    part = p >= 1 ? s.left(p) : QStringLiteral("0");
    rest = p < 0 ? s : s.mid(p + 1);
}

QDate toDate(const QString& s)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})"
        "(?:\\s+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2})(?:\\.([0-9]{1,3}))?)?)?\\s*$"));
    const QRegularExpressionMatch m = re.match(s);
    if (m.hasMatch()) {
        // The pattern only fixes the shape; QDate rejects days such as 2023-02-29.
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // The time of day is checked but not returned, so "2024-05-07 25:00" throws, while a valid
        // time has no effect on the day count.
        const bool timeOk = !m.hasCaptured(4)
            || QTime::isValid(m.captured(4).toInt(), m.captured(5).toInt(),
                              m.hasCaptured(6) ? m.captured(6).toInt() : 0,
                              m.hasCaptured(7) ? m.captured(7).toInt() : 0);
        if (d.isValid() && timeOk)
            return d;
    }
    throw ConvertError(QStringLiteral("'%1'은(는) 올바른 날짜가 아닙니다.").arg(s));
}
}

QString NormaliseDate(const QString& s)
{
    // Today is read once and handed on, so all replaced parts come from the same day.
    return NormaliseDate(s, Session::today());
}

QString NormaliseDate(const QString& s, const QDate& today)
{
    QString t = s;
    t.remove(QLatin1Char(' '));
    QString yearText, monthText, dayText, rest;
    // Without dashes the whole text ends up as the day: "20240507" gives year 0, month 0 and day
    // 20240507, and each is then replaced by today's.
    splitPart(t, yearText, rest);
    splitPart(rest, monthText, dayText);
    if (dayText.isEmpty())
        dayText = QStringLiteral("0");
    const auto y = toInt(yearText), m = toInt(monthText), d = toInt(dayText);
    if (!y || !m || !d)
        return today.toString(QStringLiteral("yyyy-MM-dd"));
    int year = *y, month = *m, day = *d;
    // Short years are not expanded: "24-5-7" gets today's year, then 05-07.
    if (year < 1900)
        year = today.year();
    if (month < 1 || month > 12)
        month = today.month();
    // The day comes last because its limit depends on the repaired year and month.
    if (day <= 0 || day > monthLength(year, month))
        day = today.day();
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

int DaysBetween(const QString& a, const QString& b)
{
    const QDate da = toDate(a), db = toDate(b);
    return static_cast<int>(db.daysTo(da));
}

bool LooksLikeIsoDate(const QString& s)
{
    return s.size() == 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-');
}

QString PrevMonthText(const QString& m)
{
    const int year = toIntOrThrow(QStringView(m).left(4));
    // A text too short to hold a month passes an empty view, which makes toIntOrThrow throw.
    const int month = toIntOrThrow(m.size() > 5 ? QStringView(m).mid(5, 2) : QStringView());
    if (month < 2)
        return QString::number(static_cast<long long>(year) - 1) + QStringLiteral("-12");
    return QStringLiteral("%1-%2").arg(year).arg(month - 1, 2, 10, QLatin1Char('0'));
}

bool IsOutsideAmendPeriod(const QString& d, const QString& r)
{
    const QString m = r.left(7);
    // Comparing as text works because PrevMonthText pads the month to two digits. For r =
    // "2024-05-10" the window starts on 2024-04-01, for "2024-05-11" on 2024-05-01.
    const QString start = r > m + QStringLiteral("-10") ? m + QStringLiteral("-01")
                                                        : PrevMonthText(m) + QStringLiteral("-01");
    return !(start <= d && d <= r);
}

bool YearNotBefore(const QString& a, const QString& b)
{
    return toIntOrThrow(QStringView(b).left(4)) >= toIntOrThrow(QStringView(a).left(4));
}

QString CheckBizNo(const QString& s)
{
    const QString t = QString(s).remove(QLatin1Char('-'));
    if (t.size() != 10)
        return QStringLiteral("F");
    int d[10];
    // All ten digits are read before any sum, so a letter in any place throws instead of giving
    // "F".
    for (int i = 0; i < 10; ++i)
        d[i] = digitAt(t, i);
    static const int weights[8] = {1, 3, 7, 1, 3, 7, 1, 3};
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += d[i] * weights[i];
    // The ninth digit times 5 is added digit by digit: 9 gives 45, so 4 + 5. For 123-45-6789 the
    // sum is 120 + 9 = 129, and the tenth digit must be 1.
    const int ninth = d[8] * 5;
    sum += ninth / 10 + ninth % 10;
    return (10 - sum % 10) % 10 == d[9] ? QStringLiteral("T") : QStringLiteral("F");
}

QString CheckResidentNo(const QString& s)
{
    const QString t = QString(s).remove(QLatin1Char('-'));
    if (t.size() != 13)
        return QStringLiteral("F");
    int d[12];
    for (int i = 0; i < 12; ++i)
        d[i] = digitAt(t, i);
    const int month = d[2] * 10 + d[3];
    const int day = d[4] * 10 + d[5];
    // The day is checked against 31 in every month, as the text has only two digits of the year.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return QStringLiteral("F");
    static const int weights[12] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += d[i] * weights[i];
    // Remainders 0 and 1 would give 11 and 10; the final % 10 turns them into 1 and 0.
    const int check = (11 - sum % 11) % 10;
    // The last digit is compared as text, so a letter there gives "F" and doesn't throw.
    return QString::number(check) == t.at(12) ? QStringLiteral("T") : QStringLiteral("F");
}

bool IsPhoneNumber(const QString& s)
{
    // Dashes don't count towards the length, but the loop below accepts them anywhere.
    if (QString(s).remove(QLatin1Char('-')).size() <= 9)
        return false;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u != u'-' && (u < u'0' || u > u'9'))
            return false;
    }
    return true;
}

bool IsEmailLike(const QString& s)
{
    const qsizetype at = s.count(QLatin1Char('@'));
    return at > 0 && s.count(QLatin1Char('.')) >= at;
}

bool IsStrictEmail(const QString& s)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,}$)"));
    return re.match(s).hasMatch();
}
