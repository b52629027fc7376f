#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>

class Query;

// The pay slip list's rules: the month range, the steps of the year and month
// boxes, the employee search and the delete.
namespace PaySlipList {

// "yyyy" + "mm": the year box and the month box as the range compares them.
QString yearMonth(const QString& year, const QString& month);

// The slips of the months from ym1 to ym2 in either order, of all employees or
// (empPk not null) of one; an empty employee key finds nothing.
void slips(Query& q, const QString& ym1, const QString& ym2, const QString* empPk = nullptr);

// The arrows: the month after or before (an empty box: this month), kept within
// 1..12 and written with two digits; the year within lo..hi (empty: this year).
QString stepMonth(const QString& text, int direction, const QDate& today);
QString stepYear(const QString& text, int direction, int lo, int hi, const QDate& today);

// Every employee by code, or those whose chosen field holds the text.
void employees(Query& q);
void findEmployees(Query& q, const QString& column, const QString& text);

}
