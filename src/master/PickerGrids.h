#pragma once
#include "master/CallerCodeDialog.h"

#include <QColor>
#include <QStringList>
#include <QVector>
#include <functional>
#include <map>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class StringGrid;

// What the customer and product pickers share: a search panel, one grid per
// tab with its position label, and the choosing. Selecting a row by click or
// arrow key hands that row to the caller at once (the picker stays open); a
// double click, or Enter with a caller code, hands it on and closes. Rows
// selected by loading are not handed on.
class PickerGrids : public CallerCodeDialog {
    Q_OBJECT
public:
    PickerGrids(DialogKind kind, QWidget* owner, const char* name, const QString& caption);

    QPushButton* sbExit;
    QPushButton* sbCallAdd;
    QComboBox* coRef;
    QLineEdit* edRef;
    QPushButton* sbRef;
    QTabWidget* apList;

    // How a column of a lazily filled grid shows and sorts its cells.
    enum class SortAs { Text, TextIgnoringCase, Amount };
    struct ColumnLook {
        SortAs sort = SortAs::Text;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QColor background;   // invalid: the grid's own
    };

protected:
    // Adds a tab holding a grid and its label.
    StringGrid* addGrid(const char* page, const QString& caption, const char* grid, const char* label,
                        const QStringList& headers, const QVector<int>& widths);
    // Fills the grid: first row selected, label "1 / n"; no rows: one empty row
    // and emptyLabel.
    void fill(StringGrid* grid, const std::vector<QStringList>& rows, const QString& emptyLabel);

    void setColumnLooks(StringGrid* grid, QVector<ColumnLook> looks);
    // Fills the grid as fill() does with `count` rows made by rowAt, the first
    // screenfuls at once and the rest in batches from the event loop, so that
    // the picker shows its rows at once however many there are. A title click
    // sorts once every row is in; with `more`, further rows follow by another
    // fill and the titles wait for those.
    void fillLazily(StringGrid* grid, int count, std::function<QStringList(int row)> rowAt,
                    const QString& emptyLabel, bool more = false);
    // Fills the grid anew with rows whose first ones are those shown, keeping
    // the current row (not handed on again) and the label's place.
    void refill(StringGrid* grid, int count, std::function<QStringList(int row)> rowAt, const QString& emptyLabel);
    // The label under the grid: the row's place among the grid's rows.
    void showPlace(StringGrid* grid, int row);
    // Every row of the grid's lazy fill in place now.
    void finishFilling(StringGrid* grid);
    // Rows of the grid's lazy fill still to be put in.
    bool filling(const StringGrid* grid) const;

    void moveEvent(QMoveEvent* e) override;
    QLabel* labelOf(const StringGrid* grid) const;
    StringGrid* activeGrid() const;
    // Writes the row into the caller; false when nothing was handed on.
    virtual void choose(StringGrid* grid, int row) = 0;
    virtual void search() = 0;
    virtual void quickAdd() = 0;
    // The search text, or empty after telling the user to type one.
    QString searchText();

    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void selected(StringGrid* grid);
    struct Lazy {
        int count = 0, done = 0;
        bool more = false;   // further rows follow by another fill
        std::function<QStringList(int)> rowAt;
        QVector<ColumnLook> looks;
    };
    // Puts rows [done, to) of the grid's lazy fill in.
    void fillRows(StringGrid* grid, int to);
    void fillLater(StringGrid* grid);
    std::vector<std::pair<StringGrid*, QLabel*>> m_grids;
    std::map<const StringGrid*, Lazy> m_lazy;
    bool m_keeping = false;
    bool m_loading = false;
    bool m_mouseDown = false;
};

// Places a quick-add dialog opened from a picker below the calling screen's
// customer "추가" button (sbCallAdd), and moves the picker there with it.
void placeQuickAddFromPicker(QWidget* quick, PickerGrids* picker, int top, int left);
// Keeps a picker inside the main window, 10 pixels from its edges.
void keepInsideMainWindow(QWidget* picker);
