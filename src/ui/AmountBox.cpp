#include "ui/AmountBox.h"

#include "core/AmountText.h"
#include "core/ConvertError.h"
#include "ui/TextBoxes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <limits>

namespace {
bool amountChar(QChar c)
{
    return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
}

class AmountTyping : public QObject {
public:
    AmountTyping(QLineEdit* box, int limit, bool grouped) : QObject(box), m_box(box), m_limit(limit)
    {
        box->installEventFilter(this);
        if (grouped)
            connect(box, &QLineEdit::textEdited, this, [this] { regroup(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != m_box || e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->matches(QKeySequence::Paste))
            return !fits(QGuiApplication::clipboard()->text());
        const QString t = k->text();
        if (t.size() != 1 || !t[0].isPrint())
            return false;
        if (!amountChar(t[0]))
            return true;
        // A box that holds a zero takes a typed amount in its place: a caret
        // before the 0 would make 1000 into 10,000.
        if ((t[0].isDigit() || t[0] == QLatin1Char('-')) && m_box->text().trimmed() == QLatin1String("0")) {
            m_box->clear();
            return false;
        }
        return !fits(t);
    }

private:
    // The limit is for typing: what the program set stays whole, and may be
    // shortened. The sign is not counted: a negative amount takes as many
    // digits as a positive one.
    bool fits(const QString& inserted) const
    {
        if (m_limit <= 0 || m_box->isReadOnly())
            return true;
        QString after = m_box->text();
        const qsizetype at = m_box->hasSelectedText() ? m_box->selectionStart() : m_box->cursorPosition();
        after.replace(at, m_box->selectedText().size(), inserted);
        return after.size() - after.count(QLatin1Char('-')) <= m_limit;
    }
    void regroup()
    {
        const QString t = groupedAsTyped(m_box->text());
        if (t != m_box->text())
            m_box->setText(t);
        m_box->end(false);
    }
    QLineEdit* m_box;
    int m_limit;
};
}

QString groupedAsTyped(const QString& text)
{
    QString t;
    for (QChar c : text)
        if (amountChar(c))
            t += c;
    if (t.isEmpty())
        return t;
    try {
        const QString grouped = FormatAmountText(t);
        // "00" is zero written otherwise: it stays a zero while being typed.
        return grouped.isEmpty() ? QStringLiteral("0") : grouped;
    } catch (const ConvertError&) {
        return t;   // too long to be an amount: the rules say so on Enter
    }
}

void typeAsAmount(QLineEdit* box, int typedChars)
{
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    new AmountTyping(box, typedChars, true);
}

void typeAmountKeys(QLineEdit* box)
{
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    new AmountTyping(box, 0, false);
}

AmountBox::AmountBox(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fitWidthTo(this, {widestText()});
}

void AmountBox::setAmount(Money m)
{
    m_amount = m;
    m_shown = FormatAmountText(m);
    setText(m_shown);
}

void AmountBox::clearAmount()
{
    m_amount = Money();
    m_shown.clear();
    clear();
}

Money AmountBox::amount() const
{
    if (!isTypedOver())
        return m_amount;
    return Money::fromAmountText(text());
}

QString AmountBox::widestText()
{
    return FormatAmountText(Money::fromRaw(std::numeric_limits<int64_t>::min()));
}
