#pragma once
#include "core/ConvertError.h"

#include <QString>
#include <stdexcept>

// Firebird's status codes that the program tells apart. Several errors share one
// SQL code (-802 covers string truncation, numeric overflow and division by zero);
// the status code says which one it was.
namespace FirebirdStatus {
constexpr long ArithmeticException = 335544321L;   // the general "arithmetic exception" line
constexpr long IntegerDivideByZero = 335544778L;
constexpr long IntegerOverflow = 335544779L;
constexpr long StringTruncation = 335544914L;
constexpr long NumericOutOfRange = 335544916L;
// The engine met pages it cannot read: damage no statement can mend.
constexpr long BugCheck = 335544333L;          // internal consistency check
constexpr long DatabaseCorrupt = 335544335L;   // database file appears corrupt
constexpr long IoError = 335544344L;           // a read or write of a file failed
constexpr long Cancelled = 335544794L;         // another thread cancelled the statement
// The most specific status among the lines of a driver's error text; 0 when none
// is known. The driver hands on the SQL code and the engine's message lines, not
// the status vector: each known status is recognised by its fixed engine text.
long fromMessage(const QString& text);
// A sum or product past its type: the engine refuses the statement.
inline bool isOverflow(long status)
{
    return status == IntegerOverflow || status == NumericOutOfRange;
}
}

// A database error as the driver reported it; code is Firebird's SQL code (-204, -206,
// -802, -902...), status Firebird's status code where known (see FirebirdStatus).
class DbError : public std::runtime_error {
public:
    DbError(int code, const QString& message, long status = 0)
        : std::runtime_error(message.toStdString()), m_code(code), m_status(status), m_message(message) {}
    int code() const { return m_code; }
    long status() const { return m_status; }
    const QString& message() const { return m_message; }
    // True for a duplicate (-803) on the named unique index or key constraint;
    // the engine quotes the name, so "PK_CUST" never matches "PK_CUST_CP".
    bool violates(const QString& name) const
    {
        return m_code == -803
            && m_message.contains(QLatin1Char('"') + name + QLatin1Char('"'), Qt::CaseInsensitive);
    }

private:
    int m_code;
    long m_status;
    QString m_message;
};

// Another transaction writing the same rows at the moment: the engine's lock
// and update conflicts, and deadlocks.
inline bool isConcurrentWrite(const DbError& e)
{
    if (e.code() == -913)
        return true;
    const QString& m = e.message();
    return e.code() == -901
        && (m.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive)
            || m.contains(QLatin1String("deadlock"), Qt::CaseInsensitive)
            || m.contains(QLatin1String("concurrent"), Qt::CaseInsensitive));
}
