#pragma once
#include "core/Money.h"

#include <QString>
#include <ostream>

// Readable values in failure messages, for the tests of every subsystem.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const Money& m, std::ostream* os)
{
    *os << m.toString().toStdString();
}
inline Money won(qint64 w)
{
    return Money::fromWon(w);
}
