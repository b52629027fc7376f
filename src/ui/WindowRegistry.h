#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

class QMdiArea;
class QTableView;

// One child window per form: the global form variables are QPointers that clear
// themselves when the window is destroyed. showChild brings an open window to the
// front or creates it.
namespace WindowRegistry {
void setMdiArea(QMdiArea* area);
QMdiArea* mdiArea();

// Where a child window opens. A form says so before it is shown (in its
// constructor); addChild places it.
enum class Placement { Cascade, CentreOnMainWindow, CentreOnDesktop };
void setPlacement(QWidget* form, Placement placement);
// The child window's frame shows its title only: no close, minimise or maximise
// button and no window menu. The form decides itself when it closes.
void setTitleOnlyFrame(QWidget* form);

// A window of its own (a dialog) whose size is fixed offers no maximise: its
// frame shows exactly the title, the window menu, the close box and a minimise
// box when it had one. Call before it is shown.
void fixedWindowFrame(QWidget* window);

// Shows a form as a child window of the main window (deleted when closed).
void addChild(QWidget* form);
void bringToFront(QWidget* form);
// The open form was asked for again (ChildForm::askedAgain), after it came to the front.
void askedAgain(QWidget* form);
// Sizes a child window and centres it in the main window's work area.
void centreChild(QWidget* form, int width, int height);
// Sizes a child window to what its contents need, then centres it as above.
void centreAtNaturalSize(QWidget* form);
// Widens a shown child window, as far as the work area allows, until the grid
// no longer scrolls sideways; with onlyWhole, only if that shows every column.
void widenToShow(QWidget* form, QTableView* grid, bool onlyWhole = false);
// Centres an open child window in the main window's work area, or over the
// centre of the desktop (as near as the work area allows). Runs again once the
// pending layout of the main window is done, unless the user moved it meanwhile.
void centre(QWidget* form, Placement placement);

// Closes every child window now, whatever its screen holds typed (the
// database under them was replaced); the windows free themselves afterwards.
void closeAll();

template <class T, class Make>
T* showChild(QPointer<T>& var, Make make)
{
    if (var) {
        bringToFront(var.data());
        askedAgain(var.data());
        return var.data();
    }
    var = make();
    addChild(var.data());
    return var.data();
}
}
