/*
 * Edits the lines of a document as rows of text cells: LineModel keeps the cells, LineDelegate
 * opens and commits the cell editors, and LineGrid moves the cursor and asks its hooks for the
 * rules. The model counts rows from 0, the grid's own methods and the hooks from 1. Changed text
 * goes from the delegate into the model and then to cellEdited; after that Enter leads to enterOn,
 * and leaving the cell otherwise leads to cellLeft. Text typed into a product cell is looked up
 * through the hooks first. The model keeps at least one row, blank if need be.
 */
#include "frames/LineGrid.h"

#include "core/AmountText.h"
#include "data/DbError.h"
#include "ui/ColumnSamples.h"
#include "ui/ContentWidths.h"
#include "ui/SafeConnect.h"

#include <algorithm>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

// ---------------------------------------------------------------------------
// Columns

namespace {
LineColumn column(const QString& heading, int width, LineKind kind)
{
    LineColumn c;
    c.heading = heading;
    c.width = width;
    c.kind = kind;
    return c;
}
}

LineColumn LineColumn::text(const QString& heading, int width) { return column(heading, width, LineKind::Text); }
LineColumn LineColumn::money(const QString& heading, int width) { return column(heading, width, LineKind::Money); }
LineColumn LineColumn::quantity(const QString& heading, int width)
{
    return column(heading, width, LineKind::Quantity);
}
LineColumn LineColumn::date(const QString& heading, int width) { return column(heading, width, LineKind::Date); }
LineColumn LineColumn::hidden(const QString& heading, LineKind kind) { return column(heading, 0, kind); }

// The modifiers from here on work on a copy, so a layout can chain them, as in
// text(...).input().limited(20), without changing the column they start from.
LineColumn LineColumn::input() const
{
    LineColumn c = *this;
    c.editable = true;
    return c;
}

LineColumn LineColumn::picked() const
{
    LineColumn c = *this;
    c.product = true;
    // Typing into a product cell is not granted by editable; LineModel::flags opens it case by
    // case. A later input() in the chain would set editable again and open filled cells too.
    c.editable = false;
    return c;
}

LineColumn LineColumn::aligned(Qt::Alignment a) const
{
    LineColumn c = *this;
    c.align = a;
    return c;
}

LineColumn LineColumn::limited(int chars) const
{
    LineColumn c = *this;
    c.maxLength = chars;
    return c;
}

LineColumn LineColumn::keptAsTyped() const
{
    LineColumn c = *this;
    c.asTyped = true;
    return c;
}

Qt::Alignment LineColumn::alignment() const
{
    // A horizontal alignment set by aligned() wins; without one the kind decides, so a Money
    // column comes out right-aligned and vertically centred. A vertical part in align is masked
    // off.
    Qt::Alignment h = align & Qt::AlignHorizontal_Mask;
    if (!h) {
        switch (kind) {
        case LineKind::Money:
        case LineKind::Quantity: h = Qt::AlignRight; break;
        case LineKind::Date: h = Qt::AlignHCenter; break;
        case LineKind::Text: h = Qt::AlignLeft; break;
        }
    }
    return h | Qt::AlignVCenter;
}

// ---------------------------------------------------------------------------
// Model

LineModel::LineModel(LineGridLayout layout, QObject* parent) : QAbstractTableModel(parent), m_layout(std::move(layout))
{
    m_rows << blank();
}

// Gives the length that each stored row has. setText checks a cell index against cellCount() and
// then indexes the row directly, so a shorter row must not get into m_rows.
QStringList LineModel::blank() const
{
    QStringList cells;
    for (int i = 0; i < m_layout.cellCount(); ++i)
        cells << QString();
    return cells;
}

int LineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int LineModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_layout.columns.size());
}

QVariant LineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return text(index.row(), index.column());
    case Qt::TextAlignmentRole: return QVariant::fromValue(m_layout.columns[index.column()].alignment());
    default: return {};
    }
}

