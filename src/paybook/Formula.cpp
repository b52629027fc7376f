/*
 * Evaluates a formula by recursive descent, computing while it reads instead of building a tree.
 * sum calls product, product calls unary and unary calls primary, which reads a number, a
 * bracketed reference or a parenthesised sum; this nesting is what gives * and / their precedence.
 * All of them share the read position m_i, and a fault leaves by throwing FormulaError. The free
 * functions answer blank text themselves and otherwise run a new Parser for each formula.
 */
#include "paybook/Formula.h"
#include "core/ConvertError.h"

#include <limits>

namespace {

const char* const kSyntax = "계산식을 확인하십시오.";

class Parser {
public:
    // Text and lookup are held by reference, so both must outlive the parser.
    Parser(const QString& text, const Formula::Lookup& lookup, bool parens)
        : m_s(text), m_lookup(lookup), m_parens(parens) {}

    Money parse()
    {
        const Money v = sum();
        // sum stops at the first character it cannot use, so anything left is a fault: "1 2" stops
        // at the 2 and is reported as character 3.
        skipBlanks();
        if (m_i < m_s.size()) {
            if (m_s[m_i] == QLatin1Char(')'))
                fail(QStringLiteral("'('와 ')'의 짝이 맞지 않습니다."));
            unexpected();
        }
        return v;
    }

private:
    [[noreturn]] void fail(const QString& detail) const
    {
        throw FormulaError(QString::fromUtf8(kSyntax) + QStringLiteral("\r\r") + detail);
    }
    // Running out of text means an operand was still expected, as after "1+"; otherwise the
    // character at m_i is named, counted from 1.
    [[noreturn]] void unexpected() const
    {
        if (m_i >= m_s.size())
            fail(QStringLiteral("계산식이 연산자로 끝났습니다."));
        fail(QStringLiteral("%1번째 글자 '%2'을(를) 계산할 수 없습니다.").arg(m_i + 1).arg(m_s[m_i]));
    }
    void skipBlanks()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }
    bool take(QChar c)
    {
        skipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }

    // Money's own errors (range, division by zero) carry Korean texts already.
    template <class F>
    static Money arithmetic(F f)
    {
        // Turns Money's errors into FormulaError, so callers have one type to catch.
        try {
            return f();
        } catch (const ConvertError& e) {
            throw FormulaError(e.message());
        }
    }

    Money sum()
    {
        // Each result becomes the left operand of the next step: 10-2+3 runs 10, 8, 11.
        Money v = product();
        for (;;) {
            if (take(QLatin1Char('+'))) {
                const Money r = product();
                v = arithmetic([&] { return v + r; });
            } else if (take(QLatin1Char('-'))) {
                const Money r = product();
                v = arithmetic([&] { return v - r; });
            } else {
                return v;
            }
        }
    }

    Money product()
    {
        // Rounding happens at every step, so order shows in the result: 1/3*3 gives 0.3333 and
        // then 0.9999.
        Money v = unary();
        for (;;) {
            if (take(QLatin1Char('*'))) {
                const Money r = unary();
                v = arithmetic([&] { return v * r; });
            } else if (take(QLatin1Char('/'))) {
                const Money r = unary();
                v = arithmetic([&] { return v / r; });
            } else {
                return v;
            }
        }
    }

    Money unary()
    {
        // A sign binds tighter than * and /, and signs may be stacked: 2*-3 is -6 and --5 is 5.
        if (take(QLatin1Char('-'))) {
            const Money v = unary();
            return arithmetic([&] { return -v; });
        }
        if (take(QLatin1Char('+')))
            return unary();
        return primary();
    }

