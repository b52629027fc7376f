#include "ui/TextBoxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// Keeps a box's minimum width at its widest text in the font it has now; a box
// takes the font of the window it ends up in, so this follows font changes.
class WidthKeeper : public QObject {
public:
    WidthKeeper(QLineEdit* box, QStringList texts) : QObject(box), m_box(box), m_texts(std::move(texts))
    {
        box->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_box && (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange
                                 || e->type() == QEvent::Polish))
            apply();
        return false;
    }

private:
    void apply()
    {
        int widest = 0;
        for (const QString& t : m_texts)
            widest = qMax(widest, m_box->fontMetrics().horizontalAdvance(t));
        QStyleOptionFrame opt;
        opt.initFrom(m_box);
        opt.lineWidth = m_box->hasFrame() ? m_box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, m_box) : 0;
        const QMargins m = m_box->textMargins();
        // The line edit keeps a few pixels of its own on either side of the text.
        const int inner = widest + m.left() + m.right() + 2 * 2 + 2 * opt.lineWidth + 2;
        const QSize size =
            m_box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, m_box->sizeHint().height()), m_box);
        m_box->setMinimumWidth(size.width());
    }
    QLineEdit* m_box;
    QStringList m_texts;
};
}

void showTextStarts(QWidget* root)
{
    if (!root)
        return;
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        e->setCursorPosition(0);
    if (auto* self = qobject_cast<QLineEdit*>(root))
        self->setCursorPosition(0);
}

void fitWidthTo(QLineEdit* box, const QStringList& texts)
{
    new WidthKeeper(box, texts);
}
