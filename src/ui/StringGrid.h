#pragma once
#include <QTableWidget>
#include <initializer_list>

// A grid of texts addressed like the screens are written: cell(col, row), the
// column first, row 0 the header row, data rows from 1. Row counts include the
// header row; a column of width 0 is hidden.
class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);

    int colCount() const { return columnCount(); }
    void setColCount(int n);
    // Rows including the header row (at least 2: one data row always exists).
    int rowCountWithHeader() const { return rowCount() + 1; }
    void setRowCountWithHeader(int n);

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    void setHeaders(const QStringList& headers);
    // Fills data row `row` from the first column on.
    void setRowCells(int row, const QStringList& texts);
    // The filled cells of data row `row` are shown only, but for the typed columns.
    void lockRowExcept(int row, std::initializer_list<int> typed);

    void setColWidth(int col, int width);
    void setColAlignment(int col, Qt::Alignment a);
    // A column's cells are drawn so; none set: from the left.
    Qt::Alignment colAlignment(int col) const
    {
        return col < m_align.size() && m_align[col] ? m_align[col] : Qt::AlignLeft | Qt::AlignVCenter;
    }
    // The selected data row (1-based), 0 when none.
    int row() const;
    void setRow(int row);
    // Removes data row r; the rows below move up.
    void deleteRow(int r);
    void clearRow(int r);
    void clearData();   // one empty data row

protected:
    // Escape in a cell keeps what was typed there (the editor stays open).
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QVector<Qt::Alignment> m_align;
};
