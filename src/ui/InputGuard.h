#pragma once
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <utility>
#include <vector>

class QAbstractItemView;
class QWidget;

// What the user typed or chose in a window and has not saved yet. A window that
// holds such input is not closed by Escape, and closing it asks before the input
// is thrown away. Only what the user does counts (typing, choosing, ticking);
// what the program writes into the widgets does not. A save that commits marks
// the window it was started from as holding nothing unsaved. Input that left
// every value as it was when the window was last marked clean (a cell left as
// it stood, a choice chosen again) is no change.
class InputGuard : public QObject {
    Q_OBJECT
public:
    explicit InputGuard(QWidget* window);
    ~InputGuard() override;

    // Follows the input widgets now under the window (again for ones made since).
    void watch();
    bool isDirty() const;
    QWidget* window() const { return m_window; }
    void setDirty() { m_dirty = true; }
    void markClean();
    // Marks clean now and once more after the events being handled (a screen
    // that clears its fields after a save).
    void markCleanAfterwards();
    // True when the window may close: nothing unsaved, or the user agrees to
    // discard it.
    bool mayClose();
    // Rows the screen just wrote into one of its grids (a long listing put in
    // by batches) are no input: while nothing was typed they join what counts
    // as clean, at the cost of those rows alone, not of the whole grid.
    void rowsCameIn(const QAbstractItemView* view, int first, int last);

    static QString question();
    // The guard of the window that holds w, or nullptr.
    static InputGuard* of(const QWidget* w);

private:
    QWidget* m_window;
    QSet<QObject*> m_watched;
    bool m_dirty = false;
    // What the window's widgets hold: the boxes' values, and each grid's rows
    // one text a row, so that rows that came in replace only themselves.
    struct Values {
        QStringList fields;
        std::vector<std::pair<const QAbstractItemView*, std::vector<QString>>> grids;
        bool operator==(const Values&) const = default;
    };
    Values m_clean;   // what they held when last marked clean

    Values values() const;
};
