#pragma once
#include <QDate>
#include <QString>

// Dates are "yyyy-mm-dd" texts compared as text; months "yyyy-mm".

// Repairs a typed date: blanks removed, a year below 1900, a month outside
// 1..12 or an impossible day replaced by today's; anything unreadable gives
// today. Never fails. (The replacement day is not checked against the month.)
QString NormaliseDate(const QString& s);
QString NormaliseDate(const QString& s, const QDate& today);
// Whole days from b to a; each text "yyyy-mm-dd" with an optional time of day.
// Throws ConvertError when either is not a date.
int DaysBetween(const QString& a, const QString& b);
// Ten characters with '-' at the 5th and 8th.
bool LooksLikeIsoDate(const QString& s);
// The month before: "2021-01" gives "2020-12". Throws ConvertError on a text
// without numbers where year and month stand.
QString PrevMonthText(const QString& m);
// True when d lies outside the late-issuance window that ends at r: up to the
// 10th of r's month the window starts on the 1st of the previous month, from
// the 11th on the 1st of r's month. Throws as PrevMonthText.
bool IsOutsideAmendPeriod(const QString& d, const QString& r);
// True when the year of b is not before the year of a. Throws ConvertError.
bool YearNotBefore(const QString& a, const QString& b);

// Registration numbers, with or without dashes: "T" when the check digit fits,
// "F" otherwise. A non-digit where a digit is read throws ConvertError.
QString CheckBizNo(const QString& s);
QString CheckResidentNo(const QString& s);

// More than nine digits, and nothing but digits and '-'.
bool IsPhoneNumber(const QString& s);
// At least one '@' and at least as many '.' as '@'.
bool IsEmailLike(const QString& s);
// One address, strictly: no blanks, one "@", a dotted domain.
bool IsStrictEmail(const QString& s);
