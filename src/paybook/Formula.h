#pragma once
#include "core/Money.h"

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

// Formulas of the pay and deduction items: numbers, item references in square
// brackets ([P01]), + - * / with the usual precedence (* and / before + and -,
// left to right), unary minus and parentheses. Values are money (four
// decimals); a product or quotient is rounded half to even to four decimals.
//
//   EvaluateFormula("10-2+3")                      -> "11"
//   evaluate("[P01]*1.5", amounts)                 -> 1.5 times the slip's P01
//
// Every fault (bad syntax, a reference not found, division by zero, a value
// beyond the money range) throws FormulaError with a Korean message.
class FormulaError : public std::runtime_error {
public:
    explicit FormulaError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

namespace Formula {
// The amount of an item by its code; nullopt when no such item is known.
using Lookup = std::function<std::optional<Money>(const QString& code)>;

// The value of the formula; an empty (or blank) formula is 0. Without a lookup
// every reference is an error.
Money evaluate(const QString& formula, const Lookup& lookup = {});
}

// The value of a formula as plain decimal text ("7.5", "-13"); empty for an
// empty formula.
QString EvaluateFormula(const QString& text);
// The same for a formula without parentheses (a parenthesis is a syntax error).
QString EvaluateFlat(const QString& text);
