/*
 * Makes Enter in a cell editor commit, close and run a caller's rule, and reports cells changed by
 * another way out. Both paths meet in setModelData: eventFilter raises m_byEnter while it emits
 * commitData, so the write that a directly connected view makes during the emit does not also run
 * m_left.
 */
#include "paybook/GridEnter.h"

#include "ui/SafeConnect.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>

EnterDelegate::EnterDelegate(std::function<void()> enter, QObject* parent, std::function<void(int, int)> left)
    : QStyledItemDelegate(parent), m_enter(std::move(enter)), m_left(std::move(left))
{
}

void EnterDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString before = model->data(index, Qt::EditRole).toString();
    QStyledItemDelegate::setModelData(editor, model, index);
    // The value is read back after the base class has written it, so text that the model turns
    // back into its old value counts as unchanged. Model row 0 is reported as row 1.
    if (!m_byEnter && m_left && model->data(index, Qt::EditRole).toString() != before) {
        const int row = index.row() + 1, col = index.column();
        runGuarded([&] { m_left(row, col); });
    }
}

void EnterDelegate::restrict(const QRegularExpression& pattern, QList<int> editableColumns)
{
    m_pattern = pattern;
    m_columns = std::move(editableColumns);
}

QWidget* EnterDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!m_columns.isEmpty() && !m_columns.contains(index.column()))
        return nullptr;
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* e = qobject_cast<QLineEdit*>(w); e && !m_pattern.pattern().isEmpty())
        e->setValidator(new QRegularExpressionValidator(m_pattern, e));
    return w;
}

bool EnterDelegate::eventFilter(QObject* object, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto* editor = qobject_cast<QWidget*>(object);
            {
                const QScopedValueRollback byEnter(m_byEnter, true);
                emit commitData(editor);
            }
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            runGuarded(m_enter);
            // Returning true keeps the base filter from handling the same Enter and committing
            // again.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, e);
}
