#pragma once
#include <QString>
#include <stdexcept>

// A text that should have been a number or a date (the user typed something else).
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A figure larger than the program can keep: the typing was fine, the amount is
// not, so it is told as such rather than as a conversion fault.
class AmountRangeError : public ConvertError {
public:
    using ConvertError::ConvertError;
};
