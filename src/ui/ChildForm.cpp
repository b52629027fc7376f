#include "ui/ChildForm.h"
#include "ui/FieldChain.h"
#include "ui/InputGuard.h"
#include "ui/TextBoxes.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {
class EscapeCloses : public QObject {
public:
    explicit EscapeCloses(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != m_window || e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Escape || (k->modifiers() & ~Qt::KeypadModifier))
            return false;
        k->accept();
        m_window->close();
        return true;
    }

private:
    QWidget* m_window;
};
}

void closeOnEscape(QWidget* window)
{
    if (!window || window->property("qvlEscapeCloses").toBool())
        return;
    window->setProperty("qvlEscapeCloses", true);
    window->installEventFilter(new EscapeCloses(window));
}

ChildForm::ChildForm(QWidget* parent) : QWidget(parent)
{
    FieldChain::installButtonKeys();
    closeOnEscape(this);
}

void ChildForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        try {
            FormShow();
        } catch (...) {
            // A screen that could not load its record must not stay open half
            // filled: saving it would write the empty boxes over what is stored.
            // The message that tells why runs a loop of its own while this
            // window is still being shown: a window closed in that loop would be
            // deleted under its own showing. Deleted later from here, it goes
            // only once the showing (and the message) is over.
            if (testAttribute(Qt::WA_DeleteOnClose))
                deleteLater();
            else
                QTimer::singleShot(0, this, &ChildForm::closeDiscarding);
            throw;
        }
        // What the screen loaded shows its beginning.
        showTextStarts(this);
        if (m_guardsInput) {
            m_guard = new InputGuard(this);
            m_guard->watch();
            // Widgets the screen makes once it is shown are followed too.
            // What the screen set up meanwhile is no input of the user's.
            QTimer::singleShot(0, m_guard, [g = m_guard] {
                g->watch();
                g->markClean();
            });
        }
    }
}

bool ChildForm::hasUnsavedInput() const
{
    return m_guard && m_guard->isDirty();
}

void ChildForm::markSaved()
{
    if (m_guard)
        m_guard->markCleanAfterwards();
}

void ChildForm::closeDiscarding()
{
    if (m_guard)
        m_guard->markClean();
    close();
}

bool ChildForm::event(QEvent* e)
{
    if (e->type() == QEvent::Close && m_guard && !m_guard->mayClose()) {
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}