QVariant LineModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && section >= 0 && section < m_layout.columns.size()) {
        if (role == Qt::DisplayRole)
            return m_layout.columns[section].heading;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    }
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags LineModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const LineColumn& c = m_layout.columns[index.column()];
    // A product cell takes a typed code or name only while its line has no
    // product and the cell is empty; the line then looks it up.
    const bool typedProduct = c.product && text(index.row(), m_layout.keyColumn).isEmpty()
                              && text(index.row(), index.column()).isEmpty();
    if (!m_readOnly && (c.editable || typedProduct))
        f |= Qt::ItemIsEditable;
    return f;
}

bool LineModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Edits from the view's editors pass here and are held to flags(). Code writes through
    // setText, which checks ranges alone and so can fill product, hidden and read-only cells.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    setText(index.row(), index.column(), value.toString());
    return true;
}

void LineModel::setReadOnly(bool on)
{
    if (m_readOnly == on)
        return;
    m_readOnly = on;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QString LineModel::text(int row, int cell) const
{
    // Out of range reads as empty, which lets LineGrid ask for row 0 (here -1) when there is no
    // current line.
    if (row < 0 || row >= m_rows.size() || cell < 0 || cell >= m_rows[row].size())
        return {};
    return m_rows[row][cell];
}

void LineModel::setText(int row, int cell, const QString& text)
{
    if (row < 0 || cell < 0 || cell >= m_layout.cellCount())
        return;
    // Writing below the last line grows the grid, as a string grid does.
    if (row >= m_rows.size()) {
        // All missing rows are announced as one range: with 2 rows and row 4, rows 2 to 4 are
        // inserted and the size becomes 5.
        beginInsertRows({}, static_cast<int>(m_rows.size()), row);
        while (m_rows.size() <= row)
            m_rows << blank();
        endInsertRows();
    }
    // An equal text ends here without a signal, so rewriting a cell with its own value does not
    // count as input.
    if (m_rows[row][cell] == text)
        return;
    m_rows[row][cell] = text;
    if (cell < columnCount())
        emit dataChanged(index(row, cell), index(row, cell));
}

QStringList LineModel::rowCells(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row] : blank();
}

void LineModel::setRowCells(int row, const QStringList& cells)
{
    // Cells missing from a short list are emptied, so an empty list clears the whole line. Each
    // changed visible cell sends its own dataChanged.
    for (int i = 0; i < m_layout.cellCount(); ++i)
        setText(row, i, i < cells.size() ? cells[i] : QString());
}

void LineModel::setRows(const QList<QStringList>& rows)
{
    // Rows are fitted to cellCount(): short ones are padded, longer ones cut. Listeners get one
    // modelReset instead of row signals; DocumentScreen's linesTouched does not listen to it, so
    // replacing the lines this way does not itself mark input.
    beginResetModel();
    m_rows.clear();
    for (const QStringList& r : rows) {
        QStringList cells = blank();
        for (int i = 0; i < cells.size() && i < r.size(); ++i)
            cells[i] = r[i];
        m_rows << cells;
    }
    if (m_rows.isEmpty())
        m_rows << blank();
    endResetModel();
}

void LineModel::insertLine(int row)
{
    row = qBound(0, row, static_cast<int>(m_rows.size()));
    beginInsertRows({}, row, row);
    m_rows.insert(row, blank());
    endInsertRows();
}

