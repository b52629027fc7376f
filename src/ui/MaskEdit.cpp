#include "ui/MaskEdit.h"
#include "core/DateRoutines.h"

#include <QFocusEvent>

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

QString MaskEdit::dateMask()
{
    return QStringLiteral("!9999-99-99;1;_");
}

MaskEdit* MaskEdit::dateBox(QWidget* parent)
{
    auto* e = new MaskEdit(parent);
    e->setEditMask(dateMask());
    // One spare digit's room so the cursor never scrolls the date.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-000")) + 16);
    return e;
}

void MaskEdit::setEditMask(const QString& mask)
{
    m_mask = mask;
    QString body = mask.section(QLatin1Char(';'), 0, 0);
    if (body.startsWith(QLatin1Char('!')))
        body.remove(0, 1);
    QString qt;
    for (const QChar c : body) {
        switch (c.unicode()) {
        // Qt reads '0' as an optional digit and '9' as a required one.
        case '9': qt += QLatin1Char('0'); break;
        case '0': qt += QLatin1Char('9'); break;
        case 'L': qt += QLatin1Char('a'); break;
        default:
            if (QStringLiteral("AaNnXx90#HhBb<>!\\").contains(c))
                qt += QLatin1Char('\\');
            qt += c;
        }
    }
    setInputMask(qt + QStringLiteral(";_"));
}

QString MaskEdit::maskedText() const
{
    QString t = displayText();
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t;
}

void MaskEdit::setMaskedText(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('-'));
    setText(t.trimmed().isEmpty() ? QString() : text);
    if (isBlank())
        setCursorPosition(0);
}

void MaskEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // An empty box is typed from its first position, wherever the click landed.
    if (isBlank())
        setCursorPosition(0);
}

void MaskEdit::focusOutEvent(QFocusEvent* e)
{
    // A day that cannot be (2026-02-30, 0000-00-00) is repaired on leaving, as
    // the date routines repair a typed date, so none reaches a document or a book.
    if (m_mask == dateMask() && !isBlank()) {
        const QString t = maskedText();
        if (!QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).isValid()) {
            QString fixed = NormaliseDate(t);
            // Today's day put into a shorter month (the 30th into February) is its last day.
            const QDate first = QDate::fromString(fixed.left(8) + QStringLiteral("01"), QStringLiteral("yyyy-MM-dd"));
            if (!QDate::fromString(fixed, QStringLiteral("yyyy-MM-dd")).isValid() && first.isValid())
                fixed = first.addDays(first.daysInMonth() - 1).toString(QStringLiteral("yyyy-MM-dd"));
            setMaskedText(fixed);
        }
    }
    QLineEdit::focusOutEvent(e);
}

bool MaskEdit::isBlank() const
{
    const QString t = maskedText();
    for (const QChar c : t)
        if (c.isLetterOrNumber())
            return false;
    return true;
}
