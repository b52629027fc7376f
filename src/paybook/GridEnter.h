#pragma once
#include <QStyledItemDelegate>
#include <QRegularExpression>
#include <functional>

// Enter in a cell's editor takes the text and then runs the grid's Enter rule.
// A changed cell left otherwise (Tab, a click elsewhere) runs `left` with its
// row (from 1) and column: the line's rule without Enter's move. With a
// pattern, the editor lets only matching text in; with editable columns given,
// the other columns open no editor.
class EnterDelegate : public QStyledItemDelegate {
public:
    EnterDelegate(std::function<void()> enter, QObject* parent, std::function<void(int row, int col)> left = {});
    void restrict(const QRegularExpression& pattern, QList<int> editableColumns);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* e) override;

private:
    std::function<void()> m_enter;
    std::function<void(int, int)> m_left;
    bool m_byEnter = false;   // the editor's text is being taken by Enter
    QRegularExpression m_pattern;
    QList<int> m_columns;
};
