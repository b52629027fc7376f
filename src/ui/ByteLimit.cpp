#include "ui/ByteLimit.h"

#include "core/Cp949.h"
#include "ui/Checks.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>

ByteLimit::ByteLimit(int bytes, const QString& allowed, QObject* parent)
    : QValidator(parent), m_bytes(bytes),
      m_allowed(allowed.isEmpty() ? QRegularExpression() : QRegularExpression(QRegularExpression::anchoredPattern(allowed)))
{
    m_edit = qobject_cast<QLineEdit*>(parent);
    if (!m_edit)
        if (auto* box = qobject_cast<QComboBox*>(parent))
            m_edit = box->lineEdit();
    if (m_edit) {
        m_last = m_edit->text();
        connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_last = t; });
    }
    if (allowed == QLatin1String("[0-9]*"))
        m_refusal = QStringLiteral("숫자만 입력할 수 있습니다.");
    else if (allowed == QLatin1String("[0-9-]*"))
        m_refusal = QStringLiteral("숫자와 '-'만 입력할 수 있습니다.");
    if (m_edit && !m_refusal.isEmpty())
        m_edit->installEventFilter(this);
}

bool ByteLimit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != m_edit || e->type() != QEvent::KeyPress || m_edit->isReadOnly())
        return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    const QString typed = k->text();
    if (typed.isEmpty() || !typed.at(0).isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    QString text = m_edit->text();
    int at = m_edit->cursorPosition();
    if (m_edit->hasSelectedText()) {
        at = m_edit->selectionStart();
        text.remove(at, m_edit->selectedText().size());
    }
    text.insert(at, typed);
    if (m_allowed.match(text).hasMatch())
        return false;
    const QString field = fieldCaption(m_edit);
    // Said beside the field: a box would take the keys typed after the refused one.
    Msg::note(m_edit, field.isEmpty() ? m_refusal : field + QStringLiteral("에는 ") + m_refusal);
    return true;
}

QString ByteLimit::cut(const QString& text, int bytes)
{
    int used = 0;
    int end = 0;
    while (end < text.size()) {
        const int step = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const int size = Cp949::byteLength(text.mid(end, step));
        if (used + size > bytes)
            break;
        used += size;
        end += step;
    }
    return text.left(end);
}

QString ByteLimit::cutMessage(int bytes)
{
    return QStringLiteral("입력할 수 있는 길이(%1 Byte)를 넘는 부분은 잘라냈습니다.").arg(bytes) + QStringLiteral("\r\r")
        + QStringLiteral("<한글 = 2 Byte, 영문/숫자 = 1 Byte>");
}

QValidator::State ByteLimit::validate(QString& input, int& pos) const
{
    if (!m_allowed.pattern().isEmpty() && !m_allowed.match(input).hasMatch())
        return Invalid;
    if (m_bytes <= 0 || Cp949::byteLength(input) <= m_bytes)
        return Acceptable;
    // Only the user's own edits are cut: a text the program set (which leaves the
    // edit unmodified) stays as it was.
    if (!m_edit || !m_edit->isModified())
        return Invalid;
    // Shortening a text that was already too long is always allowed.
    if (Cp949::byteLength(input) <= Cp949::byteLength(m_last))
        return Acceptable;
    // What was put in: the part between what the text kept at its start and end.
    const QString& before = m_last;
    int head = 0;
    while (head < before.size() && head < input.size() && before[head] == input[head])
        ++head;
    int tail = 0;
    while (tail < before.size() - head && tail < input.size() - head
           && before[before.size() - 1 - tail] == input[input.size() - 1 - tail])
        ++tail;
    const QString inserted = input.mid(head, input.size() - head - tail);
    if (inserted.size() <= 1)
        return Invalid;   // a typed character that does not fit
    const QString kept = input.left(head) + input.right(tail);
    const QString fitted = cut(inserted, std::max(0, m_bytes - Cp949::byteLength(kept)));
    const QString result = input.left(head) + fitted + input.right(tail);
    if (!m_allowed.pattern().isEmpty() && !m_allowed.match(result).hasMatch())
        return Invalid;
    input = result;
    pos = static_cast<int>(head + fitted.size());
    // Told once the edit has taken the cut text, not in the middle of its change.
    // Taking it resets the edit's modified mark, which the user's edit sets again.
    const int bytes = m_bytes;
    QLineEdit* edit = m_edit;
    QMetaObject::invokeMethod(
        edit,
        [edit, bytes] {
            edit->setModified(true);
            Msg::show(cutMessage(bytes));
        },
        Qt::QueuedConnection);
    return Acceptable;
}
