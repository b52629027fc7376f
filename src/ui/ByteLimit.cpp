#include "ui/ByteLimit.h"

#include "core/Cp949.h"

ByteLimit::ByteLimit(int bytes, const QString& allowed, QObject* parent)
    : QValidator(parent), m_bytes(bytes),
      m_allowed(allowed.isEmpty() ? QRegularExpression() : QRegularExpression(QRegularExpression::anchoredPattern(allowed)))
{
}

QValidator::State ByteLimit::validate(QString& input, int&) const
{
    if (!m_allowed.pattern().isEmpty() && !m_allowed.match(input).hasMatch())
        return Invalid;
    if (m_bytes > 0 && Cp949::byteLength(input) > m_bytes)
        return Invalid;
    return Acceptable;
}
