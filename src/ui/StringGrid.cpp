/*
 * A table of texts that translates between the screens' row numbers, where row 0 is the header,
 * and Qt's, where the first data row is 0. One data row is kept at all times, even after deleting
 * or clearing. Cells get their items only when first written, so the alignment of each column is
 * remembered in m_align and given to items as they are made.
 */
#include "ui/StringGrid.h"
#include "core/ShownText.h"
#include "ui/ContentWidths.h"

#include "core/AmountText.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {
// A cell holding a masked number or date with nothing typed (a customer's
// "      -       ") shows nothing; the cell keeps the text as stored.
class MaskedCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        if (value.typeId() == QMetaType::QString && IsBareMask(value.toString()))
            return {};
        return QStyledItemDelegate::displayText(value, locale);
    }
};
}

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    setRowCount(1);
    setItemDelegate(new MaskedCells(this));
    ContentWidths::follow(this);
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The delegates close a cell's editor with this hint only for Escape: the
    // cell closes keeping what was typed, as a click elsewhere would; the
    // window closes only on an Escape outside the cell.
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        // The typed text is committed before the editor goes. The base class then gets NoHint,
        // since the revert hint would make it call the model's revert. The focus returns to the
        // grid so that the keys work on its rows again.
        commitData(editor);
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
        setFocus();
        return;
    }
    QTableWidget::closeEditor(editor, hint);
}

void StringGrid::setColCount(int n)
{
    setColumnCount(n);
    m_align.resize(n);
    // Columns added by the resize come with empty flags and get the default here; an alignment set
    // earlier is kept.
    for (auto& a : m_align)
        if (!a)
            a = Qt::AlignLeft | Qt::AlignVCenter;
}

void StringGrid::setRowCountWithHeader(int n)
{
    // n counts the header row: 5 makes 4 data rows, and 1 or 0 still leaves one.
    setRowCount(std::max(1, n - 1));
}

QString StringGrid::cell(int col, int row) const
{
    if (row == 0) {
        const QTableWidgetItem* h = horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* it = item(row - 1, col);
    return it ? it->text() : QString();
}

void StringGrid::setCell(int col, int row, const QString& text)
{
    if (row == 0) {
        setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    // Rows grow on demand: writing row 6 of a grid with 3 data rows makes it 6. Columns do not, so
    // col must exist already.
    if (row - 1 >= rowCount())
        setRowCount(row);
    QTableWidgetItem* it = item(row - 1, col);
    if (!it) {
        it = new QTableWidgetItem;
        it->setTextAlignment(col < m_align.size() ? m_align[col] : Qt::AlignLeft | Qt::AlignVCenter);
        setItem(row - 1, col, it);
    }
    it->setText(text);
}

void StringGrid::setRowCells(int row, const QStringList& texts)
{
    for (int c = 0; c < texts.size(); ++c)
        setCell(c, row, texts[c]);
}

void StringGrid::lockRowExcept(int row, std::initializer_list<int> typed)
{
    // The lock is a flag on the item, so the row has to be filled first: a cell without an item is
    // passed over.
    for (int c = 0; c < columnCount(); ++c)
        if (std::find(typed.begin(), typed.end(), c) == typed.end())
            if (QTableWidgetItem* it = item(row - 1, c))
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
}

void StringGrid::setHeaders(const QStringList& headers)
{
    if (columnCount() < headers.size())
        setColCount(static_cast<int>(headers.size()));
    setHorizontalHeaderLabels(headers);
}

void StringGrid::setColWidth(int col, int width)
{
    // A negative width shows the column again at the width it had.
    setColumnHidden(col, width == 0);
    if (width > 0) {
        setColumnWidth(col, width);
        ContentWidths::fit(this, 0, rowCount() - 1, col);
    }
}

void StringGrid::setColAlignment(int col, Qt::Alignment a)
{
    // The alignment may be set before the column exists; setCell uses it once cells are written
    // there.
    if (col >= m_align.size())
        m_align.resize(col + 1);
    m_align[col] = a;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* it = item(r, col))
            it->setTextAlignment(a);
}

int StringGrid::row() const
{
    const int r = currentRow();
    return r < 0 ? 0 : r + 1;
}

void StringGrid::setRow(int r)
{
    if (r >= 1 && r <= rowCount())
        setCurrentCell(r - 1, std::max(0, currentColumn()));
}

void StringGrid::deleteRow(int r)
{
    if (r < 1 || r > rowCount())
        return;
    // The last data row is emptied instead of removed.
    if (rowCount() == 1) {
        clearRow(1);
        return;
    }
    removeRow(r - 1);
}

void StringGrid::clearRow(int r)
{
    // The items stay, and with them their alignment and any lock.
    for (int c = 0; c < columnCount(); ++c)
        if (QTableWidgetItem* it = item(r - 1, c))
            it->setText(QString());
}

void StringGrid::clearData()
{
    // Unlike clearRow this deletes the items, so locks are lost and setCell aligns new ones from
    // m_align. The headers stay.
    clearContents();
    setRowCount(1);
}
