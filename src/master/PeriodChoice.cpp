/*
 * Works out date ranges and steps them back and forth. The functions in Periods turn a date or a
 * year into a first and last day; PeriodChoice keeps the result as text and parses it again for
 * each step, so text and parse must share one format. Stepping starts from the period held,
 * whichever button set it.
 */
#include "master/PeriodChoice.h"

namespace {
QString text(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

Period span(const QDate& from, const QDate& to)
{
    return {text(from), text(to)};
}

QDate parse(const QString& s)
{
    return QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
}
}

namespace Periods {

Period day(const QDate& d)
{
    return span(d, d);
}

Period week(const QDate& d)
{
    const int n = d.dayOfWeek();   // Monday 1 ... Sunday 7
    // For a Wednesday n is 3, so the span runs from 2 days before to 4 days after.
    return span(d.addDays(1 - n), d.addDays(7 - n));
}

Period month(const QDate& d)
{
    const QDate first(d.year(), d.month(), 1);
    return span(first, first.addMonths(1).addDays(-1));
}

Period year(const QDate& d)
{
    return span(QDate(d.year(), 1, 1), QDate(d.year(), 12, 31));
}

Period quarter(int year, int q)
{
    // Quarter 2 starts in month 3 * 1 + 1 = 4; three months on and one day back gives June 30.
    const QDate first(year, 3 * (q - 1) + 1, 1);
    return span(first, first.addMonths(3).addDays(-1));
}

Period half(int year, int h)
{
    const QDate first(year, 6 * (h - 1) + 1, 1);
    return span(first, first.addMonths(6).addDays(-1));
}

Period all(const QDate& today)
{
    return {QString(), text(today)};
}

}

PeriodChoice::PeriodChoice(const QDate& today) : m_period(Periods::day(today)), m_year(today.year()) {}

void PeriodChoice::today(const QDate& today)
{
    m_period = Periods::day(today);
    m_arrows = Row::Day;
}

void PeriodChoice::thisWeek(const QDate& today)
{
    m_period = Periods::week(today);
    m_arrows = Row::Week;
}

void PeriodChoice::thisMonth(const QDate& today)
{
    m_period = Periods::month(today);
    m_arrows = Row::Month;
}

void PeriodChoice::thisYear(const QDate& today)
{
    m_period = Periods::year(today);
    m_arrows = Row::Year;
}

void PeriodChoice::quarter(int q)
{
    m_period = Periods::quarter(m_year, q);
}

void PeriodChoice::half(int h)
{
    m_period = Periods::half(m_year, h);
}

void PeriodChoice::all(const QDate& today)
{
    m_period = Periods::all(today);
}

void PeriodChoice::prev(Row row)
{
    const QDate start = parse(m_period.from);
    if (!start.isValid())
        return;
    switch (row) {
    case Row::Day: m_period = Periods::day(start.addDays(-1)); break;
    case Row::Week: m_period = span(start.addDays(-7), start.addDays(-1)); break;
    // The day before the start lies in the previous month, whatever its length: from 2024-03-01 it
    // is 2024-02-29, giving all of February.
    case Row::Month: m_period = Periods::month(start.addDays(-1)); break;
    case Row::Year: m_period = Periods::year(start.addDays(-1)); break;
    case Row::None: break;
    }
}

void PeriodChoice::next(Row row)
{
    const QDate start = parse(m_period.from);
    const QDate end = parse(m_period.to);
    if (!start.isValid() || !end.isValid())
        return;
    switch (row) {
    case Row::Day: m_period = Periods::day(start.addDays(1)); break;
    case Row::Week: m_period = span(start.addDays(7), start.addDays(13)); break;
    // Counted from the end, so after a first quarter the next month is April, not February.
    case Row::Month: m_period = Periods::month(end.addDays(1)); break;
    case Row::Year: m_period = Periods::year(end.addDays(1)); break;
    case Row::None: break;
    }
}
