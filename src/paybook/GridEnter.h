#pragma once
#include <QStyledItemDelegate>
#include <QRegularExpression>
#include <functional>

// Enter in a cell's editor takes the text and then runs the grid's Enter rule.
// With a pattern, the editor lets only matching text in; with editable columns
// given, the other columns open no editor.
class EnterDelegate : public QStyledItemDelegate {
public:
    EnterDelegate(std::function<void()> enter, QObject* parent);
    void restrict(const QRegularExpression& pattern, QList<int> editableColumns);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* e) override;

private:
    std::function<void()> m_enter;
    QRegularExpression m_pattern;
    QList<int> m_columns;
};
