#pragma once
#include <QDate>
#include <QString>

// The program's short date format: how every date box shows a date and how a
// date is written as text. Set once at start ("yyyy-MM-dd", '-' between the
// parts); date boxes shown from then on use it.
namespace ShortDate {
void install(const QString& format, QChar separator);
// "yyyy-MM-dd" until install sets another.
QString format();
QChar separator();
QString text(const QDate& date);
}
