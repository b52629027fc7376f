#pragma once
#include <utility>
#include "ui/AmountBox.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTableView>

class QLineEdit;

// The line grid of the document screens (statements, returns, estimates,
// orders, invoices): a table of texts declared by a column map, a view on one
// model. Cells hold display texts, amounts with their separators, the way the
// plain values read and write them (SaleLine::cells). Rows are counted from 1
// below the heading in this interface, as the screens and the caller codes count
// them; a grid always keeps at least one line.

enum class LineKind {
    Text,       // as typed
    Money,      // amount text, grouped as it is typed; right-aligned
    Quantity,   // as Money, a count rather than a sum of money
    Date,       // "yyyy-mm-dd", centred
};

struct LineColumn {
    QString heading;
    int width = 0;                      // 0 hides the column; its cells stay readable
    LineKind kind = LineKind::Text;
    bool editable = false;              // the user types into it
    bool product = false;               // filled by the product picker only (code, name)
    Qt::Alignment align;                // none: by kind
    int maxLength = 0;                  // characters a typed text may hold; 0: no limit
    bool asTyped = false;               // an amount kept as typed until Enter, not grouped

    static LineColumn text(const QString& heading, int width);
    static LineColumn money(const QString& heading, int width);
    static LineColumn quantity(const QString& heading, int width);
    static LineColumn date(const QString& heading, int width);
    static LineColumn hidden(const QString& heading, LineKind kind = LineKind::Text);

    LineColumn input() const;           // editable
    LineColumn picked() const;          // a product column
    LineColumn aligned(Qt::Alignment a) const;
    LineColumn limited(int chars) const;   // as long as the column that stores it
    LineColumn keptAsTyped() const;        // an amount the rules check as typed

    bool isHidden() const { return width <= 0; }
    Qt::Alignment alignment() const;
};

// Where the product picker and the quick product add put a product's fields; -1: nowhere.
struct ProductColumns {
    int key = -1, group = -1, code = -1, name = -1, size = -1, unit = -1;
    int price = -1, purchasePrice = -1, taxFree = -1;
};

// A document's line grid, declared.
struct LineGridLayout {
    QList<LineColumn> columns;
    int extraCells = 0;                 // cells kept after the columns, never shown
    int keyColumn = 0;                  // a row is a line with a product when this holds text
    int startColumn = 2;                // where the cursor stands on a new line
    int afterProductColumn = 5;         // where it goes once a product was chosen
    ProductColumns product;
    int rowHeight = 20;

    int cellCount() const { return static_cast<int>(columns.size()) + extraCells; }
};

// Where Enter sends the cursor from a cell.
struct EnterMove {
    enum Kind {
        Stay,           // the cursor stays (a rule refused the cell)
        To,             // to `column` of the same line (a hidden one: the next visible stop after it)
        EndOfLine,      // the line is done: lineEnded, then the start of the next line (appended when last)
        Pick,           // the product picker for this line, then afterProductColumn
    };
    Kind kind = Stay;
    int column = -1;
    static EnterMove stay() { return {Stay, -1}; }
    static EnterMove to(int column) { return {To, column}; }
    static EnterMove endOfLine() { return {EndOfLine, -1}; }
    static EnterMove pick() { return {Pick, -1}; }
    bool operator==(const EnterMove&) const = default;
};

// What the screen does when the user works the grid. Rows count from 1.
class LineGridHooks {
public:
    virtual ~LineGridHooks() = default;
    // Enter on a cell, after a typed text was taken into it. `planned` is the
    // grid's own move: the picker on an empty product cell, else the next
    // column the cursor stops at, the end of the line after the last one.
    virtual EnterMove lineEnter(int row, int col, EnterMove planned) { return planned; }
    // A text the user typed was taken into a cell (not when the screen writes one).
    virtual void lineCellEdited(int row, int col) {}
    // A changed cell was left otherwise than by Enter (Tab, a click elsewhere):
    // the line's rules run as Enter runs them, and the cursor goes where the
    // user sent it. Not called for the cell whose Enter ends the line or opens
    // the picker: leaving a cell never adds a line.
    virtual void lineCellLeft(int row, int col) { lineEnter(row, col, EnterMove::stay()); }
    // Enter after the last column of a line; the grid then moves to the next line.
    virtual void lineEnded(int row) {}
    // Enter on an empty product cell: open the product picker for this line.
    virtual void pickProduct(int row) {}
    // A key that would type into a product cell was refused.
    virtual void productTypingRefused(int row, int col) {}
    // A code (or name) was typed into an empty product cell of a line without a
    // product and taken by Enter or by leaving the cell: true when the screen
    // put that product into the line; otherwise it has said why, and the grid
    // empties the cell.
    virtual bool productTyped(int row, int col, const QString& text)
    {
        productTypingRefused(row, col);
        return false;
    }
    // Lines were inserted or deleted by the user (sums to do again).
    virtual void linesChanged() {}
    // F2 in the grid.
    virtual void quickAddKey() {}
};

