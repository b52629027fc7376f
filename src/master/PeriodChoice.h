#pragma once
#include <QDate>
#include <QString>

// A period as the list and report screens take it: "yyyy-mm-dd" texts; an
// empty start reaches back to the first entry.
struct Period {
    QString from, to;
    bool operator==(const Period&) const = default;
};

// The ready-made periods. Weeks run from Monday to Sunday.
namespace Periods {
Period day(const QDate& d);
Period week(const QDate& d);
Period month(const QDate& d);
Period year(const QDate& d);
Period quarter(int year, int q);   // q 1..4
Period half(int year, int h);      // h 1..2
Period all(const QDate& today);    // everything up to today
}

// What the period picker holds between its buttons: the period shown, the row
// of arrows in use and the year the fixed periods belong to (the year when the
// picker opened, whatever the boxes show later).
class PeriodChoice {
public:
    enum class Row { None, Day, Week, Month, Year };

    // Shows today's day, so that taking the period before choosing one gives
    // today; no arrows in use yet.
    explicit PeriodChoice(const QDate& today);

    const Period& period() const { return m_period; }
    Row arrows() const { return m_arrows; }
    int year() const { return m_year; }

    // The four period buttons put their own row of arrows in use.
    void today(const QDate& today);
    void thisWeek(const QDate& today);
    void thisMonth(const QDate& today);
    void thisYear(const QDate& today);
    // Fixed periods of the year; the arrows stay as they are.
    void quarter(int q);
    void half(int h);
    void all(const QDate& today);

    // One step back or on along a row, from the start (on from the end for
    // months and years). Does nothing while the period is open-ended ("전체"):
    // there is no date to step from.
    void prev(Row row);
    void next(Row row);

private:
    Period m_period;
    Row m_arrows = Row::None;
    int m_year;
};