    Money primary()
    {
        skipBlanks();
        if (m_i >= m_s.size())
            unexpected();
        const QChar c = m_s[m_i];
        if (c == QLatin1Char('(')) {
            if (!m_parens)
                unexpected();
            ++m_i;
            // Bounds the recursion that parentheses cause, so very deep nesting ends in a message
            // and not in an exhausted stack. The count drops again after the inner sum, so it
            // measures depth: (1)+(2) reaches only 1.
            if (++m_depth > 200)
                fail(QStringLiteral("괄호가 너무 깊습니다."));
            const Money v = sum();
            --m_depth;
            if (!take(QLatin1Char(')')))
                fail(QStringLiteral("'('와 ')'의 짝이 맞지 않습니다."));
            return v;
        }
        if (c == QLatin1Char('['))
            return reference();
        if (c.isDigit() || c == QLatin1Char('.'))
            return number();
        unexpected();
    }

    Money number()
    {
        const qsizetype start = m_i;
        // Takes the whole run of digits and points first; Money::tryParse then decides whether it
        // is a number.
        while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == QLatin1Char('.')))
            ++m_i;
        const QString text = m_s.mid(start, m_i - start);
        std::optional<Money> v = Money::tryParse(text);
        // A decimal exponent: E followed by digits.
        if (v && m_i < m_s.size() && (m_s[m_i] == QLatin1Char('E') || m_s[m_i] == QLatin1Char('e'))) {
            // Marks the first character after the E. If no digit follows, as in "2E" or "2E-3",
            // the number is refused.
            const qsizetype digits = ++m_i;
            while (m_i < m_s.size() && m_s[m_i].isDigit())
                ++m_i;
            if (m_i == digits)
                v.reset();
            else if (!v->isZero()) {
                // Zero is kept out of this branch: it never leaves the money range, so a huge
                // exponent would keep the loop running. Any other value ends it early, as
                // arithmetic throws once the range is passed. 2E3 runs 20, 200, 2000.
                bool ok = false;
                qlonglong n = m_s.mid(digits, m_i - digits).toLongLong(&ok);
                // Too many digits to count is beyond every amount as well.
                for (n = ok ? n : std::numeric_limits<qlonglong>::max(); n > 0; --n) {
                    const Money m = *v;
                    v = arithmetic([&] { return m * int64_t(10); });
                }
            }
        }
        if (v)
            return *v;
        const QString shown = m_s.mid(start, m_i - start);
        m_i = start;
        fail(QStringLiteral("'%1'은(는) 올바른 숫자가 아닙니다.").arg(shown));
    }

    Money reference()
    {
        // Everything up to the next ] is the code, operators included; blanks at its ends are
        // dropped, so [ P01 ] asks for P01.
        const qsizetype close = m_s.indexOf(QLatin1Char(']'), m_i);
        if (close < 0)
            fail(QStringLiteral("'['와 ']'의 짝이 맞지 않습니다."));
        const QString code = m_s.mid(m_i + 1, close - m_i - 1).trimmed();
        const QString shown = QLatin1Char('[') + code + QLatin1Char(']');
        std::optional<Money> v;
        // Calling an empty std::function would throw an exception of its own, so a missing lookup
        // is treated like an unknown item, and so is [].
        if (m_lookup && !code.isEmpty())
            v = m_lookup(code);
        if (!v)
            throw FormulaError(QStringLiteral("계산식의 %1 항목을 찾을 수 없습니다.").arg(shown));
        m_i = close + 1;
        return *v;
    }

    const QString& m_s;
    const Formula::Lookup& m_lookup;
    bool m_parens;
    qsizetype m_i = 0;
    int m_depth = 0;
};

QString evaluateText(const QString& text, bool parens)
{
    // The parser would refuse blank text as ending in an operator, so it is answered before
    // parsing.
    if (text.trimmed().isEmpty())
        return {};
    const Formula::Lookup none;
    return Parser(text, none, parens).parse().toString();
}

}

namespace Formula {
Money evaluate(const QString& formula, const Lookup& lookup)
{
    // Blank text counts as 0 here, where evaluateText gives back empty text.
    if (formula.trimmed().isEmpty())
        return Money();
    return Parser(formula, lookup, true).parse();
}
}

QString EvaluateFormula(const QString& text)
{
    return evaluateText(text, true);
}

QString EvaluateFlat(const QString& text)
{
    return evaluateText(text, false);
}