void LineModel::removeLine(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // The sole line is emptied instead of removed, so the grid keeps a line to type into.
    // Listeners see dataChanged here and not rowsRemoved.
    if (m_rows.size() == 1) {
        setRowCells(0, {});
        return;
    }
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

// ---------------------------------------------------------------------------
// Editing a cell

class LineDelegate : public QStyledItemDelegate {
public:
    explicit LineDelegate(LineGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        const LineColumn& c = m_grid->gridLayout().columns[index.column()];
        e->setAlignment(c.alignment());
        if (c.kind == LineKind::Money || c.kind == LineKind::Quantity) {
            if (c.asTyped)
                typeAmountKeys(e);
            else
                typeAsAmount(e);
        }
        if (c.maxLength > 0)
            e->setMaxLength(c.maxLength);
        // eventFilter has only the editor at hand, so the cell's position travels with it; the row
        // is stored counted from 1, as enterOn takes it.
        e->setProperty("lineRow", index.row() + 1);
        e->setProperty("lineCol", index.column());
        return e;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString before = model->data(index, Qt::EditRole).toString();
        QStyledItemDelegate::setModelData(editor, model, index);
        // Marked even when the text is unchanged, and before cellLeft below, which looks at the
        // mark to tell typed text from text a product wrote.
        if (m_grid->gridLayout().columns[index.column()].product)
            m_grid->m_typedProduct = {index.row() + 1, index.column()};
        if (model->data(index, Qt::EditRole).toString() != before) {
            m_grid->cellEdited(index.row() + 1, index.column());
            // Tab or a click takes the text as Enter would, so a save clicked
            // next never meets a line left uncalculated.
            if (!m_grid->m_enterCommit)
                m_grid->cellLeft(index.row() + 1, index.column());
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* editor = qobject_cast<QLineEdit*>(watched);
        if (editor && e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Escape closes the cell, keeping what was typed as a click elsewhere
            // would; the window closes only on an Escape outside the cell.
            if (key == Qt::Key_Escape) {
                // The commit must come before the close, or the typed text would go with the
                // editor. m_enterCommit is off here, so a changed cell also runs cellLeft.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_grid->setFocus();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Taken at once, not queued, so the rules run on the text just typed.
                const int row = editor->property("lineRow").toInt();
                const int col = editor->property("lineCol").toInt();
                {
                    // While the flag is set, setModelData skips cellLeft, since enterOn below
                    // settles the same cell; otherwise the cell would be handled twice. The
                    // rollback restores the flag even when the commit throws.
                    const QScopedValueRollback byEnter(m_grid->m_enterCommit, true);
                    emit commitData(editor);
                }
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                // The view gives the focus back only when its window is active; the
                // next Enter belongs to the grid in any case.
                m_grid->setFocus();
                runGuarded([&] { m_grid->enterOn(row, col); });
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, e);
    }

private:
    LineGrid* m_grid;
};

// ---------------------------------------------------------------------------
// Grid

LineGrid::LineGrid(const LineGridLayout& layout, QWidget* parent)
    : QTableView(parent), m_model(new LineModel(layout, this)), m_hooks(&m_noHooks)
{
    setModel(m_model);
    setItemDelegate(new LineDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(layout.rowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    applyWidths();
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyWidths(); });
    // "r / n" counts the lines: a line deleted or added changes it where the cursor stays.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &LineGrid::positionChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &LineGrid::positionChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &LineGrid::positionChanged);
    // After the declared widths above, which a reset restores.
    ContentWidths::follow(this);
    goTo(layout.startColumn, 1);
}

void LineGrid::applyWidths()
{
    const auto& cols = gridLayout().columns;
    // An amount column shows the longest amount a line takes (14 characters) whole.
    const int amountWidth = fontMetrics().horizontalAdvance(QStringLiteral("-9,999,999,999")) + 12;
    // A product's size shows its common form ("0.5mm 12개") whole.
    const QString size = QStringLiteral("규격");
    const int sizeWidth = ColumnSamples::width(fontMetrics(), size, ColumnSamples::productSize());
    for (int i = 0; i < cols.size(); ++i) {
        setColumnHidden(i, cols[i].isHidden());
        if (cols[i].isHidden())
            continue;
        int w = cols[i].width;
        // A declared width is a minimum: a money column declared 80 wide grows to 107 if the
        // sample measures 95 plus the 12 added to it, and one declared 120 stays at 120.
        if (cols[i].kind == LineKind::Money)
            w = std::max(w, amountWidth);
        else if (cols[i].heading == size)
            w = std::max(w, sizeWidth);
        setColumnWidth(i, w);
    }
}

QString LineGrid::cell(int col, int row) const
{
    // The grid takes the column first and counts rows from 1, the model takes the row first and
    // counts from 0: cell(2, 1) reads text(0, 2).
    return m_model->text(row - 1, col);
}

void LineGrid::setCell(int col, int row, const QString& text)
{
    if (row >= 1)
        m_model->setText(row - 1, col, text);
}

QStringList LineGrid::rowCells(int row) const
{
    return m_model->rowCells(row - 1);
}

void LineGrid::setRowCells(int row, const QStringList& cells)
{
    if (row >= 1)
        m_model->setRowCells(row - 1, cells);
}

void LineGrid::setLines(const QList<QStringList>& lines)
{
    m_model->setRows(lines);
    goTo(gridLayout().startColumn, 1);
}

void LineGrid::clearLines()
{
    setLines({});
}

int LineGrid::currentLine() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int LineGrid::currentColumn() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

bool LineGrid::isStop(int col) const
{
    const auto& cols = gridLayout().columns;
    if (col < 0 || col >= cols.size())
        return false;
    const LineColumn& c = cols[col];
    return !c.isHidden() && (c.editable || c.product);
}

int LineGrid::nextStop(int col) const
{
    for (int c = col + 1; c < gridLayout().columns.size(); ++c)
        if (isStop(c))
            return c;
    return -1;
}

void LineGrid::goTo(int col, int row)
{
    if (!hasLine(row))
        return;
    // The cursor never rests on a hidden column, where nothing can be seen or typed.
    if (col < 0 || col >= gridLayout().columns.size() || isColumnHidden(col)) {
        // The search goes to the right: with column 0 hidden and column 1 a stop, goTo(0, row)
        // lands on 1. Without a stop further on it falls back to startColumn.
        const int next = nextStop(col);
        col = next >= 0 ? next : gridLayout().startColumn;
    }
    const QModelIndex i = m_model->index(row - 1, col);
    setCurrentIndex(i);
    scrollTo(i);
}

void LineGrid::focusCell(int col, int row)
{
    setFocus();
    goTo(col, row);
}

QString LineGrid::positionText() const
{
    const int r = currentLine();
    if (r < 1 || cell(gridLayout().keyColumn, r).isEmpty())
        return {};
    return QString::number(r) + QStringLiteral(" / ") + QString::number(lineCount());
}

int LineGrid::appendLine()
{
    // The count serves as the model row just past the end: with 3 lines the blank goes in at model
    // row 3, and the new count, 4, is the new line's number.
    m_model->insertLine(lineCount());
    return lineCount();
}

bool LineGrid::insertLine(int row)
{
    if (row < 1 || row > lineCount() + 1)
        return false;
    m_model->insertLine(row - 1);
    goTo(gridLayout().startColumn, row);
    return true;
}

bool LineGrid::deleteLine(int row)
{
    if (!hasLine(row))
        return false;
    const int col = currentColumn();
    m_model->removeLine(row - 1);
    goTo(col, qMin(row, lineCount()));
    return true;
}

void LineGrid::setReadOnly(bool on)
{
    // An open editor is closed without a commit, so its unfinished text is dropped and does not
    // enter a grid that no longer takes input.
    if (on && state() == QAbstractItemView::EditingState)
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    m_model->setReadOnly(on);
}

void LineGrid::cellEdited(int row, int col)
{
    runGuarded([&] { m_hooks->lineCellEdited(row, col); });
}

bool LineGrid::typedIntoProductCell(int row, int col) const
{
    // The mark alone is not enough: a hook may have put a product on the line since, or the text
    // may have been cleared.
    return m_typedProduct == std::pair{row, col} && !holdsProduct(row) && !cell(col, row).trimmed().isEmpty();
}

bool LineGrid::takeTypedProduct(int row, int col)
{
    // The mark is spent before the hook runs, so one typed text is not looked up again if the hook
    // leads back to this cell.
    m_typedProduct = {-1, -1};
    const QString typed = cell(col, row).trimmed();
    bool taken = false;
    runGuarded([&] { taken = m_hooks->productTyped(row, col, typed); });
    // The hook's word counts only if the line now holds a product. Returning false makes enterOn
    // leave the cursor in this cell.
    if (taken && holdsProduct(row))
        return true;
    // Nothing stays in a product cell that no product put there.
    if (!holdsProduct(row))
        setCell(col, row, QString());
    return false;
}

void LineGrid::cellLeft(int row, int col)
{
    if (isReadOnly() || !hasLine(row) || col < 0 || col >= gridLayout().columns.size())
        return;
    if (typedIntoProductCell(row, col)) {
        takeTypedProduct(row, col);
        return;
    }
    // Leaving a cell calculates its line; ending the line (which adds the next
    // one) and opening the picker are Enter's alone.
    const EnterMove planned = plannedMove(row, col);
    if (planned.kind == EnterMove::EndOfLine || planned.kind == EnterMove::Pick)
        return;
    runGuarded([&] { m_hooks->lineCellLeft(row, col); });
}

EnterMove LineGrid::plannedMove(int row, int col) const
{
    // Callers check col first, as it indexes the columns unchecked here. With stops at 1
    // (product), 3 and 4, an empty cell in 1 plans Pick, 3 plans To 4, and 4 plans EndOfLine.
    if (gridLayout().columns[col].product && cell(col, row).trimmed().isEmpty())
        return EnterMove::pick();
    const int next = nextStop(col);
    return next < 0 ? EnterMove::endOfLine() : EnterMove::to(next);
}

void LineGrid::enterOn(int row, int col)
{
    if (isReadOnly() || !hasLine(row) || col < 0 || col >= gridLayout().columns.size())
        return;
    const LineGridLayout& l = gridLayout();
    // A typed product is settled before lineEnter, so the screen's rules are not asked about a
    // text that is still to become a product or be cleared.
    if (typedIntoProductCell(row, col)) {
        if (takeTypedProduct(row, col))
            goTo(l.afterProductColumn, row);
        else
            goTo(col, row);
        return;
    }
    const EnterMove move = m_hooks->lineEnter(row, col, plannedMove(row, col));
    switch (move.kind) {
    case EnterMove::Stay:
        break;
    case EnterMove::To:
        goTo(move.column, row);
        break;
    case EnterMove::Pick:
        m_hooks->pickProduct(row);
        setFocus();
        // Closed without a choice, the cursor stays on the empty cell: a quantity
        // typed next would be taken on a line without a product.
        if (holdsProduct(row) || !cell(col, row).trimmed().isEmpty())
            goTo(l.afterProductColumn, row);
        else
            goTo(col, row);
        break;
    case EnterMove::EndOfLine:
        m_hooks->lineEnded(row);
        if (!hasLine(row + 1))
            appendLine();
        goTo(l.startColumn, qMin(row + 1, lineCount()));
        break;
    }
}

void LineGrid::keyPressEvent(QKeyEvent* e)
{
    const int row = currentLine();
    const int col = currentColumn();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!isReadOnly() && row > 0) {
            // What the rules throw (a cell that is no number) goes to the error handler.
            runGuarded([&] { enterOn(row, col); });
            return;
        }
        break;
    case Qt::Key_F2:
        // F2 adds a product here, it does not open the cell.
        runGuarded([&] { m_hooks->quickAddKey(); });
        // The key is sent on for a read-only grid too; DocumentScreen's sbProdAddClick turns it
        // down there.
        return;
    default:
        break;
    }
    // A product comes into a line through the picker, or by its code or name
    // typed into the empty cell of a line without one: a product cell that holds
    // text takes no typing.
    if (!isReadOnly() && row > 0 && col >= 0 && gridLayout().columns[col].product
        && (holdsProduct(row) || !cell(col, row).isEmpty())) {
        const QString t = e->text();
        // One printable character, Delete or Backspace counts as typing; arrows and Tab pass on to
        // the view, as do Ctrl and Alt combinations such as Ctrl+C.
        const bool typing = (t.size() == 1 && t[0].isPrint()) || e->key() == Qt::Key_Delete
                            || e->key() == Qt::Key_Backspace;
        if (typing && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            runGuarded([&] { m_hooks->productTypingRefused(row, col); });
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void LineGrid::mousePressEvent(QMouseEvent* e)
{
    // The base goes first to move the cursor to the clicked cell. flags() then keeps filled
    // product cells and a read-only grid closed, and the state check avoids opening an editor
    // while one is already open.
    QTableView::mousePressEvent(e);
    // A click opens the cell for typing, as the screens expect.
    const QModelIndex i = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && i.isValid() && (m_model->flags(i) & Qt::ItemIsEditable)
        && state() != QAbstractItemView::EditingState)
        edit(i);
}

void LineGrid::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    // The amount columns' width follows the font the window gives the grid.
    if (e->type() == QEvent::FontChange)
        applyWidths();
}

void LineGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // positionChanged goes out after the base has dealt with the move; DocumentScreen renews its
    // "r / n" label on it.
    QTableView::currentChanged(current, previous);
    emit positionChanged();
}
