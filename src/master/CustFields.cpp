#include "master/CustFields.h"

#include "common/Cp949.h"
#include "ui/Named.h"

#include <QRegularExpression>
#include <QValidator>

namespace CustFields {
namespace {

class ByteLimit : public QValidator {
public:
    ByteLimit(int bytes, const QString& allowed, QObject* parent)
        : QValidator(parent), m_bytes(bytes),
          m_allowed(allowed.isEmpty() ? QRegularExpression() : QRegularExpression(QRegularExpression::anchoredPattern(allowed)))
    {
    }
    State validate(QString& s, int&) const override
    {
        if (!m_allowed.pattern().isEmpty() && !m_allowed.match(s).hasMatch())
            return Invalid;
        if (m_bytes > 0 && Cp949::byteLength(s) > m_bytes)
            return Invalid;
        return Acceptable;
    }

private:
    int m_bytes;
    QRegularExpression m_allowed;
};

}

void limit(QLineEdit* e, int bytes, const QString& allowed)
{
    delete e->validator();
    e->setValidator(nullptr);
    e->setMaxLength(bytes > 0 ? bytes : 32767);
    if (bytes > 0 || !allowed.isEmpty())
        e->setValidator(new ByteLimit(bytes, allowed, e));
}

void setInput(QWidget* w, Input input)
{
    switch (input) {
    case Input::Korean:
        break;
    case Input::Latin:
        w->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
        break;
    case Input::Off:
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
        break;
    }
}

QLineEdit* edit(QWidget* parent, const char* name, int bytes, Input input, const QString& allowed)
{
    auto* e = named(new QLineEdit(parent), name);
    limit(e, bytes, allowed);
    setInput(e, input);
    return e;
}

void fit(QWidget* w, const char* sample)
{
    w->setMinimumWidth(w->fontMetrics().horizontalAdvance(QString::fromUtf8(sample)) + 20);
}

}
