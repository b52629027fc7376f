#include "ui/ChildForm.h"
#include "ui/TextBoxes.h"

#include <QKeyEvent>

void ChildForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
        // What the screen loaded shows its beginning.
        showTextStarts(this);
    }
}

void ChildForm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
