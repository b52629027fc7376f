#pragma once
#include <QDate>
#include <QDateTime>
#include <functional>

// The program's one clock for "today": default dates, periods and printed days
// all read it, so a test that fixes the session's day fixes the program's. It
// sits at the bottom so that every layer reads the same day.
namespace Session {
// Today on this PC; tests set localToday to fix the day.
inline std::function<QDate()> localToday;
QDate today();
// This PC's time of day on the session's day.
QDateTime now();
}