// The texts of the lines, as the grid shows them.
class LineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LineModel(LineGridLayout layout, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const LineGridLayout& layout() const { return m_layout; }
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    // 0-based rows; cells up to cellCount() (the extra cells included).
    QString text(int row, int cell) const;
    void setText(int row, int cell, const QString& text);
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList& cells);
    void setRows(const QList<QStringList>& rows);   // none: one empty line
    QList<QStringList> rows() const { return m_rows; }
    void insertLine(int row);
    void removeLine(int row);

private:
    QStringList blank() const;
    LineGridLayout m_layout;
    QList<QStringList> m_rows;
    bool m_readOnly = false;
};

class LineGrid : public QTableView {
    Q_OBJECT
public:
    explicit LineGrid(const LineGridLayout& layout, QWidget* parent = nullptr);

    LineModel* lineModel() const { return m_model; }
    const LineGridLayout& gridLayout() const { return m_model->layout(); }
    void setHooks(LineGridHooks* hooks) { m_hooks = hooks ? hooks : &m_noHooks; }

    // ---- Cells, StringGrid addressing: column first, rows from 1

    int lineCount() const { return m_model->rowCount(); }
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList& cells);
    // Every line; an empty list leaves one empty line.
    QList<QStringList> lines() const { return m_model->rows(); }
    void setLines(const QList<QStringList>& lines);
    void clearLines();                  // one empty line, cursor at its start
    bool hasLine(int row) const { return row >= 1 && row <= lineCount(); }
    // The line holds a product (its key cell is filled).
    bool holdsProduct(int row) const { return hasLine(row) && !cell(gridLayout().keyColumn, row).isEmpty(); }
    // Where the cursor goes once a product dialog for the line has closed: its
    // quantity when a product came in, else back to its product code, so that
    // nothing is counted on a line without a product.
    int columnAfterProductDialog(int row) const
    {
        return holdsProduct(row) ? gridLayout().afterProductColumn : gridLayout().startColumn;
    }

    // ---- Cursor

    int currentLine() const;            // 0 when none
    int currentColumn() const;
    void goTo(int col, int row);   // a hidden column: the next visible stop after it
    // Puts the focus on the cell (a validation that failed there).
    void focusCell(int col, int row);
    // "r / n" for a line that holds a product, else empty.
    QString positionText() const;

    // ---- Lines, as the screen changes them (also while the user may not)

    // Adds an empty line at the end and returns its row.
    int appendLine();
    // An empty line before `row`; the cursor goes to its start.
    bool insertLine(int row);
    // The lines below move up; the only line is emptied instead. The cursor
    // stays on the row (the last one when the last was deleted).
    bool deleteLine(int row);

    void setReadOnly(bool on);
    bool isReadOnly() const { return m_model->isReadOnly(); }

    // ---- The keys, as the user presses them (also the editor's Enter)

    void enterOn(int row, int col);
    // The next column the cursor stops at after `col`, -1 when none.
    int nextStop(int col) const;
    bool isStop(int col) const;

signals:
    void positionChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* e) override;

private:
    friend class LineDelegate;
    void cellEdited(int row, int col);
    void cellLeft(int row, int col);
    // What the grid itself does on Enter in the cell: the picker on an empty
    // product cell, else the next stop, the end of the line after the last one.
    EnterMove plannedMove(int row, int col) const;
    // A product cell holding what was typed into it on a line without a
    // product: the screen looks it up; true when the line now holds one.
    bool typedIntoProductCell(int row, int col) const;
    bool takeTypedProduct(int row, int col);
    std::pair<int, int> m_typedProduct{-1, -1};   // the product cell the user just typed into (row, col)
    bool m_enterCommit = false;   // the editor's text is being taken by Enter
    void applyWidths();
    LineModel* m_model;
    LineGridHooks* m_hooks = nullptr;
    LineGridHooks m_noHooks;
};
