/*
 * Runs the shared behaviour of the picker dialogs: key movement through the fields, placing, and
 * closing. The input guard made at the first show ties the closing paths together: reject() asks
 * it, rejectDiscarding() goes past it. The size must be fixed before centring and showing, as both
 * depend on it.
 */
#include "frames/PickerDialog.h"
#include "ui/FieldChain.h"
#include "ui/InputGuard.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

PickerDialog::PickerDialog(QWidget* owner, const char* name, const QString& caption)
    : QDialog(owner), edClient(new QLineEdit(this))
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    edClient->setObjectName(QStringLiteral("edClient"));
    edClient->hide();
}

QString PickerDialog::callerCode() const
{
    return edClient->text();
}

void PickerDialog::chainFields(const QVector<QWidget*>& fields, QAbstractButton* action)
{
    auto* keys = new FieldChain(this);
    QVector<QWidget*> all = fields;
    all.push_back(action);
    keys->chain(all);
    if (!fields.isEmpty())
        keys->setPrev(fields.first(), action);
    // Enter in a field moves on; it must never press a default button instead.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    m_action = action;
    // Installed after the chain's filter, so it sees the key first.
    action->installEventFilter(this);
}

void PickerDialog::fixSize()
{
    setFixedSize(sizeHint());
}

void PickerDialog::centreOn(const QWidget* w)
{
    const QWidget* top = w->window();
    const QRect frame = top->frameGeometry();
    move(frame.x() + (frame.width() - width()) / 2, frame.y() + (frame.height() - height()) / 2);
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_action && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_action->isEnabled())
                m_action->click();
            // Swallowed even when the button is disabled, so Enter does not go on to the dialog's
            // own handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void PickerDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Made at the first show only; a later show keeps the same guard.
    if (m_guardsInput && !m_guard) {
        m_guard = new InputGuard(this);
        m_guard->watch();
    }
}

void PickerDialog::keyPressEvent(QKeyEvent* e)
{
    // QDialog would turn Escape into reject(), so the key is taken before it.
    if (m_guardsInput && e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void PickerDialog::reject()
{
    // Closing by the title bar arrives here too, through QDialog's closeEvent().
    if (m_guard && !m_guard->mayClose())
        return;
    QDialog::reject();
}

void PickerDialog::setVisible(bool visible)
{
    // Equal minimum and maximum sizes are what fixSize() leaves behind.
    if (visible && !isVisible() && isWindow() && minimumSize() == maximumSize())
        WindowRegistry::fixedWindowFrame(this);
    QDialog::setVisible(visible);
}

void PickerDialog::rejectDiscarding()
{
    if (m_guard)
        m_guard->markClean();
    // The base is called directly, since the override would ask.
    QDialog::reject();
}
